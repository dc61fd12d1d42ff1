// Probing and preview pictures in-process against the ffprobe/ffmpeg
// processes that would otherwise do the same work. Each figure is the median
// of interleaved rounds (A, B, B, A, ...); CPU time counts this process and
// its children, since wall time wanders on a shared machine.
#include "engine/decoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// Declared here so `posix_spawnp` can hand this process's environment on to each child, which lets
// the children find ffmpeg and ffprobe through PATH.
extern char** environ;

namespace {

// Test 1 uses seven rounds, and its median is the 4th of the 7 sorted samples. Tests 2 and 3 use 5
// rounds instead.
constexpr int Rounds = 7;

// One timed call. `cpuMs` includes children only once they have been reaped, and `run` reaps each
// child before it returns.
struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
};

// Sums user and system time of this process and of its reaped children, in milliseconds. For
// example, 1 s user with 250000 µs system gives 1000 + 250 = 1250 ms.
double cpuMsNow() {
    auto ms = [](const rusage& u) {
        // Whole seconds and microseconds are scaled apart and then added. For example, tv_sec 2
        // and tv_usec 500000 give 2000 + 500 = 2500 ms.
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
               (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return ms(self) + ms(children);
}

// CPU is read on both sides of the work. A spawned process is waited for inside `work`, so its
// time falls inside this window.
Cost measure(const std::function<void()>& work) {
    const double cpu0 = cpuMsNow();
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const auto t1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(), cpuMsNow() - cpu0};
}

// Takes a copy so sorting leaves the caller's samples in round order. Even count {3,1,2,4} sorts
// to 1,2,3,4 and gives (2+3)/2 = 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs a program with its output thrown away; true when it exits with 0.
bool run(const std::vector<std::string>& args) {
    // The pointers point into `args`, which must outlive the spawn call.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // `posix_spawn` needs a null-terminated argument list.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // All three standard streams go to /dev/null, so the child neither reads the terminal nor adds
    // its printing to the measured cost.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // `posix_spawnp` searches PATH for argv[0]. A nonzero rc means no child exists, so there is
    // nothing to wait for.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    // Retries when a signal interrupts the wait, so the child is still reaped and its CPU moves
    // into RUSAGE_CHILDREN before the next reading.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal, or one exiting with a nonzero code, counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that exists with size above zero is reused, so later runs skip making it. A missing or
// empty file has size 0 and is made again.
std::string makeMedia(const QString& dir, const QString& name, const std::vector<std::string>& args) {
    const QString path = dir + "/" + name;
    if (QFileInfo(path).size() > 0)
        return path.toStdString();
    // The generator's arguments go between these fixed flags and the output path, which must come
    // last.
    std::vector<std::string> cmd{"ffmpeg", "-v", "error", "-nostdin", "-y"};
    cmd.insert(cmd.end(), args.begin(), args.end());
    cmd.push_back(path.toStdString());
    // Every later test needs this file, so failing to make it ends the program.
    if (!run(cmd)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
        std::exit(1);
    }
    return path.toStdString();
}

// Two interleaved contenders, each round measured once per contender.
struct Pair {
    // Index k of each vector holds round k, one sample per contender.
    std::vector<double> wallA, cpuA, wallB, cpuB;
    // Even rounds run a then b, odd rounds b then a, giving A B B A A B ... so a slow drift in
    // load falls on both sides alike.
    void round(int r, const std::function<void()>& a, const std::function<void()>& b) {
        Cost ca, cb;
        if (r % 2 == 0) {
            ca = measure(a);
            cb = measure(b);
        } else {
            cb = measure(b);
            ca = measure(a);
        }
        wallA.push_back(ca.wallMs);
        cpuA.push_back(ca.cpuMs);
        wallB.push_back(cb.wallMs);
        cpuB.push_back(cb.cpuMs);
    }
    // Divides the medians by `perItem`. For example, a 400 ms median for 20 probes prints 20 ms.
    // `target` is only printed and is never checked.
    void print(const char* what, const char* a, const char* b, double perItem, double target) const {
        const double wa = median(wallA) / perItem, wb = median(wallB) / perItem;
        const double ca = median(cpuA) / perItem, cb = median(cpuB) / perItem;
        std::printf("%s\n", what);
        std::printf("  %-34s wall %9.2f ms   cpu %9.2f ms\n", a, wa, ca);
        std::printf("  %-34s wall %9.2f ms   cpu %9.2f ms\n", b, wb, cb);
        // Below 1 means contender A costs less than B.
        std::printf("  ratio                              wall %9.3fx   cpu %9.3fx   (target <= %.2fx)\n",
                    wa / wb, ca / cb, target);
    }
};

// Writing into a volatile forces every queried value to be computed, so the compiler cannot drop
// the calls.
volatile qint64 sink = 0;

// Opens the file on the shared decoder and reads its facts. A failure ends the program so no
// timing is printed for broken input.
void probeInProcess(TFFDecoder& d, const std::string& path) {
    if (!d.openSource(QString::fromStdString(path))) {
        std::fprintf(stderr, "openSource failed: %s\n", qPrintable(d.lastError()));
        std::exit(1);
    }
    // The sum itself means nothing; it only consumes each fact.
    sink = sink + d.fileInfo().duration + d.videoInfo().width + d.audioInfo().sampleRate +
           d.infoText().size() + d.fileSize() + d.videoStreamCount() + d.audioStreamCount();
}

// Costs a whole process start plus ffprobe's work, with its output thrown away.
void probeProcess(const std::string& path) {
    if (!run({"ffprobe", "-v", "error", "-show_format", "-show_streams", path})) {
        std::fprintf(stderr, "ffprobe failed on %s\n", path.c_str());
        std::exit(1);
    }
}

} // namespace

int main() {
    // The media stay in this fixed folder between runs, and `makeMedia` reuses them.
    const QString dir = QDir::tempPath() + "/krv-bench-decoder";
    QDir().mkpath(dir);
    std::printf("making media in %s ...\n", qPrintable(dir));
    // Flushed so the message shows before the slow encoding starts.
    std::fflush(stdout);
    // 10 s of 1080p H.264 + AAC, a key frame every 2 s (-g 50), as cameras
    // and most downloads have it.
    const std::string hd =
        makeMedia(dir, "hd1080_10s.mp4",
                  {"-f",       "lavfi",   "-i",       "testsrc2=size=1920x1080:rate=25:duration=10",
                   "-f",       "lavfi",   "-i",       "sine=frequency=440:sample_rate=44100:duration=10",
                   "-c:v",     "libx264", "-preset",  "veryfast",
                   "-g",       "50",      "-pix_fmt", "yuv420p",
                   "-c:a",     "aac",     "-ac",      "2",
                   "-shortest"});
    // Four containers and codec mixes, so the batch is not one format repeated.
    const std::vector<std::string> small = {
        makeMedia(dir, "small.mp4",
                  {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
                   "sine=duration=1", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"}),
        makeMedia(dir, "small.mpg",
                  {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
                   "sine=duration=1", "-c:v", "mpeg2video", "-c:a", "mp2", "-shortest"}),
        makeMedia(dir, "small.mp3", {"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "libmp3lame"}),
        makeMedia(dir, "small.mkv",
                  {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-c:v", "mpeg4"}),
    };
    std::vector<std::string> many;
    QDir().mkpath(dir + "/many");
    // Cycles through the four sources. For example, i = 6 picks small[2], the mp3, and names it
    // file006.mp3.
    for (int i = 0; i < 200; ++i) {
        const std::string& src = small[i % small.size()];
        // Pads the number to three digits with zeros: 7 becomes "007". The suffix is kept from the
        // source.
        const QString copy = dir + QStringLiteral("/many/file%1.%2")
                                       .arg(i, 3, 10, QLatin1Char('0'))
                                       .arg(QFileInfo(QString::fromStdString(src)).suffix());
        // Copies already present from an earlier run are left as they are.
        if (!QFileInfo::exists(copy))
            QFile::copy(QString::fromStdString(src), copy);
        many.push_back(copy.toStdString());
    }

    // One decoder serves every test; each probe opens a new source on the same object.
    TFFDecoder decoder;

    // 1. One file: open + stream facts vs one ffprobe process (20 each per round).
    {
        // Each round runs 20 probes per side, and `print` divides by 20.
        constexpr int Reps = 20;
        Pair p;
        for (int r = 0; r < Rounds; ++r)
            p.round(
                r,
                [&] {
                    for (int i = 0; i < Reps; ++i)
                        probeInProcess(decoder, hd);
                },
                [&] {
                    for (int i = 0; i < Reps; ++i)
                        probeProcess(hd);
                });
        // Per-probe figures; the target printed is 0.15x.
        p.print("probe of a 1080p H.264/AAC mp4, per probe", "openSource + stream facts",
                "ffprobe -show_format -show_streams", Reps, 0.15);
    }

    // 2. 200 small files (mp4, mpg, mp3, mkv) one after another.
    {
        Pair p;
        // Five rounds here, not `Rounds`, since each round is 200 probes per side.
        for (int r = 0; r < 5; ++r)
            p.round(
                r,
                [&] {
                    for (const std::string& f : many)
                        probeInProcess(decoder, f);
                },
                [&] {
                    for (const std::string& f : many)
                        probeProcess(f);
                });
        // `perItem` is 1, so the figures are for the whole batch of 200.
        p.print("200 small files, whole batch", "openSource + stream facts x200", "ffprobe x200", 1, 0.05);
    }

    // 3. Preview at 50 random positions of the 1080p clip.
    {
        // A fixed seed gives the same 50 positions on every run.
        std::mt19937 rng(20240611);
        // Opening hd here gives its duration and leaves hd as the source the seeks below work on.
        probeInProcess(decoder, hd);
        // The ffmpeg side divides positions by 1e6 to get seconds for -ss, so duration is taken as
        // microseconds.
        const qint64 duration = decoder.fileInfo().duration;
        // Both bounds are inclusive, so positions run from 0 to duration − 1.
        std::uniform_int_distribution<qint64> pick(0, duration - 1);
        // The same positions serve both contenders in every round.
        std::vector<qint64> positions(50);
        for (qint64& t : positions)
            t = pick(rng);
        const std::string bmp = (dir + "/preview.bmp").toStdString();
        int pictures = 0;
        QImage img;
        Pair p;
        for (int r = 0; r < 5; ++r)
            p.round(
                r,
                [&] {
                    // Reset each round, so after the loop `pictures` holds only the last
                    // in-process round's count.
                    pictures = 0;
                    for (const qint64 t : positions)
                        if (decoder.seekTo(t, TFFDecoder::SeekBackward) && decoder.decodeNextFrame() &&
                            decoder.frameToBitmap(img))
                            ++pictures;
                },
                [&] {
                    for (const qint64 t : positions) {
                        char ss[32];
                        // For example, t = 3500000 becomes "3.500000".
                        std::snprintf(ss, sizeof ss, "%.6f", t / 1e6);
                        // With -y each run overwrites the same BMP, writing one video frame.
                        if (!run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-ss", ss, "-i", hd, "-frames:v",
                                  "1", bmp})) {
                            std::fprintf(stderr, "ffmpeg failed at %s\n", ss);
                            std::exit(1);
                        }
                    }
                });
        // Checked after timing: the last round must give 50 pictures, and the last picture must be
        // 1920x1080. Otherwise the program exits 1 without printing test 3.
        if (pictures != 50 || img.width() != 1920 || img.height() != 1080) {
            std::fprintf(stderr, "preview gave %d pictures of %dx%d\n", pictures, img.width(), img.height());
            return 1;
        }
        // Divided by 50 for a per-position cost.
        p.print("preview of a 1080p H.264 clip (key frame every 2 s), per position",
                "seekTo + decodeNextFrame + frameToBitmap", "ffmpeg -ss T -i f -frames:v 1 x.bmp", 50, 0.1);
    }
    return 0;
}
