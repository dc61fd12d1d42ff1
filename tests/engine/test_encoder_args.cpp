// The pure parts of the encoder: the argument list of a run (names, join
// graph), the expected duration, and reading ffmpeg's progress and log.

#include "engine/ffmpegargs.h"
#include "engine/ffmpegoutput.h"

#include "test_encoder_support.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace ffargs;

namespace {

// The name is the comma-separated list libavformat gives the mp4 family; inputs that carry it
// expect "-f mov", the first of those names.
const QString mp4Format = QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");

// A stream index of -1 means the file has no such stream, and a duration of -1 means the length is
// unknown; durations are in microseconds.
InputFacts avFacts(int v, int a, int w, int h, int num, int den, int rate, int channels, qint64 duration) {
    InputFacts f;
    f.formatName = mp4Format;
    f.videoStream = v;
    f.audioStream = a;
    f.width = w;
    f.height = h;
    f.frameRateNum = num;
    f.frameRateDen = den;
    f.sampleRate = rate;
    f.channels = channels;
    f.duration = duration;
    return f;
}

TaskInput input(const QString& path, const QString& options, const InputFacts& facts, bool pattern = false) {
    TaskInput in;
    in.path = path;
    in.options.options = options;
    in.options.isPattern = pattern;
    in.facts = facts;
    return in;
}

// join makes one output from all the inputs one after another; pattern marks a numbered sequence
// of images as output.
TaskOutput output(const QString& path, const QString& muxer, const QString& options, bool join = false,
                  bool pattern = false) {
    TaskOutput out;
    out.path = path;
    out.muxer = muxer;
    out.options.options = options;
    out.options.join = join;
    out.options.isPattern = pattern;
    return out;
}

// Expected argument lists are written joined by '|', so no expected argument may itself contain
// '|'.
QStringList split(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}

} // namespace

// Global flags come first: -loglevel level+warning puts a level on each log line, which the log
// reader needs, and -progress pipe:1 with -stats_period 0.5 sends progress blocks to standard
// output twice a second. Each input's options come before its -f, and each output's options come
// before its path. A path starting with '-' or holding a space or ':' stays one argument, and the
// double space in the options gives no empty argument.
TEST(EncoderArguments, FlagsInputsAndOutputsInOrder) {
    QStringList args;
    QString error;
    ASSERT_TRUE(buildArguments({input("/v/-clip one.mp4", " -ss 00:00:05.000",
                                      avFacts(0, 1, 320, 240, 25, 1, 44100, 2, 10'000'000))},
                               {output("/o/out:1.mp4", "mp4", " -y  -t 00:00:02.000 -c:v libx264"),
                                output("/o/sound.wav", "wav", " -vn")},
                               args, error));
    EXPECT_EQ(args,
              split("-hide_banner|-nostdin|-nostats|-loglevel|level+warning|-progress|pipe:1|-stats_period|"
                    "0.5|-ss|00:00:05.000|-f|mov|-protocol_whitelist|file|-i|"
                    "/v/-clip one.mp4|-y|-t|00:00:02.000|-c:v|libx264|/o/out:1.mp4|-vn|/o/sound.wav"));
}

