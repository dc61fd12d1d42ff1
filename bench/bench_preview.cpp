// Preview latency while a range slider is dragged.
//
// 1. A 1080p H.264 clip (2 s GOP): 100 slider changes at 60 Hz through the
//    range selection, against a bare seek + decode + frameToBitmap at the
//    same times; interleaved rounds, medians. Figures: wall and process CPU
//    time per preview (median, p95).
// 2. A 4K H.264 clip, whose previews take longer than a 60 Hz frame: the
//    same drag delivered in real time (changes that fall due while a decode
//    runs are delivered together afterwards, as queued mouse moves are).
//    The range selection (coalesced) against one decode per change. Figures:
//    decodes, the delay from each change until a preview at or past it is
//    shown, "max behind": the most decodes that finished between a change
//    falling due and its preview (2 = the decode running at the time, then
//    the one of the latest position), and whether the last position ends on
//    screen.
//
// Clips are generated once with ffmpeg into <temp>/korvanta-bench.

#include "engine/decoder.h"
#include "media/framegrab.h"
#include "media/rangemath.h"
#include "media/ui/rangeselection.h"
#include "media/videoprobe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kChanges = 100;
constexpr double kFrameMs = 1000.0 / 60;

QString clip(const QString& name, const QStringList& args) {
    const QString dir = QDir::tempPath() + "/korvanta-bench";
    QDir().mkpath(dir);
    const QString path = dir + "/" + name;
    if (QFileInfo(path).size() > 0)
        return path;
    std::printf("making %s ...\n", qPrintable(name));
    std::fflush(stdout);
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args +
                          QStringList{path + ".part.mp4"});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", p.readAllStandardError().constData());
        return {};
    }
    QFile::rename(path + ".part.mp4", path);
    return path;
}

QStringList h264Args(const char* size, int seconds, const char* bitRate) {
    // Light noise and a capped bit rate keep the pictures near camera
    // footage of that size; testsrc2 alone compresses to almost nothing.
    return {"-f",       "lavfi",
            "-i",       QString("testsrc2=size=%1:rate=25:duration=%2").arg(size).arg(seconds),
            "-vf",      "noise=alls=8:allf=t",
            "-c:v",     "libx264",
            "-preset",  "ultrafast",
            "-g",       "50",
            "-b:v",     bitRate,
            "-maxrate", bitRate,
            "-bufsize", bitRate,
            "-pix_fmt", "yuv420p"};
}

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5));
    return v[i];
}

// Slider positions of a drag from one end to the other.
std::vector<int> dragPositions(int frames) {
    std::vector<int> v;
    for (int i = 0; i < kChanges; ++i)
        v.push_back(static_cast<int>(static_cast<long long>(i + 1) * frames / kChanges));
    return v;
}

