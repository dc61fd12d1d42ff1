// Engine overhead: a 10 s 1080p H.264 transcode run through the encoder (with
// its progress reading) against the same bare ffmpeg command, and three such
// tasks under StartTask(3) against the same three one after another. Rounds
// are interleaved and the medians printed; CPU time counts the ffmpeg
// children and, for the engine, this process too.
//
// Usage: bench_engine [rounds]   (default 5)

#include "engine/encoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// Passed to `posix_spawn` so the bare ffmpeg gets this process's environment.
extern char** environ;

namespace {

// The engine gets this text whole. `runBare` splits it on spaces, with empty parts dropped, into
// seven arguments from -y to aac.
const QString TranscodeOptions = QStringLiteral(" -y -c:v libx264 -preset ultrafast -c:a aac");

// `own` stays 0 for bare runs, and `printRow` uses that to omit the engine share.
struct Sample {
    double wall = 0; // seconds
    double cpu = 0;  // seconds, user + system
    double own = 0;  // seconds of CPU this process spent (the engine's own share)
};

// For example, 1 s and 250000 µs give 1.25 s.
double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}

// `who` is RUSAGE_SELF or RUSAGE_CHILDREN. Children count only once reaped.
double cpuOf(int who) {
    rusage u{};
    getrusage(who, &u);
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// Empty input gives 0 instead of indexing. Even count {1,2,3,4} gives 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Runs the tasks through one encoder; firstProgress gets the seconds from
// StartTask to the first progress report.
Sample runEngine(const QString& input, const QStringList& outputs, int maxRunning, double* firstProgress) {
    // A fresh encoder per call, so no task from an earlier run is queued.
    TFFEncoder encoder;
    for (const QString& out : outputs) {
        // Negative results mean failure. With ||, `SetOutput` is skipped when `AddTask` already
        // failed.
        const int t = encoder.AddTask(input, TInputOptions{});
        TOutputOptions o;
        o.options = TranscodeOptions;
        if (t < 0 || encoder.SetOutput(t, out, o) < 0) {
            std::fprintf(stderr, "cannot queue: %s\n", qPrintable(encoder.lastError()));
            std::exit(1);
        }
    }
    // Both handlers use `loop` as context, so the connections end when the loop is destroyed at
    // return.
    QEventLoop loop;
    QElapsedTimer clock;
    double first = -1;
    bool failed = false;
    // Only the first report is kept. If no report arrives, `first` stays −1 and is stored as −1.
    QObject::connect(&encoder, &TFFEncoder::OnProgress, &loop, [&](QObject*, PProgressInfo) {
        if (first < 0)
            first = clock.nsecsElapsed() / 1e9;
    });
    // A task index of 0 or more without `finished` is a failed task. A negative index ends the
    // loop.
    QObject::connect(&encoder, &TFFEncoder::OnTerminate, &loop, [&](QObject*, const TTerminateInfo& info) {
        if (info.taskIndex >= 0 && !info.finished) {
            std::fprintf(stderr, "task failed: %s\n", qPrintable(info.errorText));
            failed = true;
        }
        if (info.taskIndex < 0)
            loop.quit();
    });
    // Baselines taken just before start. Both deltas are read after the loop, so they cover the
    // whole run.
    const double self0 = cpuOf(RUSAGE_SELF), children0 = cpuOf(RUSAGE_CHILDREN);
    // The clock starts right before `StartTask`, so wall time and first progress include the start
    // itself.
    clock.start();
    encoder.StartTask(maxRunning);
    loop.exec();
    Sample s;
    s.wall = clock.nsecsElapsed() / 1e9;
    s.own = cpuOf(RUSAGE_SELF) - self0;
    // Total CPU is the engine's own time plus the reaped children's time over the run.
    s.cpu = s.own + cpuOf(RUSAGE_CHILDREN) - children0;
    // The exit comes after sampling, so a failed task ends the benchmark instead of being timed.
    if (failed)
        std::exit(1);
    // Callers that do not need the first-progress time pass nullptr.
    if (firstProgress)
        *firstProgress = first;
    return s;
}

// The same transcodes as plain ffmpeg processes, one after another, output
// thrown away; CPU time from wait4 of each child.
Sample runBare(const QString& ffmpeg, const QString& input, const QStringList& outputs) {
    Sample s;
    QElapsedTimer clock;
    clock.start();
    for (const QString& out : outputs) {
        // Same arguments as the engine path: -hide_banner -nostdin -i input, then the seven option
        // tokens, then the output.
        QStringList args = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-i"),
                            input};
        args << TranscodeOptions.split(QLatin1Char(' '), Qt::SkipEmptyParts) << out;
        // `storage` owns the bytes that `argv` points into, so it must live until after the spawn.
        // The program path uses the file-name encoding.
        std::vector<QByteArray> storage;
        storage.push_back(QFile::encodeName(ffmpeg));
        for (const QString& a : args)
            storage.push_back(a.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& a : storage)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Only stdout and stderr are discarded. -nostdin keeps ffmpeg from reading the inherited
        // stdin.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // `posix_spawn` does no PATH search, which fits because `ffmpeg` holds a full path from
        // `findExecutable`.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            std::perror("posix_spawn");
            std::exit(1);
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage u{};
        // `wait4` returns this child's own usage, so `cpu` sums exactly the bare runs. Waiting
        // here also makes the outputs run one after another.
        wait4(pid, &status, 0, &u);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "bare ffmpeg failed\n");
            std::exit(1);
        }
        // Three outputs give the sum of three runs.
        s.cpu += seconds(u.ru_utime) + seconds(u.ru_stime);
    }
    s.wall = clock.nsecsElapsed() / 1e9;
    return s;
}