// A '%' in a plain name never reaches an image muxer or demuxer as a pattern.
TEST(EncoderArguments, PercentInNamesIsNeverAPattern) {
    // The rows below show the rules: an input read by image2 gets -pattern_type none even without
    // a '%', so its name is taken literally. A png_pipe input and a pattern input get no
    // -pattern_type. An image2 output that is no pattern gets -update 1, so one file is written
    // under its literal name. A -f the caller already gave is not added a second time.
    InputFacts image;
    image.formatName = QStringLiteral("image2");
    image.videoStream = 0;
    InputFacts png = image;
    png.formatName = QStringLiteral("png_pipe");
    const InputFacts video = avFacts(0, 1, 320, 240, 25, 1, 44100, 2, 2'000'000);
    struct Row {
        const char* what;
        TaskInput in;
        TaskOutput out;
        const char* expected; // the arguments after the global flags
    } rows[] = {
        {"video input with %", input("/v/50%d.mp4", "", video), output("/o/a.mp4", "mp4", " -y"),
         "-f|mov|-protocol_whitelist|file|-i|/v/50%d.mp4|-y|/o/a.mp4"},
        {"image input read by image2", input("/v/s%d.bmp", "", image), output("/o/a.mp4", "mp4", ""),
         "-f|image2|-pattern_type|none|-protocol_whitelist|file|-i|/v/s%d.bmp|/o/a.mp4"},
        {"image input read by png_pipe", input("/v/s%d.png", "", png), output("/o/a.mp4", "mp4", ""),
         "-f|png_pipe|-protocol_whitelist|file|-i|/v/s%d.png|/o/a.mp4"},
        {"input format given by the caller", input("/v/s%d.png", " -f png_pipe", png),
         output("/o/a.mp4", "mp4", ""), "-f|png_pipe|-protocol_whitelist|file|-i|/v/s%d.png|/o/a.mp4"},
        {"input pattern", input("/w/from%d.jpg", " -framerate 0.5", image, true),
         output("/o/a.mp4", "mp4", ""),
         "-framerate|0.5|-f|image2|-protocol_whitelist|file|-i|/w/from%d.jpg|/o/a.mp4"},
        {"image output with %", input("/v/a.mp4", "", video),
         output("/o/shot%d.png", "image2", " -y -f image2"),
         "-f|mov|-protocol_whitelist|file|-i|/v/a.mp4|-y|-f|image2|-update|1|/o/shot%d.png"},
        {"image output pattern", input("/v/a.mp4", "", video),
         output("/o/shot-%d.png", "image2", " -y -f image2", false, true),
         "-f|mov|-protocol_whitelist|file|-i|/v/a.mp4|-y|-f|image2|/o/shot-%d.png"},
        {"video output with %", input("/v/a.mp4", "", video), output("/o/100%d.mkv", "matroska", " -y"),
         "-f|mov|-protocol_whitelist|file|-i|/v/a.mp4|-y|/o/100%d.mkv"},
        {"names without %", input("/v/a.png", "", image), output("/o/b.png", "image2", ""),
         "-f|image2|-pattern_type|none|-protocol_whitelist|file|-i|/v/a.png|/o/b.png"},
    };
    for (const Row& row : rows) {
        QStringList args;
        QString error;
        ASSERT_TRUE(buildArguments({row.in}, {row.out}, args, error)) << row.what;
        // Only the arguments after the global flags are compared, so these rows need not repeat
        // them.
        EXPECT_EQ(args.mid(globalFlags().size()), split(row.expected)) << row.what;
    }
}

// The first input sets the target: 320x240, 25/1 fps, 44100 Hz stereo. The second input's video is
// stream 1 and its audio stream 0, hence [1:1] and [1:0]. Its 175x144 picture is scaled to fit
// inside 320x240, padded to the centre, given square pixels and 25 fps, and its mono sound becomes
// 44100 Hz stereo. The output's -vf and -af are taken out of its options and put after the concat,
// on [j0cv] and [j0ca]. Its remaining options follow the -map arguments.
TEST(EncoderArguments, JoinScalesEveryInputToTheFirstAndFoldsOutputChains) {
    const std::vector<TaskInput> inputs = {
        input("/v/a.mp4", "", avFacts(0, 1, 320, 240, 25, 1, 44100, 2, 2'000'000)),
        input("/v/b.avi", " -ss 00:00:01.000", avFacts(1, 0, 175, 144, 30000, 1001, 48000, 1, 3'000'000)),
    };
    QStringList args;
    QString error;
    ASSERT_TRUE(
        buildArguments(inputs,
                       {output("/o/j.mp4", "mp4",
                               " -y -c:v libx264 -aspect 4:3 -af volume=2 -vf hflip,scale=640:480", true)},
                       args, error))
        << error.toStdString();
    const QString graph = QStringLiteral("[0:0]scale=320:240:force_original_aspect_ratio=decrease:force_"
                                         "divisible_by=2,pad=320:240:(ow-iw)/2:(oh-ih)/2,"
                                         "setsar=1,fps=25/1[j0v0];"
                                         "[0:1]aresample=44100,aformat=channel_layouts=stereo[j0a0];"
                                         "[1:1]scale=320:240:force_original_aspect_ratio=decrease:force_"
                                         "divisible_by=2,pad=320:240:(ow-iw)/2:(oh-ih)/2,"
                                         "setsar=1,fps=25/1[j0v1];"
                                         "[1:0]aresample=44100,aformat=channel_layouts=stereo[j0a1];"
                                         "[j0v0][j0a0][j0v1][j0a1]concat=n=2:v=1:a=1[j0cv][j0ca];"
                                         "[j0cv]hflip,scale=640:480[j0v];[j0ca]volume=2[j0a]");
    EXPECT_EQ(args.mid(globalFlags().size()), QStringList({"-f",
                                                           "mov",
                                                           "-protocol_whitelist",
                                                           "file",
                                                           "-i",
                                                           "/v/a.mp4",
                                                           "-ss",
                                                           "00:00:01.000",
                                                           "-f",
                                                           "mov",
                                                           "-protocol_whitelist",
                                                           "file",
                                                           "-i",
                                                           "/v/b.avi",
                                                           "-filter_complex",
                                                           graph,
                                                           "-map",
                                                           "[j0v]",
                                                           "-map",
                                                           "[j0a]",
                                                           "-y",
                                                           "-c:v",
                                                           "libx264",
                                                           "-aspect",
                                                           "4:3",
                                                           "/o/j.mp4"}));
}

