// korvanta-cli overhead: a 20-file convert through the program against the
// same ffmpeg command lines (taken from its --dry-run) run bare, three at a
// time; rounds interleaved, medians printed. When SLURM_CONF names a running
// cluster (tests/cli/slurm_cluster.sh build/korvanta-cli build/bench/bench_cli
// starts a private one), also the same convert with --slurm --wait: the time
// from start to the first element running and the total, against local.
//
// Usage: bench_cli [rounds]   (default 3)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The program path comes from the KRV_CLI_PROGRAM macro, set when the bench is built.
const QString kCli = QStringLiteral(KRV_CLI_PROGRAM);
constexpr int kFiles = 20;

// Upper middle for an even count; 0 when there are no values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// True only when the process starts, ends within ten minutes, exits normally and returns 0; out
// receives its standard output after it ends.
bool run(const QString& program, const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(600000))
        return false;
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs each shell command line, at most three at once.
double runThreeAtATime(const QStringList& lines) {
    QElapsedTimer clock;
    clock.start();
    std::vector<QProcess*> running;
    int next = 0;
    while (next < lines.size() || !running.empty()) {
        while (running.size() < 3 && next < lines.size()) {
            auto* p = new QProcess;
            p->start(QStringLiteral("/bin/sh"), {"-c", lines.at(next++) + " >/dev/null 2>&1"});
            running.push_back(p);
        }
        // Waiting only on the oldest may let a later one finish first; it is reaped on this same
        // pass.
        running.front()->waitForFinished(-1);
        // Reap whichever ended.
        for (auto it = running.begin(); it != running.end();) {
            if ((*it)->state() == QProcess::NotRunning) {
                delete *it;
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }
    return clock.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A non-numeric or zero argument gives atoi's 0 and so one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    // QTemporaryDir replaces XXXXXX with a unique part.
    QTemporaryDir tmp(QDir::tempPath() + "/krv-bench-cli-XXXXXX");
    const QString dir = tmp.path();
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        // Names run clip00.mp4 to clip19.mp4.
        const QString f = dir + QStringLiteral("/clip%1.mp4").arg(i, 2, 10, QChar('0'));
        if (!run("ffmpeg",
                 {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=4", "-f",
                  "lavfi", "-i", "sine=duration=4", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
                  "-shortest", f})) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(f));
            return 1;
        }
        files.append(f);
    }
    // Three jobs at once, matching runThreeAtATime.
    const QStringList convert = {"convert", "--to", "mkv", "--quiet", "--jobs", "3"};

    std::vector<double> cli, bare;
    for (int r = 0; r < rounds; ++r) {
        const QString a = dir + QStringLiteral("/cli%1").arg(r);
        QElapsedTimer clock;
        clock.start();
        // The CLI figure includes the program's own start, probing and scheduling.
        if (!run(kCli, convert + QStringList{"--out", a} + files))
            return 1;
        cli.push_back(clock.elapsed() / 1000.0);

        QString lines;
        const QString b = dir + QStringLiteral("/bare%1").arg(r);
        QDir().mkpath(b);
        // With --dry-run the program prints the ffmpeg command lines instead of running them, one
        // per line; these are the bare commands.
        if (!run(kCli, convert + QStringList{"--dry-run", "--out", b} + files, &lines))
            return 1;
        bare.push_back(runThreeAtATime(lines.split('\n', Qt::SkipEmptyParts)));
    }
    const double c = median(cli), b = median(bare);
    // The b > 0 test keeps the ratio at 0 when the bare run took no measurable time.
    std::printf(
        "20-file convert, 3 at once, median of %d: korvanta-cli %.2f s, bare ffmpeg %.2f s, ratio %.3f\n",
        rounds, c, b, b > 0 ? c / b : 0);

    if (qEnvironmentVariableIsEmpty("SLURM_CONF")) {
        std::printf("Slurm: not measured (SLURM_CONF is not set; see the header of this file)\n");
        return 0;
    }
    const QString out = dir + "/slurm";
    QProcess p;
    QElapsedTimer clock;
    clock.start();
    p.start(kCli, convert + QStringList{"--out", out, "--slurm", "--wait"} + files);
    double firstRunning = -1;
    // Polls every 50 ms while the cluster run goes on.
    while (!p.waitForFinished(50)) {
        if (firstRunning < 0) {
            // An element runs once its log exists.
            for (const QFileInfo& job : QDir(out).entryInfoList({"korvanta-job-*"}, QDir::Dirs)) {
                if (!QDir(job.filePath() + "/logs").entryList(QDir::Files).isEmpty())
                    firstRunning = clock.elapsed() / 1000.0;
            }
        }
    }
    const double total = clock.elapsed() / 1000.0;
    // A failed run prints its standard error and ends the bench with 1.
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
        return 1;
    }
    // total / c tells how many times longer the cluster run took than the local convert;
    // firstRunning stays -1 when no log was seen.
    std::printf("Slurm --wait, 20 files: first element running after %.2f s, total %.2f s, local %.2f s, "
                "ratio %.2f\n",
                firstRunning, total, c, c > 0 ? total / c : 0);
    return 0;
}