void waitUntilMs(const QElapsedTimer& clock, double ms) {
    while (clock.nsecsElapsed() / 1e6 < ms) {
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
}

struct Samples {
    std::vector<double> wall, cpu;
};

// --- 1. fast source --------------------------------------------------------

void dragThroughSelection(RangeSelection& sel, const std::vector<int>& positions, Samples& out) {
    sel.beginSlider->setValue(0);
    sel.endSlider->setValue(sel.endSlider->maximum());
    QCoreApplication::processEvents();
    bool drawn = false;
    QObject::connect(&sel, &RangeSelection::previewDrawn, &sel, [&drawn] { drawn = true; });
    QElapsedTimer clock;
    clock.start();
    for (size_t i = 0; i < positions.size(); ++i) {
        waitUntilMs(clock, i * kFrameMs);
        drawn = false;
        const double c0 = processCpuMs();
        const qint64 t0 = clock.nsecsElapsed();
        sel.beginSlider->setValue(positions[i]);
        while (!drawn)
            QCoreApplication::processEvents();
        out.wall.push_back((clock.nsecsElapsed() - t0) / 1e6);
        out.cpu.push_back(processCpuMs() - c0);
    }
    QObject::disconnect(&sel, &RangeSelection::previewDrawn, &sel, nullptr);
}

void dragBare(TFFDecoder& decoder, const std::vector<int>& positions, int max, qint64 duration,
              Samples& out) {
    QImage bitmap;
    QElapsedTimer clock;
    clock.start();
    for (size_t i = 0; i < positions.size(); ++i) {
        waitUntilMs(clock, i * kFrameMs);
        const double c0 = processCpuMs();
        const qint64 t0 = clock.nsecsElapsed();
        const GrabResult r = grabFrameAt(decoder, range::positionTime(positions[i], max, duration), bitmap);
        out.wall.push_back((clock.nsecsElapsed() - t0) / 1e6);
        out.cpu.push_back(processCpuMs() - c0);
        if (r.outcome != GrabResult::Picture)
            std::fprintf(stderr, "bare decode failed at %d\n", positions[i]);
    }
}

void fastSource(const QString& path) {
    TFFDecoder selDecoder, bareDecoder;
    const LoadResult load = loadVideo(selDecoder, path);
    if (!load.probe.ok || !bareDecoder.openSource(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return;
    }
    RangeSelection sel(selDecoder, RangeSelectionNames::cut());
    sel.resetForLoad(load.video.duration, load.video.frameCount);
    const std::vector<int> positions = dragPositions(load.video.frameCount);

    Samples preview, bare;
    const int rounds = 5;
    for (int r = 0; r < rounds; ++r) {
        Samples p, b;
        if (r % 2 == 0) {
            dragThroughSelection(sel, positions, p);
            dragBare(bareDecoder, positions, load.video.frameCount, load.video.duration, b);
        } else {
            dragBare(bareDecoder, positions, load.video.frameCount, load.video.duration, b);
            dragThroughSelection(sel, positions, p);
        }
        // Drop the first change of each round (the decoder's first seek).
        preview.wall.insert(preview.wall.end(), p.wall.begin() + 1, p.wall.end());
        preview.cpu.insert(preview.cpu.end(), p.cpu.begin() + 1, p.cpu.end());
        bare.wall.insert(bare.wall.end(), b.wall.begin() + 1, b.wall.end());
        bare.cpu.insert(bare.cpu.end(), b.cpu.begin() + 1, b.cpu.end());
    }
    std::printf("1080p H.264 (%dx%d, %d frames), %d changes at 60 Hz x %d rounds, interleaved\n",
                load.video.width, load.video.height, load.video.frameCount, kChanges, rounds);
    std::printf("  %-36s %8s %8s %8s %8s\n", "", "wall med", "wall p95", "cpu med", "cpu p95");
    const auto row = [](const char* name, const Samples& s) {
        std::printf("  %-36s %6.1fms %6.1fms %6.1fms %6.1fms\n", name, quantile(s.wall, 0.5),
                    quantile(s.wall, 0.95), quantile(s.cpu, 0.5), quantile(s.cpu, 0.95));
    };
    row("range selection (change -> drawn)", preview);
    row("bare seek + decode + frameToBitmap", bare);
    std::printf("  ratio of medians: wall %.2f, cpu %.2f\n",
                quantile(preview.wall, 0.5) / quantile(bare.wall, 0.5),
                quantile(preview.cpu, 0.5) / quantile(bare.cpu, 0.5));
}

// --- 2. slow source, real-time drag ---------------------------------------

struct DragOutcome {
    int decodes = 0;
    std::vector<double> delayMs;   // change -> preview at or past it shown
    std::vector<int> decodesUntil; // decodes finished after the change fell due, until then
    bool endsOnLast = false;
    double afterLastMs = 0; // last change -> its preview
};

// Delivers the drag on a real-time schedule. deliver(i) handles change i;
// drawnIndex() tells the newest change whose position the preview shows (-1
// none); finished holds the end times of all decodes (ms on clock).
template <class Deliver, class Drawn>
DragOutcome realTimeDrag(const QElapsedTimer& clock, Deliver deliver, Drawn drawnIndex,
                         const std::vector<double>& finished) {
    DragOutcome out;
    std::vector<double> shownAt(kChanges, -1);
    int next = 0;
    int lastSeen = -1;
    const auto observe = [&] {
        const int shown = drawnIndex();
        if (shown > lastSeen) {
            const double now = clock.nsecsElapsed() / 1e6;
            for (int i = lastSeen + 1; i <= shown; ++i)
                shownAt[i] = now;
            lastSeen = shown;
        }
    };
    while (lastSeen < kChanges - 1) {
        // Everything due by now arrives together, as queued input does after
        // the UI thread was busy.
        while (next < kChanges && clock.nsecsElapsed() / 1e6 >= next * kFrameMs) {
            deliver(next);
            ++next;
            observe();
        }
        QCoreApplication::processEvents();
        observe();
        if (next < kChanges && lastSeen >= next - 1)
            QThread::usleep(200);
        if (clock.elapsed() > 120000)
            break;
    }
    out.decodes = static_cast<int>(finished.size());
    for (int i = 0; i < kChanges; ++i) {
        out.delayMs.push_back(shownAt[i] - i * kFrameMs);
        out.decodesUntil.push_back(
            static_cast<int>(std::count_if(finished.begin(), finished.end(),
                                           [&](double f) { return f > i * kFrameMs && f <= shownAt[i]; })));
    }
    out.endsOnLast = lastSeen == kChanges - 1;
    out.afterLastMs = out.delayMs.back();
    return out;
}

void slowSource(const QString& path) {
    TFFDecoder selDecoder, bareDecoder;
    const LoadResult load = loadVideo(selDecoder, path);
    if (!load.probe.ok || !bareDecoder.openSource(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return;
    }
    const int F = load.video.frameCount;
    const qint64 D = load.video.duration;
    const std::vector<int> positions = dragPositions(F);
    RangeSelection sel(selDecoder, RangeSelectionNames::cut());
    sel.resetForLoad(D, F);

    const auto coalesced = [&] {
        sel.beginSlider->setValue(0);
        sel.endSlider->setValue(F);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        int shown = -1;
        std::vector<double> finished;
        QElapsedTimer clock;
        std::vector<qint64> times;
        for (int p : positions)
            times.push_back(range::positionTime(p, F, D));
        int delivered = -1;
        QObject::connect(&sel, &RangeSelection::previewDrawn, &sel, [&](qint64 t) {
            finished.push_back(clock.nsecsElapsed() / 1e6);
            // The newest delivered change with this time.
            for (int i = delivered; i >= 0; --i)
                if (times[i] == t) {
                    shown = std::max(shown, i);
                    break;
                }
        });
        clock.start();
        const DragOutcome o = realTimeDrag(
            clock,
            [&](int i) {
                delivered = i;
                sel.beginSlider->setValue(positions[i]);
            },
            [&] { return shown; }, finished);
        QObject::disconnect(&sel, &RangeSelection::previewDrawn, &sel, nullptr);
        return o;
    };
    const auto oneDecodePerChange = [&] {
        QImage bitmap;
        int shown = -1;
        std::vector<double> finished;
        QElapsedTimer clock;
        clock.start();
        return realTimeDrag(
            clock,
            [&](int i) {
                grabFrameAt(bareDecoder, range::positionTime(positions[i], F, D), bitmap);
                finished.push_back(clock.nsecsElapsed() / 1e6);
                shown = i;
            },
            [&] { return shown; }, finished);
    };

    // One preview decode of this source, for scale.
    Samples single;
    for (int i = 0; i < 10; ++i) {
        QImage bitmap;
        QElapsedTimer c;
        c.start();
        grabFrameAt(bareDecoder, range::positionTime(positions[i * 9], F, D), bitmap);
        single.wall.push_back(c.nsecsElapsed() / 1e6);
    }

    std::printf("\n4K H.264 (%dx%d, %d frames): one bare preview %.1f ms (median of 10)\n", load.video.width,
                load.video.height, F, quantile(single.wall, 0.5));
    std::printf("  real-time drag, %d changes at 60 Hz (%.0f ms)\n", kChanges, kChanges * kFrameMs);
    std::printf("  %-22s %7s %10s %10s %10s %12s %10s\n", "", "decodes", "delay med", "delay p95",
                "delay max", "max behind", "last shown");
    const auto row = [](const char* name, const DragOutcome& o) {
        std::printf("  %-22s %7d %8.0fms %8.0fms %8.0fms %12d %10s  (last change -> shown %.0f ms)\n", name,
                    o.decodes, quantile(o.delayMs, 0.5), quantile(o.delayMs, 0.95), quantile(o.delayMs, 1.0),
                    *std::max_element(o.decodesUntil.begin(), o.decodesUntil.end()),
                    o.endsOnLast ? "yes" : "NO", o.afterLastMs);
    };
    for (int r = 0; r < 2; ++r) {
        const DragOutcome a = (r % 2 == 0) ? coalesced() : oneDecodePerChange();
        const DragOutcome b = (r % 2 == 0) ? oneDecodePerChange() : coalesced();
        row("coalesced (selection)", r % 2 == 0 ? a : b);
        row("one decode per change", r % 2 == 0 ? b : a);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString fastClip = clip("h264_1080p_10s_g50_10M.mp4", h264Args("1920x1080", 10, "10M"));
    const QString slowClip = clip("h264_2160p_4s_g50_40M.mp4", h264Args("3840x2160", 4, "40M"));
    if (fastClip.isEmpty() || slowClip.isEmpty())
        return 1;
    fastSource(fastClip);
    slowSource(slowClip);
    return 0;
}
