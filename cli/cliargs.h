#pragma once
// The command line of korvanta-cli, read into plain values without touching
// any file: which subcommand, its files and the options the pages offer as
// controls. Reading is a pure function, so every good and bad line can be
// tested on its own.

#include "options/filterpieces.h"
#include "options/framegeometry.h"
#include "options/outputeffects.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;

// Groups of options a subcommand accepts.
enum CliOptionGroup : unsigned {
    CliEffects =
        1u << 0, // --audio-only --mute --size --pad --hflip --vflip --rotate --motion --volume --tempo
    CliCutRange = 1u << 1, // --from TIME --to TIME --crop
    CliConvert = 1u << 2,  // --to EXT --out DIR
    CliCluster = 1u << 3,  // --slurm --slurm-opt --wait --work --from-manifest --index
};

// One subcommand: its name, what follows it, how many files it takes and
// which option groups it accepts. Pages that gain a command line add a row.
struct CliSubcommand {
    QString name;
    QString synopsis;    // the arguments after the name, for the usage text
    QString summary;     // one line of what it does
    int minFiles = 0;    // positional arguments, the output name included
    int maxFiles = -1;   // -1: no limit
    unsigned groups = 0; // CliOptionGroup bits
};

// Every subcommand, in the order the usage text lists them.
const QList<CliSubcommand>& cliSubcommands();

struct CliOptions {
    QString command;
    QStringList positional; // as given: IN OUT (cut), FILE... (convert), OUT FILE... (join)

    // Picture and sound.
    OutputKind kind = OutputKind::Video;
    bool customSize = false;
    int width = 0;
    int height = 0;
    bool pad = false;
    bool crop = false;
    CropEdges cropEdges; // left, top, right, bottom
    TransformFlags transform;
    PercentSetting motion;
    PercentSetting volume;
    PercentSetting tempo;

    // Cut range in microseconds; -1 when not given (the start, the end).
    qint64 fromUs = -1;
    qint64 toUs = -1;

    // Convert.
    QString targetFormat; // "*.MP4": an entry of the kind's output list
    QString outDir;

    // Cluster.
    bool slurm = false;
    QStringList slurmOptions;
    bool wait = false;
    QString workDir;
    QString manifest;
    int index = -1;

    // Common.
    int jobs = 3;
    bool dryRun = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

struct CliParse {
    // -1: go on and run; otherwise exit with this status after printing
    // text (to stdout for --help and --version, to stderr otherwise).
    int exitCode = -1;
    QString text;
    CliOptions options;
};

// Reads args (without the program name).
CliParse parseCommandLine(const QStringList& args);

// A time as "HH:MM:SS.mmm", "MM:SS", or seconds ("12", "12.5"), in
// microseconds; -1 when unreadable.
qint64 parseTimeText(const QString& text);

// The usage text of the program, or of one subcommand when command names one.
QString usageText(const QString& command = QString());