// Files with different kinds of streams join only over the kinds all have.
TEST(EncoderArguments, JoinNeedsTheSameKindsOfStreams) {
    // Each fact list here has a missing stream set to -1: silent has no audio and sound has no
    // video.
    const TaskInput both = input("/v/both.mp4", "", avFacts(0, 1, 320, 240, 25, 1, 44100, 2, 2'000'000));
    const TaskInput silent = input("/v/silent.mp4", "", avFacts(0, -1, 320, 240, 25, 1, -1, -1, 2'000'000));
    const TaskInput sound = input("/v/sound.mp3", "", avFacts(-1, 0, -1, -1, 0, 1, 44100, 2, 2'000'000));
    struct Row {
        const char* what;
        std::vector<TaskInput> inputs;
        const char* options;
        const char* maps;  // "" when refused
        const char* error; // part of the reason when refused
    } rows[] = {
        {"audio missing in one", {both, silent}, " -y", "", "\"silent.mp4\" has no audio stream"},
        {"video missing in one", {sound, both}, " -y", "", "\"sound.mp3\" has no video stream"},
        {"mute output", {both, silent}, " -y -an", "-map|[j0v]", ""},
        {"sound output", {both, sound}, " -vn", "-map|[j0a]", ""},
        {"sound files only", {sound, sound}, "", "-map|[j0a]", ""},
        {"nothing left to join", {silent, silent}, " -an -vn", "", "no video or audio stream"},
    };
    for (const Row& row : rows) {
        QStringList args;
        QString error;
        const bool ok =
            buildArguments(row.inputs, {output("/o/j.mp4", "mp4", row.options, true)}, args, error);
        // A row is expected to succeed exactly when it lists maps.
        EXPECT_EQ(ok, *row.maps != 0) << row.what;
        if (ok) {
            const QString joined = args.join(QLatin1Char('|'));
            // The maps must be followed by more arguments, here the output path; the count check
            // below rules out any extra -map.
            EXPECT_TRUE(joined.contains(QString::fromUtf8(row.maps) + "|"))
                << row.what << ": " << joined.toStdString();
            EXPECT_EQ(joined.count(QStringLiteral("-map|")), QString::fromUtf8(row.maps).count("-map"))
                << row.what;
        } else {
            EXPECT_TRUE(error.contains(QString::fromUtf8(row.error)))
                << row.what << ": " << error.toStdString();
        }
    }
}

