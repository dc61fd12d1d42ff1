/*
 * Runs a parsed command line by filling the Cut or Batch page's settings record from CliOptions,
 * repeating that page's checks and queuing its tasks on a TFFEncoder. queueCommand finds the
 * subcommand's function in kRunners, and each such function returns -1 to go on or else the exit
 * status to end with. runCommandLine first hands manifest and Slurm runs elsewhere, then loads
 * ffmpeg and queues. A dry run then prints each task's ffmpeg command line, and any other run
 * executes the tasks. Problems counted by a StderrUi during queuing turn an otherwise good run
 * into a failure.
 */
#include "cli/commands.h"

#include "cli/slurmjob.h"
#include "cli/stderrui.h"
#include "cli/taskrun.h"
#include "common/extlists.h"
#include "common/outputname.h"
#include "common/shellquote.h"
#include "common/timetext.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "media/videoprobe.h"
#include "workspaces/batch/batchlist.h"
#include "workspaces/cut/cutrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>
#include <exception>

namespace {

// Where an output name without an extension gets the save dialog's default.
QString withDefaultExt(const QString& name, const QString& defaultExt) {
    // A name with no suffix gets one: "clip" with "mp4" becomes "clip.mp4", while "clip.mkv" is
    // kept as it is, even when mkv is not an allowed format; checkOutputFormat catches that case
    // next.
    return QFileInfo(name).suffix().isEmpty() ? name + "." + defaultExt : name;
}

// The save dialog's choice of formats for kind: false (and a message) when
// name's extension is not one of them.
bool checkOutputFormat(const QString& name, OutputKind kind) {
    const QString& list = kind == OutputKind::Audio ? audioOutputExts : videoOutputExts;
    if (hasListedExt(name, list))
        return true;
    // The allowed list is shown without the "*." prefixes and in lower case, so the user sees
    // names like "mp4 avi".
    printErr(QStringLiteral("%1: .%2 is not one of the %3 formats: %4")
                 .arg(name, QFileInfo(name).suffix(), kind == OutputKind::Audio ? "sound" : "video",
                      splitExtList(list).join(' ').remove(QStringLiteral("*.")).toLower()));
    return false;
}

// The range sliders of the Cut page as the command line sets them: a scale
// fine enough that the times given are kept to the microsecond for sources
// up to half an hour, and within a few microseconds beyond.
void setRange(CutSettings& s, const CliOptions& o, qint64 duration) {
    // unit is the number of microseconds per slider step, picked so that the step count fits in an
    // int. For 1,800,000,000 us (30 min) unit is 1 and max equals the duration. For 3,600,000,000
    // us unit is 2 and max is 1,800,000,000, so a time is off by at most one microsecond.
    const qint64 unit = duration / INT_MAX + 1;
    const int max = int((duration + unit - 1) / unit);
    const qint64 from = o.fromUs < 0 ? 0 : o.fromUs;
    s.beginMax = max;
    s.endMax = max;
    // The start rounds to the nearest step and is clamped to max: 1,000,001 us with unit 2 gives
    // (1,000,001 + 1) / 2 = 500,001.
    s.begin = int(qMin<qint64>(max, (from + unit / 2) / unit));
    // With no --to, or one at or past the end, the slider sits at max, so the cut runs to the end
    // of the source.
    s.end = (o.toUs < 0 || o.toUs >= duration) ? max : int((o.toUs + unit / 2) / unit);
}

void copyEffects(const CliOptions& o, OutputKind& kind, VolumeSetting& volume, TempoSetting& tempo,
                 TransformFlags& transform, MotionSetting& motion) {
    kind = o.kind;
    volume = o.volume;
    tempo = o.tempo;
    transform = o.transform;
    motion = o.motion;
}

int queueCutCommand(TFFEncoder& encoder, const CliOptions& o) {
    CutSettings s;
    s.sourcePath = o.positional.at(0);
    copyEffects(o, s.outputKind, s.volume, s.tempo, s.transform, s.motion);
    // When both a custom size and --crop are given, the size wins and the crop edges are not used.
    if (o.customSize) {
        s.frameSize = FrameSizeMode::Custom;
        s.customWidth = QString::number(o.width);
        s.customHeight = QString::number(o.height);
        s.pad = o.pad;
    } else if (o.crop) {
        s.frameSize = FrameSizeMode::Crop;
        s.crop = o.cropEdges;
    }

    // Loading the source as the page's "Open" does.
    const LoadResult loaded = loadVideo(encoder.decoder(), s.sourcePath);
    if (!loaded.probe.ok) {
        ui().message(loaded.probe.message, QString(), MsgIcon::Error);
        return kExitFailed;
    }
    const LoadedVideo& video = loaded.video;
    if (o.kind == OutputKind::Audio && !video.hasAudio()) {
        ui().message("No audio stream with " + s.sourcePath, QString(), MsgIcon::Error);
        return kExitFailed;
    }
    if (video.duration <= 0) {
        printErr(s.sourcePath + ": the length of the video is not known");
        return kExitFailed;
    }
    // --to may equal the length exactly, but --from must lie before it; either one past the end is
    // a usage error, not a failure.
    if (o.toUs > video.duration || o.fromUs >= video.duration) {
        printErr(QStringLiteral("%1 ends at %2: the range is past its end")
                     .arg(s.sourcePath, formatTimeUs(video.duration)));
        return kExitUsage;
    }
    // Only the right and bottom edges are tested against the picture, since they are the ones that
    // can reach past it.
    if (o.crop && (o.cropEdges.right > video.width || o.cropEdges.bottom > video.height)) {
        printErr(
            QStringLiteral("--crop reaches outside the %1x%2 picture").arg(video.width).arg(video.height));
        return kExitUsage;
    }
    // This must come before checkCutStart and cutSaveFilter, because both read the begin and end
    // set here.
    setRange(s, o, video.duration);
    if (!checkCutStart(s, encoder.decoder().videoStreamCount(), video.duration, o.crop))
        return kExitFailed;

    // The default extension depends on whether the cut starts at the very beginning of the source.
    const SaveFilter filter = cutSaveFilter(s.sourcePath, s.outputKind, s.begin == 0);
    const QString output = withDefaultExt(o.positional.at(1), filter.defaultExt);
    if (!checkOutputFormat(output, s.outputKind))
        return kExitUsage;
    if (!checkOutputName(output, {s.sourcePath}))
        return kExitFailed;
    s.outputPath = output;
    try {
        // queueCut reports failure by returning false; an exception gets the page's generic error
        // box instead of its own text.
        return queueCut(encoder, s, video.duration) ? -1 : kExitFailed;
    } catch (const std::exception&) {
        ui().message(QStringLiteral("Process Error! Please try again!"), QStringLiteral("Error"),
                     MsgIcon::Error);
        return kExitFailed;
    }
}

// The list of the batch page with the command's files added one by one, as
// "Add Video File" adds them (each with its checks and messages).
int fillList(BatchList& list, const QStringList& files) {
    // A file the list refuses is not an error here; only a list left empty stops the command.
    for (const QString& file : files)
        list.addFile(file);
    if (list.count() == 0) {
        ui().message(QStringLiteral("Please add file at first!"), QStringLiteral("Error"), MsgIcon::Warning);
        return kExitFailed;
    }
    return -1;
}

int convertFolder(const CliOptions& o, QString& folder) {
    const QFileInfo info(o.outDir);
    // mkpath makes any missing parent folders and also succeeds when the folder is already there;
    // the isDir test then rejects a path that names something other than a folder.
    if (!QDir().mkpath(o.outDir) || !QFileInfo(o.outDir).isDir()) {
        printErr(o.outDir + ": cannot make this folder");
        return kExitFailed;
    }
    folder = info.absoluteFilePath();
    // A trailing slash is trimmed, but a lone "/" is kept so the root stays a valid folder.
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    return -1;
}

int queueBatchCommand(TFFEncoder& encoder, const CliOptions& o) {
    BatchSettings s = batchSettingsFrom(o);
    QStringList files = o.positional;
    // For convert every positional argument is an input. For join the first one is OUT, so it is
    // taken off the input list.
    if (s.mode == BatchMode::Convert) {
        if (const int code = convertFolder(o, s.outputFolder); code >= 0)
            return code;
    } else {
        files.removeFirst();
    }
    bool selecting = false;
    BatchList list(encoder.decoder(), selecting);
    if (const int code = fillList(list, files); code >= 0)
        return code;
    if (s.mode == BatchMode::Join) {
        // The join default suffix is wav for sound and avi for video. The name is checked against
        // the paths the list kept, not against every path that was given.
        const QString output =
            withDefaultExt(o.positional.at(0), s.outputKind == OutputKind::Audio ? "wav" : "avi");
        if (!checkOutputFormat(output, s.outputKind))
            return kExitUsage;
        if (!checkOutputName(output, list.paths()))
            return kExitFailed;
        s.joinOutput = output;
    }
    try {
        return queueBatch(encoder, list, s, selecting) ? -1 : kExitFailed;
    } catch (const std::exception& e) {
        ui().message(QString::fromUtf8(e.what()), QStringLiteral("Korvanta"), MsgIcon::Error);
        return kExitFailed;
    }
}

// Pairs a subcommand name with the function that queues its tasks; a command without a row here
// ends in the "cannot run yet" usage error.
struct CommandRunner {
    const char* name;
    int (*queue)(TFFEncoder&, const CliOptions&);
};

// How each subcommand of cliSubcommands() queues its tasks.
const CommandRunner kRunners[] = {
    {"cut", queueCutCommand},
    {"convert", queueBatchCommand},
    {"join", queueBatchCommand},
};

} // namespace

