// Reading the command line: good lines give the values the pages' records
// are filled from, bad lines exit with status 2, their message and usage.
#include "cli/cliargs.h"
#include "cli/slurmjob.h"
#include "cli/taskrun.h"
#include "common/shellquote.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::string str(const QString& s) {
    return s.toStdString();
}

// A command line and the checks its parsed options must pass.
struct GoodLine {
    QStringList args;
    std::function<void(const CliOptions&)> check;
};

TEST(CliArgs, GoodLinesFillTheOptions) {
    const QList<GoodLine> lines = {
        {{"cut", "in.mp4", "out.mkv", "--from", "00:00:01.250", "--to", "3.5"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.command, "cut");
             EXPECT_EQ(o.positional, (QStringList{"in.mp4", "out.mkv"}));
             // 00:00:01.250 is 1.25 s, so 1250000 µs; 3.5 gives 3500000.
             EXPECT_EQ(o.fromUs, 1250000);
             EXPECT_EQ(o.toUs, 3500000);
             // jobs is 3 when --jobs is not given.
             EXPECT_EQ(o.jobs, 3);
             EXPECT_EQ(o.kind, OutputKind::Video);
         }},
        {{"cut", "in.mp4", "out.mkv", "--size", "320x240", "--pad", "--rotate", "90", "--hflip",
          "--motion=150"},
         [](const CliOptions& o) {
             EXPECT_TRUE(o.customSize && o.pad);
             EXPECT_EQ(o.width, 320);
             EXPECT_EQ(o.height, 240);
             // --rotate 90 sets transpose1 alone.
             EXPECT_TRUE(o.transform.transpose1 && o.transform.hflip);
             EXPECT_FALSE(o.transform.transpose2 || o.transform.vflip);
             EXPECT_TRUE(o.motion.enabled);
             EXPECT_EQ(o.motion.value, 150);
         }},
        // A half turn is both flips; a flip given too cancels its half.
        {{"cut", "a.mp4", "b.mp4", "--rotate", "180", "--hflip"},
         [](const CliOptions& o) {
             EXPECT_FALSE(o.transform.hflip);
             EXPECT_TRUE(o.transform.vflip);
         }},
        {{"cut", "a.mp4", "b.avi", "--crop", "100:80:10:20"},
         [](const CliOptions& o) {
             // W:H:X:Y 100:80:10:20 becomes edges: left is X=10, top is Y=20, right is X+W=110,
             // bottom is Y+H=100.
             EXPECT_TRUE(o.crop);
             EXPECT_EQ(o.cropEdges.left, 10);
             EXPECT_EQ(o.cropEdges.top, 20);
             EXPECT_EQ(o.cropEdges.right, 110);
             EXPECT_EQ(o.cropEdges.bottom, 100);
         }},
        {{"convert", "--to", "MP4", "--out", "dir", "a.mp4", "b.avi", "--jobs", "5", "--volume", "20",
          "--quiet"},
         [](const CliOptions& o) {
             // The extension is turned into the page's "*.MP4" form.
             EXPECT_EQ(o.targetFormat, "*.MP4");
             EXPECT_EQ(o.outDir, "dir");
             EXPECT_EQ(o.positional, (QStringList{"a.mp4", "b.avi"}));
             EXPECT_EQ(o.jobs, 5);
             EXPECT_TRUE(o.quiet);
             EXPECT_EQ(o.volume.value, 20);
         }},
        {{"convert", "--audio-only", "--to", ".mp3", "--out", "d", "--tempo", "800", "--", "--odd-name.mp4"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.kind, OutputKind::Audio);
             // A leading dot and lower case give the same "*.MP3" form.
             EXPECT_EQ(o.targetFormat, "*.MP3");
             // "--" ends option reading, so a name starting with "--" counts as a file.
             EXPECT_EQ(o.positional, QStringList{"--odd-name.mp4"});
             // 800 is the top of the accepted percentage range and passes.
             EXPECT_EQ(o.tempo.value, 800);
         }},
        {{"convert", "--to", "mkv", "--out", "d", "a.mp4", "--slurm", "--slurm-opt", "--partition=x",
          "--slurm-opt", "--time 5", "--wait", "--work", "/shared"},
         [](const CliOptions& o) {
             EXPECT_TRUE(o.slurm && o.wait);
             // Each --slurm-opt is kept as one item. Splitting "--time 5" into words happens only
             // when the sbatch arguments are built, as SbatchArgumentsAndJobIds shows.
             EXPECT_EQ(o.slurmOptions, (QStringList{"--partition=x", "--time 5"}));
             EXPECT_EQ(o.workDir, "/shared");
         }},
        {{"convert", "--from-manifest", "/w/manifest.json", "--index", "4"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.manifest, "/w/manifest.json");
             EXPECT_EQ(o.index, 4);
         }},
        {{"join", "out.avi", "a.mp4", "b.mp4", "--mute", "--dry-run"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.kind, OutputKind::MuteVideo);
             EXPECT_TRUE(o.dryRun);
             // join keeps OUT first among the positional words, so there are three.
             EXPECT_EQ(o.positional.size(), 3);
         }},
    };
    for (const GoodLine& line : lines) {
        SCOPED_TRACE(str(line.args.join(' ')));
        const CliParse p = parseCommandLine(line.args);
        ASSERT_EQ(p.exitCode, -1) << str(p.text);
        line.check(p.options);
    }
}