// The worked values in the rows: -ss 4 on 10 s leaves 6 s, and -ss 12 leaves 0, not a negative
// length. A join sums its inputs, 4 + (10 − 1) = 13 s, and one unknown length makes the sum
// unknown. Without -t the longest input counts, while -shortest takes the shortest. With several
// outputs the longest counts, and an output -t wins over everything else.
TEST(EncoderArguments, ExpectedDuration) {
    const InputFacts tenSeconds = avFacts(0, 1, 320, 240, 25, 1, 44100, 2, 10'000'000);
    const InputFacts fourSeconds = avFacts(0, 1, 320, 240, 25, 1, 44100, 2, 4'000'000);
    const InputFacts unknown = avFacts(0, 1, 320, 240, 25, 1, 44100, 2, -1);
    struct Row {
        const char* what;
        std::vector<TaskInput> inputs;
        std::vector<TaskOutput> outputs;
        qint64 expected;
    } rows[] = {
        {"output -t",
         {input("/a", " -ss 00:00:01.000", tenSeconds)},
         {output("/o", "mp4", " -y -t 00:00:02.500")},
         2'500'000},
        {"input minus -ss",
         {input("/a", " -ss 00:00:04.000", tenSeconds)},
         {output("/o", "mp4", " -y")},
         6'000'000},
        {"-ss past the end", {input("/a", " -ss 00:00:12.000", tenSeconds)}, {output("/o", "mp4", "")}, 0},
        {"input -t", {input("/a", " -t 3", tenSeconds)}, {output("/o", "mp4", "")}, 3'000'000},
        {"join sums",
         {input("/a", "", fourSeconds), input("/b", " -ss 1", tenSeconds)},
         {output("/o", "mp4", "", true)},
         13'000'000},
        {"join with an unknown length",
         {input("/a", "", fourSeconds), input("/b", "", unknown)},
         {output("/o", "mp4", "", true)},
         -1},
        {"longest input",
         {input("/a", "", fourSeconds), input("/b", "", tenSeconds)},
         {output("/o", "mp4", "")},
         10'000'000},
        {"-shortest",
         {input("/a", "", tenSeconds), input("/b", "", fourSeconds)},
         {output("/o", "mp4", " -shortest")},
         4'000'000},
        {"longest output",
         {input("/a", "", tenSeconds)},
         {output("/o1", "wav", " -t 1"), output("/o2", "mp4", " -t 00:00:03")},
         3'000'000},
        {"unknown", {input("/a", "", unknown)}, {output("/o", "mp4", "")}, -1},
        {"motion 200 halves a mute video",
         {input("/a", "", tenSeconds)},
         {output("/o", "avi", " -y -an -vf hflip,setpts=0.5*PTS,scale=640:480")},
         5'000'000},
        {"motion 50 with sound at its own speed: the picture is longer",
         {input("/a", "", tenSeconds)},
         {output("/o", "mp4", " -y -vf setpts=2*PTS")},
         20'000'000},
        {"chained tempo 4 on sound only",
         {input("/a", "", tenSeconds)},
         {output("/o", "wav", " -y -vn -af volume=1.5,atempo=2,atempo=2")},
         2'500'000},
        {"tempo ignored for a mute video",
         {input("/a", "", tenSeconds)},
         {output("/o", "mp4", " -y -an -af atempo=2")},
         10'000'000},
        {"-t wins over a speed change",
         {input("/a", "", tenSeconds)},
         {output("/o", "mp4", " -y -t 00:00:03.000 -vf setpts=0.5*PTS")},
         3'000'000},
    };
    // The chained atempo factors multiply, 2 × 2 = 4, giving 10 / 4 = 2.5 s; with -an the -af is
    // ignored and 10 s stays.
    for (const Row& row : rows)
        EXPECT_EQ(expectedDuration(row.inputs, row.outputs), row.expected) << row.what;
}