bool loadFfmpeg(TFFEncoder& encoder) {
    // The search order is libraries already loaded, then the folder of an ffmpeg on PATH, then
    // redist/ff beside the program. Each folder is passed with a trailing slash.
    if (TFFEncoder::librariesLoaded())
        return true;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (!onPath.isEmpty() && encoder.loadLibraries(QFileInfo(onPath).absolutePath() + "/"))
        return true;
    if (encoder.loadLibraries(QCoreApplication::applicationDirPath() + "/redist/ff/"))
        return true;
    ui().message(QStringLiteral("load DLL error!"), QString(), MsgIcon::Error);
    printErr(encoder.lastError());
    return false;
}

BatchSettings batchSettingsFrom(const CliOptions& o) {
    BatchSettings s;
    copyEffects(o, s.outputKind, s.volume, s.tempo, s.transform, s.motion);
    // Any command other than "join" gets Convert mode. An empty --to keeps the record's own
    // default format, and --crop has no batch counterpart.
    s.mode = o.command == QLatin1String("join") ? BatchMode::Join : BatchMode::Convert;
    if (!o.targetFormat.isEmpty())
        s.targetFormat = o.targetFormat;
    if (o.customSize) {
        s.frameSize = BatchFrameSize::Custom;
        s.customWidth = o.width;
        s.customHeight = o.height;
    }
    // A join never pads: the page clears and locks the box in join mode.
    s.pad = s.mode == BatchMode::Convert && o.pad;
    return s;
}