// Each column's median is taken on its own, so wall and cpu may come from different rounds.
void printRow(const char* what, const std::vector<Sample>& samples) {
    std::vector<double> wall, cpu, own;
    for (const Sample& s : samples) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
        own.push_back(s.own);
    }
    std::printf("  %-40s wall %7.3f s   cpu %7.3f s", what, median(wall), median(cpu));
    // Bare rows have `own` = 0, so no engine share is printed for them.
    if (median(own) > 0)
        std::printf("   (engine itself %.1f ms)", median(own) * 1000);
    std::printf("\n");
}

// Takes per-round ratios, then their median. For example, ratios 1.02, 0.98 and 1.10 give 1.02.
// `b` must have at least as many samples as `a`.
void printRatio(const char* what, const std::vector<Sample>& a, const std::vector<Sample>& b) {
    std::vector<double> wall, cpu;
    for (size_t i = 0; i < a.size(); ++i) {
        wall.push_back(a[i].wall / b[i].wall);
        cpu.push_back(a[i].cpu / b[i].cpu);
    }
    std::printf("  %-40s wall %6.3fx        cpu %6.3fx   (medians of per-round ratios)\n", what, median(wall),
                median(cpu));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A non-numeric argument makes `atoi` return 0, and `max` raises that to 1 round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    TFFEncoder loader;
    // Loads the libraries from the folder holding ffmpeg. A missing ffmpeg or a failed load ends
    // with 1.
    if (ffmpeg.isEmpty() || !loader.loadLibraries(QFileInfo(ffmpeg).absolutePath())) {
        std::fprintf(stderr, "no ffmpeg: %s\n", qPrintable(loader.lastError()));
        return 1;
    }
    // The folder and the files made in it are removed when `tmp` goes out of scope.
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/bench-engine-XXXXXX"));
    const QString input = tmp.filePath(QStringLiteral("in_1080p_10s.mp4"));
    QProcess make;
    make.start(ffmpeg,
               {"-hide_banner", "-loglevel", "error",   "-nostdin",
                "-f",           "lavfi",     "-i",      "testsrc2=size=1920x1080:rate=25:duration=10",
                "-f",           "lavfi",     "-i",      "sine=frequency=440:sample_rate=48000:duration=10",
                "-c:v",         "libx264",   "-preset", "ultrafast",
                "-pix_fmt",     "yuv420p",   "-c:a",    "aac",
                "-shortest",    input});
    // Waits up to 600000 ms (10 minutes). A timeout counts as failure too.
    if (!make.waitForFinished(600000) || make.exitCode() != 0) {
        std::fprintf(stderr, "cannot make the input: %s\n", make.readAllStandardError().constData());
        return 1;
    }
    // -y lets every round overwrite the same outputs.
    const QStringList one = {tmp.filePath(QStringLiteral("one.mp4"))};
    const QStringList three = {tmp.filePath(QStringLiteral("a.mp4")), tmp.filePath(QStringLiteral("b.mp4")),
                               tmp.filePath(QStringLiteral("c.mp4"))};

    std::printf(
        "engine vs bare ffmpeg: 10 s 1080p H.264 + AAC -> libx264 ultrafast + aac, %d rounds, %d cores\n",
        rounds, QThread::idealThreadCount());
    std::vector<Sample> engineOne, bareOne, engineParallel, bareSerial;
    std::vector<double> firstProgress;
    // Each round runs the one-task pair and then the three-task pair, each pair in alternating
    // order.
    for (int r = 0; r < rounds; ++r) {
        // Alternate the order so a drifting machine load favours neither side.
        double first = -1;
        if (r % 2 == 0) {
            engineOne.push_back(runEngine(input, one, 1, &first));
            bareOne.push_back(runBare(ffmpeg, input, one));
        } else {
            bareOne.push_back(runBare(ffmpeg, input, one));
            engineOne.push_back(runEngine(input, one, 1, &first));
        }
        firstProgress.push_back(first);
        if (r % 2 == 0) {
            // Three tasks at once against the same three in series, so a ratio below 1 shows the
            // gain from running them in parallel.
            engineParallel.push_back(runEngine(input, three, 3, nullptr));
            bareSerial.push_back(runBare(ffmpeg, input, three));
        } else {
            bareSerial.push_back(runBare(ffmpeg, input, three));
            engineParallel.push_back(runEngine(input, three, 3, nullptr));
        }
        std::printf("  round %d done\n", r + 1);
        std::fflush(stdout);
    }
    std::printf("medians:\n");
    printRow("engine, one task", engineOne);
    printRow("bare ffmpeg, one run", bareOne);
    printRow("engine, 3 tasks, StartTask(3)", engineParallel);
    printRow("bare ffmpeg, 3 runs one after another", bareSerial);
    printRatio("engine / bare, one task", engineOne, bareOne);
    printRatio("StartTask(3) / bare one after another", engineParallel, bareSerial);
    // `rounds` is at least 1, so `firstProgress` is never empty for `max_element`.
    std::printf("  first progress report after StartTask: median %.3f s, slowest %.3f s\n",
                median(firstProgress), *std::max_element(firstProgress.begin(), firstProgress.end()));
    return 0;
}
