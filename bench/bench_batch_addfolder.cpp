// Adding a folder of 200 clips to the batch list: the whole command through
// the page (list view shown, each row probed and drawn), the list model
// alone, and the bare in-process probes of the same files as the floor.
// Each figure is the median of interleaved rounds; CPU time is this
// process's (nothing here starts a process). The longest time between two
// turns of the event loop tells how long the window went without answering.
#include "common/ui/jobrunner.h"
#include "common/uiservices.h"
#include "engine/decoder.h"
#include "engine/encoder.h"
#include "workspaces/batch/batchlist.h"
#include "workspaces/batch/ui/batchpage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

// Number of copies in the folder, and the divisor for the per-file column.
constexpr int Files = 200;
// Five rounds give each variant five samples, so median takes the third value after sorting.
constexpr int Rounds = 5;

// Answers the folder picker with one folder; everything else is declined.
class FolderAnswer final : public UiServices {
public:
    QString folder;
    // Printed rather than shown, so a dialog the page did not expect appears in the bench's output
    // instead of blocking it.
    void message(const QString& text, const QString&, MsgIcon) override {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
    }
    bool confirm(const QString&, const QString&, MsgIcon) override { return false; }
    QStringList openFiles(const OpenFileRequest&) override { return {}; }
    QString saveFile(const SaveFileRequest&) override { return {}; }
    // Always hands back the folder set in main and reports success, which is how the page's folder
    // command gets its folder without a dialog.
    bool pickFolder(const QString&, const QString&, QString& out) override {
        out = folder;
        return true;
    }
    bool openUrl(const QUrl&) override { return false; }
};

struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
};

// User plus system time of the whole process in milliseconds: 1 s and 250000 µs give 1000 + 250 =
// 1250. Time spent by any thread of this process counts.
double cpuMsNow() {
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    return (self.ru_utime.tv_sec + self.ru_stime.tv_sec) * 1e3 +
           (self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e3;
}

// Wall time comes from the monotonic steady clock, CPU time from the difference of two cpuMsNow
// readings around the same call.
Cost measure(const std::function<void()>& work) {
    const double cpu0 = cpuMsNow();
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const auto t1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(), cpuMsNow() - cpu0};
}