// Plain seconds, minutes:seconds, hours:minutes:seconds with a fraction, and an "ms" suffix are
// all read; text that is not a time, and empty text, give -1.
TEST(EncoderArguments, TimeTexts) {
    const std::pair<const char*, qint64> rows[] = {
        {"90", 90'000'000},
        {"1:30", 90'000'000},
        {"00:01:30.5", 90'500'000},
        {"1500ms", 1'500'000},
        {"00:00:00.000", 0},
        {"abc", -1},
        {"", -1},
        {"100:00:00", 360'000'000'000},
    };
    for (const auto& [text, us] : rows)
        EXPECT_EQ(parseTimeUs(QString::fromUtf8(text)), us) << text;
}

// A block as ffmpeg 5.1 writes it, then one with unknown and negative values.
static const QByteArray progressText =
    "frame=50\nfps=25.00\nstream_0_0_q=28.0\nbitrate= 201.8kbits/s\n"
    "total_size=50959\nout_time_us=2020136\nout_time_ms=2020136\n"
    "out_time=00:00:02.020136\ndup_frames=0\ndrop_frames=0\nspeed=25.5x\n"
    "progress=continue\n"
    "frame=51\nfps=N/A\nbitrate=N/A\ntotal_size=N/A\nout_time_us=N/A\nspeed=N/A\n"
    "out_time_ms=N/A\nout_time=N/A\nprogress=continue\n"
    "frame=0\nout_time_us=-23220\nout_time_ms=-23220\nout_time=-00:00:00.023220\n"
    "progress=end\n";

// Feeding one byte at a time ends blocks singly; 100000 bytes is more than the whole text, so all
// three blocks complete in one feed.
TEST(EncoderProgress, BlocksInAnyPiecesGiveTheSameValues) {
    for (const int piece : {1, 3, 7, 64, 100000}) {
        ProgressParser parser;
        std::vector<TProgressInfo> seen;
        // feed returns how many blocks it completed, and info gives the values as they stand after
        // the last of them.
        for (qsizetype at = 0; at < progressText.size(); at += piece)
            for (int n = parser.feed(progressText.mid(at, piece)); n > 0; --n)
                seen.push_back(parser.info());
        // Blocks completed by one feed share the last values; only whole
        // blocks count, so feeding all at once gives three at once.
        ASSERT_FALSE(seen.empty());
        EXPECT_TRUE(parser.ended()) << piece;
        // The last block's out_time_us of -23220 is reported as 0.
        EXPECT_EQ(parser.info().currentTime, 0) << "negative time counts as 0, piece " << piece;
        if (piece == 1) {
            ASSERT_EQ(seen.size(), 3u);
            EXPECT_EQ(seen[0].currentTime, 2020136);
            EXPECT_EQ(seen[0].frameNumber, 50);
            EXPECT_DOUBLE_EQ(seen[0].fps, 25.0);
            EXPECT_DOUBLE_EQ(seen[0].quality, 28.0);
            // "201.8kbits/s" becomes bits per second: 201.8 × 1000 = 201800.
            EXPECT_EQ(seen[0].bitRate, 201800);
            EXPECT_EQ(seen[0].currentSize, 50959);
            EXPECT_DOUBLE_EQ(seen[0].speed, 25.5);
            // N/A keeps what was known.
            EXPECT_EQ(seen[1].currentTime, 2020136);
            EXPECT_EQ(seen[1].frameNumber, 51);
            EXPECT_EQ(seen[1].currentSize, 50959);
            EXPECT_EQ(seen[1].bitRate, 201800);
            EXPECT_DOUBLE_EQ(seen[1].speed, 25.5);
        }
    }
}

TEST(EncoderProgress, OlderKeysAndGarbage) {
    ProgressParser parser;
    // Without out_time_us the other time keys are used.
    EXPECT_EQ(parser.feed("out_time_ms=1500000\nprogress=continue\n"), 1);
    EXPECT_EQ(parser.info().currentTime, 1'500'000);
    EXPECT_EQ(parser.feed("out_time=00:00:03.250000\nprogress=continue\n"), 1);
    EXPECT_EQ(parser.info().currentTime, 3'250'000);
    EXPECT_FALSE(parser.ended());

    // Random bytes, a megabyte without a line break, then a valid block.
    QByteArray junk(1 << 20, 'x');
    // A fixed seed makes the random bytes the same on every run.
    QRandomGenerator rng(7);
    for (int i = 0; i < 5000; ++i)
        junk[rng.bounded(junk.size())] = static_cast<char>(rng.bounded(256));
    // Newlines are replaced so that the junk stays one single line.
    junk.replace('\n', 'y');
    parser.feed(junk);
    // An empty key, an empty value and a number with trailing letters are all ignored, without
    // ending a block.
    parser.feed("\n=\n==\nout_time_us=\nout_time_us=12abc\n");
    // After all that, the next well-formed block still counts alone, so no junk was carried into
    // it.
    EXPECT_EQ(parser.feed("out_time_us=4000000\nprogress=continue\n"), 1);
    EXPECT_EQ(parser.info().currentTime, 4'000'000);
}

// What ffmpeg wrote for a filter it does not know, with its levels
// (addresses as printed).
static const QByteArray filterFailure =
    "[AVFilterGraph @ 0x56109bd87140] [error] No such filter: 'foo'\n"
    "[error] Error reinitializing filters!\n"
    "[error] Failed to inject frame into filter network: Invalid argument\n"
    "[error] Error while processing the decoded data for stream #0:0\n"
    "[aac @ 0x56109b826400] [warning] 2 frames left in the queue on closing\n"
    "[info] Conversion failed!\n";

// What ffmpeg wrote when libx264 refused a bit rate: the encoder's own line
// is the reason, the rest is the summary.
static const QByteArray encoderFailure =
    "[libx264 @ 0x556be88a0080] [warning] Bitrate 428 is extremely low, maybe you mean 428k\n"
    "[libx264 @ 0x556be88a0080] [error] bitrate not specified\n"
    "[error] Error initializing output stream 0:0 -- Error while opening encoder for output stream #0:0 - "
    "maybe incorrect parameters such as bit_rate, rate, width or height\n"
    "[info] Conversion failed!\n";

TEST(EncoderLog, SummaryKeepsTheLinesThatSayWhatWentWrong) {
    struct Row {
        const char* what;
        QByteArray log;
        const char* summary;
    } rows[] = {
        {"unknown filter", filterFailure,
         "[AVFilterGraph] No such filter: 'foo'\nError reinitializing filters!\n"
         "Failed to inject frame into filter network: Invalid argument\n"
         "Error while processing the decoded data for stream #0:0"},
        {"encoder's own complaint first", encoderFailure,
         "[libx264] bitrate not specified\nError initializing output stream 0:0 -- Error while opening "
         "encoder "
         "for output stream #0:0 - maybe incorrect parameters such as bit_rate, rate, width or height"},
        {"unknown encoder", "[error] Unknown encoder 'foo'\r\n", "Unknown encoder 'foo'"},
        {"a fatal line counts as an error", "[warning] odd\n[fatal] gave up\n[warning] later\n", "gave up"},
        {"error words in warnings are no errors",
         "[warning] line one\n[mp3 @ 0xabc] [warning] invalid line two\n[warning] line three\n"
         "[warning] line four",
         "[mp3] invalid line two\nline three\nline four"},
        {"lines without a level, as a crash leaves them", "about to crash\n", "about to crash"},
        {"a line without a level continues an error", "[error] Cannot open /v/a\nb.mp4: No such file\n",
         "Cannot open /v/a\nb.mp4: No such file"},
        {"only noise", "[info] Conversion failed!\n", ""},
    };
    for (const Row& row : rows) {
        StderrLog log;
        // flush ends the last line, so a final line without a line break is read as well.
        log.feed(row.log);
        log.flush();
        // In the summaries the "@ address" part is dropped from a line's source and the level is
        // removed. Info lines such as "Conversion failed!" are left out. A line with no level is
        // taken whole, or as a continuation of the error before it. Lines ending in "\r\n" lose
        // the "\r".
        EXPECT_EQ(log.summary(), QString::fromUtf8(row.summary)) << row.what;
        // None of these logs says that writing the output failed.
        EXPECT_TRUE(log.writeError().isEmpty()) << row.what;
    }
}

// The first errors are the reason; the last ones the consequence. Both are
// kept however long the log between them is.
TEST(EncoderLog, SummaryKeepsTheFirstErrorsAfterALongLog) {
    // 21 errors in all: the first three, "the real reason", "consequence 0" and "consequence 1",
    // are kept, then the last five, 15 to 19. The 1000 warnings between them are dropped.
    StderrLog log;
    log.feed("[libx264 @ 0x1] [error] the real reason\n");
    for (int i = 0; i < 1000; ++i)
        log.feed("[h264 @ 0x2] [warning] chatter\n");
    for (int i = 0; i < 20; ++i)
        log.feed(QByteArray("[error] consequence ") + QByteArray::number(i) + "\n");
    log.flush();
    // The first three errors, then the last five.
    EXPECT_EQ(log.summary(), "[libx264] the real reason\nconsequence 0\nconsequence 1\nconsequence 15\n"
                             "consequence 16\nconsequence 17\nconsequence 18\nconsequence 19");
}

TEST(EncoderLog, WriteErrorsAreSeenInErrorLinesOnly) {
    // Only a line at error or fatal level that tells of a full disk, an exceeded quota or an
    // oversized file counts. The same words in text without a level, in a warning, in an info line
    // or in an echoed file name do not.
    const std::pair<const char*, bool> rows[] = {
        {"[error] Error writing trailer of /m/out.mp3: No space left on device", true},
        {"[error] Error closing file /m/out.mp3: No space left on device", true},
        {"[fatal] av_interleaved_write_frame(): Disk quota exceeded", true},
        {"[mp4 @ 0x1] [error] something: No space left on device", true},
        {"[mp4 @ 0x1] [error] something: File too large", true},
        // Not marked as errors by ffmpeg: text that merely says so.
        {"Error writing trailer of /m/out.mp3: No space left on device", false},
        {"[warning] Error writing trailer of x: No space left on device", false},
        {"[info] Input #0, mov, from '/v/x: No space left on device':", false},
        {"[info] Output #0, mp4, to '/o/a\nError writing trailer of b: No space left on device':", false},
        {"[error] Input #0: unknown", false},
        {"[libx264 @ 0x1] [info] kb/s:117.34", false},
    };
    for (const auto& [line, isError] : rows) {
        StderrLog log;
        log.feed(QByteArray(line) + "\n");
        EXPECT_EQ(!log.writeError().isEmpty(), isError) << line;
    }

    // The first one is kept even after the tail has moved on.
    StderrLog log;
    log.feed("[error] Error writing trailer of /m/a.wav: No space left on device\n");
    for (int i = 0; i < 100000; ++i)
        log.feed("[debug] a chatty line\n");
    EXPECT_EQ(log.writeError(), "Error writing trailer of /m/a.wav: No space left on device");
    // The tail keeps at most 200 lines however many are fed, yet the first write error is still
    // returned after 100000 lines.
    EXPECT_LE(log.tail().size(), 200u);
}

// A source named with a line break and a forged level after it: ffmpeg
// echoes the name in a message, and the piece after the break starts a line
// of its own. That piece continues the message; it is not ffmpeg's error.
TEST(EncoderLog, ALineBreakInANameForgesNoError) {
    const QString name =
        QStringLiteral("/v/a\n[error] Error writing trailer of b: No space left on device.mp4");
    StderrLog log;
    // These are the names ffmpeg may echo in its messages; a line break inside one of them splits
    // the echoed message over two lines.
    log.setEchoedNames({QStringLiteral("/o/out.mp4"), name});
    log.feed("[mov,mp4,m4a,3gp,3g2,mj2 @ 0x1] [warning] stream 1, timescale not set for /v/a\n"
             "[error] Error writing trailer of b: No space left on device.mp4\n");
    log.flush();
    EXPECT_TRUE(log.writeError().isEmpty()) << log.writeError().toStdString();
    EXPECT_FALSE(log.summary().contains("[warning]"));
    // The forged second piece stays a line of its own in the tail, and it keeps the warning level
    // of the message it continues.
    ASSERT_EQ(log.tail().size(), 2u);
    EXPECT_EQ(log.tail().back().level, StderrLog::Warning);
    EXPECT_FALSE(log.tail().back().marked);

    // Without the name the same line is ffmpeg's own.
    StderrLog plain;
    plain.feed("[error] Error writing trailer of b: No space left on device.mp4\n");
    // Without the name to match, the same bytes are ffmpeg's own error line and are taken as a
    // write error.
    EXPECT_EQ(plain.writeError(), "Error writing trailer of b: No space left on device.mp4");
}