// This follows the convert branch of queueBatchCommand, but collectBatch hands back the tasks
// rather than queuing them. A plan with no tasks counts as a failure.
int planConvert(TFFEncoder& encoder, const CliOptions& o, QList<BatchTask>& tasks) {
    BatchSettings s = batchSettingsFrom(o);
    if (const int code = convertFolder(o, s.outputFolder); code >= 0)
        return code;
    bool selecting = false;
    BatchList list(encoder.decoder(), selecting);
    if (const int code = fillList(list, o.positional); code >= 0)
        return code;
    try {
        tasks = collectBatch(encoder, list, s, selecting);
    } catch (const std::exception& e) {
        ui().message(QString::fromUtf8(e.what()), QStringLiteral("Korvanta"), MsgIcon::Error);
        return kExitFailed;
    }
    return tasks.isEmpty() ? kExitFailed : -1;
}

int queueCommand(TFFEncoder& encoder, const CliOptions& options) {
    for (const CommandRunner& r : kRunners) {
        if (options.command == QLatin1String(r.name))
            return r.queue(encoder, options);
    }
    printErr("korvanta-cli: " + options.command + " cannot run yet");
    return kExitUsage;
}

int runCommandLine(const CliOptions& options) {
    // A manifest run is checked before --slurm, so a --from-manifest element never submits itself
    // again.
    if (!options.manifest.isEmpty())
        return runManifestElement(options);
    if (options.slurm)
        return submitToSlurm(options);

    TFFEncoder encoder;
    if (!loadFfmpeg(encoder))
        return kExitFailed;
    // This is null when the installed services are not a StderrUi; problems then stays false.
    StderrUi* messages = dynamic_cast<StderrUi*>(&ui());
    const int queued = queueCommand(encoder, options);
    if (queued >= 0)
        return queued;
    // Read after queuing, so the messages from the page checks made while queuing are counted.
    const bool problems = messages && messages->problemCount() > 0;
    if (options.dryRun) {
        // A dry run executes nothing: each queued task is printed as one shell-quoted ffmpeg
        // command line.
        for (int i = 0; i < encoder.taskCount(); ++i)
            printOut(shellCommandLine(TFFEncoder::ffmpegPath(), encoder.taskArguments(i)) + "\n");
        return problems ? kExitFailed : kExitOk;
    }
    const int code = runQueuedTasks(encoder, {options.jobs, options.quiet});
    // Tasks that succeeded still give a failing status when some file was refused or warned about
    // during queuing.
    if (code == kExitOk && problems) {
        printErr(QStringLiteral("Not every file was taken: see the messages above"));
        return kExitFailed;
    }
    return code;
}
