// The merge's audio mix: our streaming editor against one ffmpeg run that
// does the same work (amix without normalising, resampled to 44100 Hz,
// 2 channels, 16-bit WAV), on two generated sounds of 1 and of 10 minutes
// with different rates and channel counts. Each side runs as its own child
// process, so the peak memory (maximum resident set) is that run's alone;
// it must stay flat from 1 to 10 minutes. Figures are medians of
// interleaved rounds (A, B, B, A, ...).
#include "engine/audioeditor.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int Rounds = 3;

struct Run {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;
    long peakKb = 0;
};

// Runs a program with its output thrown away and measures it.
Run run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Run r;
    if (rc != 0)
        return r;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto t1 = std::chrono::steady_clock::now();
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.wallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    r.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    r.peakKb = usage.ru_maxrss;
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Child mode: mix base and added into out with the editor.
int mixChild(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TAudioEditor editor;
    if (!editor.openFile(QString::fromLocal8Bit(argv[2])) ||
        !editor.mixFile(QString::fromLocal8Bit(argv[3])) || !editor.setFormat(44100, 2, 16) ||
        !editor.saveFile(QString::fromLocal8Bit(argv[4]))) {
        std::fprintf(stderr, "%s\n", qPrintable(editor.lastError()));
        return 1;
    }
    return editor.runToEnd() == TAudioEditor::Outcome::Saved ? 0 : 1;
}

bool makeSound(const std::string& path, const std::string& source, int seconds, const char* channels) {
    return run({"ffmpeg", "-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i",
                source + ":duration=" + std::to_string(seconds), "-ac", channels, path})
        .ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--mix")
        return mixChild(argc, argv);

    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    const std::string self = "/proc/self/exe"; // this program, in child mode
    std::printf("%-8s %12s %12s %7s %12s %12s\n", "length", "editor ms", "ffmpeg ms", "ratio", "editor peak",
                "ffmpeg peak");
    for (const int minutes : {1, 10}) {
        const std::string tag = std::to_string(minutes);
        const std::string a = d + "/a" + tag + ".flac", b = d + "/b" + tag + ".wav";
        // The first sound is the longer one: 48 kHz stereo FLAC; the second
        // 22.05 kHz mono WAV of nine tenths its length.
        if (!makeSound(a, "sine=frequency=440:sample_rate=48000", minutes * 60, "2") ||
            !makeSound(b, "sine=frequency=1000:sample_rate=22050", minutes * 54, "1")) {
            std::fprintf(stderr, "cannot make the sounds\n");
            return 1;
        }
        const std::vector<std::string> editor = {self, "--mix", a, b, d + "/editor.wav"};
        const std::vector<std::string> ffmpeg = {"ffmpeg",
                                                 "-hide_banner",
                                                 "-nostdin",
                                                 "-y",
                                                 "-i",
                                                 a,
                                                 "-i",
                                                 b,
                                                 "-filter_complex",
                                                 "amix=inputs=2:duration=longest:normalize=0",
                                                 "-ar",
                                                 "44100",
                                                 "-ac",
                                                 "2",
                                                 "-c:a",
                                                 "pcm_s16le",
                                                 d + "/ffmpeg.wav"};
        std::vector<double> ew, fw;
        long ePeak = 0, fPeak = 0;
        for (int round = 0; round < Rounds; ++round) {
            const bool editorFirst = round % 2 == 0;
            for (int k = 0; k < 2; ++k) {
                const bool isEditor = (k == 0) == editorFirst;
                const Run r = run(isEditor ? editor : ffmpeg);
                if (!r.ok) {
                    std::fprintf(stderr, "%s failed\n", isEditor ? "editor" : "ffmpeg");
                    return 1;
                }
                (isEditor ? ew : fw).push_back(r.wallMs);
                long& peak = isEditor ? ePeak : fPeak;
                peak = std::max(peak, r.peakKb);
            }
        }
        const double e = median(ew), f = median(fw);
        std::printf("%-8s %12.0f %12.0f %7.2f %9ld KB %9ld KB\n", (tag + " min").c_str(), e, f, e / f, ePeak,
                    fPeak);
    }
    std::printf("ratio: editor time / ffmpeg time (below 1: the editor is faster)\n");
    return 0;
}