// An odd count takes the middle value; an even count averages the two middle ones, e.g. {3, 5, 8,
// 10} gives 6.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One clip of 2 s, 320 x 240, H.264 and AAC, copied under Files names.
bool makeFolder(const QString& dir) {
    // The source clip sits beside clips/, so the folder the page reads holds only the copies.
    const QString clip = dir + "/source.bin";
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner",
                            "-loglevel",
                            "error",
                            "-nostdin",
                            "-y",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc2=size=320x240:rate=25:duration=2",
                            "-f",
                            "lavfi",
                            "-i",
                            "sine=frequency=440:sample_rate=44100:duration=2",
                            "-c:v",
                            "libx264",
                            "-preset",
                            "ultrafast",
                            "-pix_fmt",
                            "yuv420p",
                            "-c:a",
                            "aac",
                            "-shortest",
                            "-f",
                            "mp4",
                            clip});
    // Also taken when ffmpeg cannot start at all; the 60 s limit caps a stalled encode.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return false;
    QDir().mkpath(dir + "/clips");
    for (int i = 0; i < Files; ++i) {
        // Names run clip000.mp4 to clip199.mp4: width 3, base 10, zero fill.
        if (!QFile::copy(clip, dir + QString("/clips/clip%1.mp4").arg(i, 3, 10, QChar('0'))))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen unless a platform is already chosen, so the page can be shown without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    // The temporary folder and every clip in it are removed when tmp goes out of scope at the end
    // of main.
    if (!tmp.isValid() || !makeFolder(tmp.path())) {
        std::fprintf(stderr, "cannot make the clips\n");
        return 1;
    }
    const QString folder = tmp.path() + "/clips";
    FolderAnswer answers;
    answers.folder = folder;
    // From here the page's dialogs go to answers; it is unset again before answers is destroyed.
    setUi(&answers);

    TFFEncoder encoder;
    // The libraries are looked up in the folder that holds the ffmpeg found on PATH.
    encoder.loadLibraries(QFileInfo(QStandardPaths::findExecutable("ffmpeg")).absolutePath());
    JobState state;
    JobRunner runner(state);
    SharedValues shared;
    BatchPage page(PageContext{{&encoder}, &runner, &shared});
    page.resize(830, 644);
    page.show();
    // Lets the first show and layout finish before any timing starts.
    QApplication::processEvents();

    // The longest time the window goes without handling events: a zero
    // timer fires at every turn of the event loop.
    QElapsedTimer sinceTurn;
    double longestGapMs = 0;
    QTimer turns;
    turns.setInterval(0);
    // Each timeout measures the time since the previous one; turns at 0, 2 and 47 ms give a gap of
    // 45 ms. The longest gap in one measured add is how long the window could not answer.
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (sinceTurn.isValid())
            longestGapMs = std::max(longestGapMs, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
    });

    std::vector<double> pageWall, pageCpu, listWall, listCpu, probeWall, probeCpu, gaps;
    int pageRows = 0;
    int listRows = 0;
    for (int round = 0; round < Rounds; ++round) {
        // Alternate the order so that no variant always runs on a warm cache.
        const bool pageFirst = round % 2 == 0;
        auto runPage = [&] {
            // Called before the gap tracker is reset, so its cost falls outside both the timing
            // and the gap.
            page.SpeedButton2Click();
            QApplication::processEvents();
            // Invalidated so the first timeout only starts the clock and the time before
            // turns.start() is not counted.
            sinceTurn.invalidate();
            longestGapMs = 0;
            turns.start();
            const Cost c = measure([&] {
                QEventLoop done;
                // Connected before the add starts; if the add is already over when
                // SpeedButton4Click returns, adding() is false and exec is skipped, so a finish
                // inside the call cannot leave the loop waiting.
                QObject::connect(page.list(), &BatchList::addingFinished, &done, &QEventLoop::quit);
                page.SpeedButton4Click();
                if (page.list()->adding())
                    done.exec();
            });
            turns.stop();
            // The count from the last round is what the summary prints.
            pageRows = page.list()->count();
            pageWall.push_back(c.wallMs);
            pageCpu.push_back(c.cpuMs);
            gaps.push_back(longestGapMs);
        };
        auto runList = [&] {
            // A fresh decoder and list each round, so no probe results carry over from the
            // previous round.
            TFFDecoder decoder;
            bool flag = false;
            BatchList list(decoder, flag);
            QString last;
            const Cost c = measure([&] {
                QEventLoop done;
                QObject::connect(&list, &BatchList::addingFinished, &done, &QEventLoop::quit);
                list.addFolder(last);
                if (list.adding())
                    done.exec();
            });
            listRows = list.count();
            listWall.push_back(c.wallMs);
            listCpu.push_back(c.cpuMs);
        };
        auto runProbe = [&] {
            TFFDecoder decoder;
            // Listing the folder stays outside the timed part; only the probes count.
            const QStringList files = BatchList::folderVideoFiles(folder);
            const Cost c = measure([&] {
                for (const QString& f : files)
                    decoder.openSource(f);
            });
            probeWall.push_back(c.wallMs);
            probeCpu.push_back(c.cpuMs);
        };
        // Rounds 0, 2 and 4 run page, list, probes; rounds 1 and 3 run them in reverse.
        if (pageFirst) {
            runPage();
            runList();
            runProbe();
        } else {
            runProbe();
            runList();
            runPage();
        }
    }
    setUi(nullptr);

    std::printf("adding a folder of %d clips (2 s, 320x240, H.264/AAC), median of %d interleaved rounds\n",
                Files, Rounds);
    std::printf("  %-34s %9s %9s %12s\n", "", "wall ms", "CPU ms", "wall ms/file");
    auto row = [](const char* name, const std::vector<double>& wall, const std::vector<double>& cpu) {
        // The last column divides the median wall time by Files: 900 ms over 200 files prints
        // 4.50.
        std::printf("  %-34s %9.1f %9.1f %12.2f\n", name, median(wall), median(cpu), median(wall) / Files);
    };
    row("page: Add Video Files from Folder", pageWall, pageCpu);
    row("list model alone", listWall, listCpu);
    row("bare probes (floor)", probeWall, probeCpu);
    std::printf("  rows added: page %d, list %d\n", pageRows, listRows);
    // Ratios of medians against the bare probes; 2.00x means the page took twice the floor.
    std::printf("  page / floor: wall %.2fx, CPU %.2fx\n", median(pageWall) / median(probeWall),
                median(pageCpu) / median(probeCpu));
    std::printf("  longest time the page went without handling window events: median %.1f ms\n",
                median(gaps));
    return 0;
}