TEST(CliArgs, BadLinesExitWithTwoTheirMessageAndUsage) {
    // Ranges are probed one step outside their edges: volume 19 under 20, tempo 801 over 800, jobs
    // 0 under 1, index -1 under 0.
    const struct {
        QStringList args;
        QString message;
    } lines[] = {
        {{}, "missing command"},
        {{"shrink", "a.mp4"}, "unknown command 'shrink'"},
        {{"--jobs", "2", "cut"}, "an option before the command: '--jobs'"},
        {{"cut", "a.mp4"}, "cut wants IN OUT"},
        {{"cut", "a.mp4", "b.mp4", "c.mp4"}, "cut wants IN OUT"},
        {{"cut", "a.mp4", "b.mp4", "--from"}, "--from needs a value"},
        {{"cut", "a.mp4", "b.mp4", "--from", "1:75:00"}, "--from: '1:75:00' is not a time"},
        {{"cut", "a.mp4", "b.mp4", "--from", "4", "--to", "2"}, "--to must come after --from"},
        {{"cut", "a.mp4", "b.mp4", "--out", "d"}, "unknown option '--out' for cut"},
        {{"cut", "a.mp4", "b.mp4", "-x"}, "unknown option '-x'"},
        {{"cut", "a.mp4", "b.mp4", "--size", "0x240"}, "--size wants WxH with sides from 2 to 10000"},
        {{"cut", "a.mp4", "b.mp4", "--pad"}, "--pad goes with --size"},
        {{"cut", "a.mp4", "b.mp4", "--crop", "10:10:0"}, "--crop wants W:H:X:Y"},
        {{"cut", "a.mp4", "b.mp4", "--crop", "10:10:0:0", "--size", "8x8"},
         "--crop and --size exclude each other"},
        {{"cut", "a.mp4", "b.mp4", "--rotate", "45"}, "--rotate wants 90, 180 or 270"},
        {{"cut", "a.mp4", "b.mp4", "--volume", "19"}, "--volume wants a percentage from 20 to 800"},
        {{"cut", "a.mp4", "b.mp4", "--tempo", "801"}, "--tempo wants a percentage from 20 to 800"},
        {{"cut", "a.mp4", "b.mp4", "--audio-only", "--mute"}, "--audio-only and --mute exclude each other"},
        {{"cut", "a.mp4", "b.wav", "--audio-only", "--hflip"}, "--audio-only takes no picture options"},
        {{"cut", "a.mp4", "b.avi", "--mute", "--volume", "50"}, "--mute takes no sound options"},
        {{"cut", "a.mp4", "b.mp4", "--slurm"}, "unknown option '--slurm' for cut"},
        {{"cut", "a.mp4", "b.mp4", "--quiet=yes"}, "--quiet takes no value"},
        {{"convert", "--jobs", "0", "--to", "mp4", "--out", "d", "a.mp4"},
         "--jobs wants a whole number from 1 to 64"},
        {{"convert", "--out", "d", "a.mp4"}, "convert wants --to EXT"},
        {{"convert", "--to", "mp4", "a.mp4"}, "convert wants --out DIR"},
        {{"convert", "--to", "mp4", "--out", "d"}, "convert wants --to EXT --out DIR FILE..."},
        {{"convert", "--to", "xyz", "--out", "d", "a.mp4"}, "--to xyz is not one of the video formats"},
        {{"convert", "--audio-only", "--to", "mp4", "--out", "d", "a.mp4"},
         "--to mp4 is not one of the sound formats"},
        {{"convert", "--to", "mp4", "--out", "d", "a.mp4", "--wait"},
         "--wait, --slurm-opt and --work go with --slurm"},
        {{"convert", "--to", "mp4", "--out", "d", "a.mp4", "--slurm", "--dry-run"},
         "--dry-run and --slurm exclude each other"},
        {{"convert", "--from-manifest", "m.json"}, "--from-manifest and --index go together"},
        {{"convert", "--from-manifest", "m.json", "--index", "0", "a.mp4"},
         "--from-manifest takes its files and settings from the manifest alone"},
        {{"convert", "--from-manifest", "m.json", "--index", "-1"}, "--index wants a whole number from 0"},
        {{"join", "out.avi"}, "join wants OUT FILE..."},
        {{"join", "out.avi", "a.mp4", "--from", "1"}, "unknown option '--from' for join"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(str(line.args.join(' ')));
        const CliParse p = parseCommandLine(line.args);
        EXPECT_EQ(p.exitCode, kExitUsage);
        // The message comes right after the program name, and the usage follows it.
        EXPECT_TRUE(p.text.startsWith("korvanta-cli: " + line.message)) << str(p.text);
        EXPECT_TRUE(p.text.contains("Usage: korvanta-cli")) << str(p.text);
    }
}

TEST(CliArgs, HelpAndVersionEndAtOnceWithStatusZero) {
    const CliParse version = parseCommandLine({"--version"});
    EXPECT_EQ(version.exitCode, kExitOk);
    // KRV_VERSION is a string literal, joined with the two around it at compile time.
    EXPECT_EQ(version.text, QStringLiteral("korvanta-cli " KRV_VERSION "\n"));
    const CliParse help = parseCommandLine({"--help"});
    EXPECT_EQ(help.exitCode, kExitOk);
    for (const CliSubcommand& c : cliSubcommands())
        EXPECT_TRUE(help.text.contains("  " + c.name + " " + c.synopsis)) << str(c.name);
    // A subcommand's help names its own options only.
    const CliParse cutHelp = parseCommandLine({"cut", "--help"});
    EXPECT_EQ(cutHelp.exitCode, kExitOk);
    EXPECT_TRUE(cutHelp.text.contains("--from TIME"));
    EXPECT_FALSE(cutHelp.text.contains("--slurm"));
    EXPECT_FALSE(cutHelp.text.contains("join OUT"));
}

TEST(CliArgs, TimeTexts) {
    // Times are read into microseconds: "1:02:03" is 3600+120+3 = 3723 s, so 3723000000. Hours may
    // go past 99. -1 marks text that is no time, minutes or seconds of 60 included.
    const struct {
        const char* text;
        qint64 us;
    } cases[] = {
        {"0", 0},
        {"12", 12000000},
        {"2.5", 2500000},
        {"00:00:01.250", 1250000},
        {"1:02:03", 3723000000},
        {"01:30", 90000000},
        {"100:00:00.000001", 360000000001},
        {"", -1},
        {"-1", -1},
        {"1:60", -1},
        {"1.2.3", -1},
        {"abc", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseTimeText(QString::fromLatin1(c.text)), c.us) << c.text;
}

TEST(CliArgs, ShellQuotingReadsBackAsTheSameWords) {
    // A word of letters, "/", ".", "-" and "_" stays bare.
    EXPECT_EQ(shellQuote("/tmp/a-b_c.mp4"), "/tmp/a-b_c.mp4");
    EXPECT_EQ(shellQuote("a b"), "'a b'");
    // A single quote closes the quoted part, adds an escaped quote and reopens, so it's becomes
    // 'it'\''s'.
    EXPECT_EQ(shellQuote("it's"), "'it'\\''s'");
    EXPECT_EQ(shellQuote(""), "''");
    // $ and ; stay literal inside single quotes, so the shell neither expands nor splits them.
    EXPECT_EQ(shellQuote("$HOME;rm"), "'$HOME;rm'");
    // Only the word with a space is quoted; commas, "=" and ":" pass bare.
    EXPECT_EQ(shellCommandLine("/usr/bin/ffmpeg", {"-i", "my file.mp4", "-vf", "hflip,scale=2:2"}),
              "/usr/bin/ffmpeg -i 'my file.mp4' -vf hflip,scale=2:2");
}

TEST(CliArgs, SbatchArgumentsAndJobIds) {
    // 5 tasks with 2 at a time give --array=0-4%2. Each option text is split on spaces into words,
    // so "--time 10 --mem=1G" becomes three. Log names use %a, sbatch's array index.
    EXPECT_EQ(
        sbatchArguments(5, 2, "/w/logs", {"--partition=debug", "--time 10 --mem=1G"}, "/w/job.sh"),
        (QStringList{"--parsable", "--job-name=korvanta-convert", "--array=0-4%2", "--output=/w/logs/%a.log",
                     "--partition=debug", "--time", "10", "--mem=1G", "/w/job.sh"}));
    // The id is the digits of the line that holds them, with ";" and what follows dropped. Without
    // such a line the result is empty.
    EXPECT_EQ(parseJobId("1234\n"), "1234");
    EXPECT_EQ(parseJobId("77;cluster\n"), "77");
    EXPECT_EQ(parseJobId("sbatch: warning: x\n91\n"), "91");
    EXPECT_EQ(parseJobId("Submitted batch job\n"), "");
    EXPECT_EQ(parseJobId(""), "");
}

TEST(CliArgs, TaskNamesAndClock) {
    // With two -i, the input is the first one; the output is the last word.
    const TaskNames n = taskNames({"-nostdin", "-ss", "1", "-i", "/a.mp4", "-i", "/b.mp4", "-y", "/o.avi"});
    EXPECT_EQ(n.input, "/a.mp4");
    EXPECT_EQ(n.output, "/o.avi");
    // 3725 s is 1 h 2 min 5 s, and a negative count prints dashes.
    EXPECT_EQ(clockText(3725), "01:02:05");
    EXPECT_EQ(clockText(-1), "--:--:--");
}

} // namespace
