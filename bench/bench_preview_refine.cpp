// The exact-frame refinement of a resting preview.
//
// A 1080p H.264 clip with one key frame every 250 frames (10 s at 25 fps):
// at 20 random positions the begin slider of a range selection is set and
// left to rest; the figure is the time from the slider change until the
// exact picture is drawn, less the rest period the selection waits for
// (RangeSelection::kRestMs). Against it, on the same positions, the bare
// libav loop: seek to the key frame before the position, decode forward to
// the picture whose time reaches it, convert it to a bitmap. Interleaved
// rounds; median and worst per position, and their ratio.
//
// The clip is generated once with ffmpeg into <temp>/korvanta-bench.

#include "engine/decoder.h"
#include "media/framegrab.h"
#include "media/ui/rangeselection.h"
#include "media/videoprobe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPositions = 20;
constexpr int kRounds = 3;

QString makeClip() {
    const QString dir = QDir::tempPath() + "/korvanta-bench";
    QDir().mkpath(dir);
    const QString path = dir + "/refine_1080p_gop250.mp4";
    if (QFileInfo(path).size() > 0)
        return path;
    std::printf("making %s ...\n", qPrintable(QFileInfo(path).fileName()));
    std::fflush(stdout);
    QProcess p;
    p.start("ffmpeg", {"-hide_banner",
                       "-loglevel",
                       "error",
                       "-nostdin",
                       "-y",
                       "-f",
                       "lavfi",
                       "-i",
                       "testsrc2=size=1920x1080:rate=25:duration=10",
                       "-vf",
                       "noise=alls=8:allf=t",
                       "-c:v",
                       "libx264",
                       "-preset",
                       "ultrafast",
                       "-g",
                       "250",
                       "-keyint_min",
                       "250",
                       "-sc_threshold",
                       "0",
                       "-b:v",
                       "8M",
                       "-maxrate",
                       "8M",
                       "-bufsize",
                       "8M",
                       "-pix_fmt",
                       "yuv420p",
                       path + ".part.mp4"});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", p.readAllStandardError().constData());
        return {};
    }
    QFile::rename(path + ".part.mp4", path);
    return path;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The bare loop: the key frame before t, then forward to the picture at t.
double bareExactMs(TFFDecoder& decoder, qint64 t) {
    QElapsedTimer clock;
    clock.start();
    QImage picture;
    grabFrameAt(decoder, t, picture);
    while (decoder.frameTime() < t - 20000 && decoder.decodeNextFrame(-1)) {
    }
    decoder.frameToBitmap(picture);
    return clock.nsecsElapsed() / 1e6;
}

// Through the range selection: change, rest, refinement; the rest period
// itself is not counted.
double selectionExactMs(RangeSelection& sel, int position, qint64 t, bool& exact) {
    QEventLoop loop;
    qint64 shown = -1;
    const auto done = QObject::connect(&sel, &RangeSelection::previewRefined, &loop, [&](qint64, qint64 at) {
        shown = at;
        loop.quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(30000);
    QElapsedTimer clock;
    clock.start();
    sel.beginSlider->setValue(position);
    if (sel.refinePending())
        loop.exec();
    const double ms = clock.nsecsElapsed() / 1e6 - RangeSelection::kRestMs;
    QObject::disconnect(done);
    exact = shown >= t - 20000;
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString path = makeClip();
    if (path.isEmpty())
        return 1;

    TFFDecoder pageDecoder;
    const LoadResult loaded = loadVideo(pageDecoder, path);
    if (!loaded.probe.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.probe.message));
        return 1;
    }
    RangeSelection sel(pageDecoder, RangeSelectionNames::cut());
    sel.resize(1000, 400);
    sel.show();
    sel.resetForLoad(loaded.video.duration, loaded.video.frameCount);
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    TFFDecoder bare;
    bare.openSource(path);

    // Positions away from the key frame at 0, in random order.
    QRandomGenerator random(7);
    std::vector<int> positions;
    while (int(positions.size()) < kPositions)
        positions.push_back(1 + int(random.bounded(248)));

    std::vector<double> selMedian, bareMedian;
    double selWorst = 0;
    double bareWorst = 0;
    int missed = 0;
    for (int position : positions) {
        const qint64 t = qint64(position) * 40000;
        std::vector<double> s, b;
        for (int round = 0; round < kRounds; ++round) {
            // Away first, so that each measurement starts from another place.
            bool exact = false;
            sel.beginSlider->setValue(position > 125 ? 0 : 249);
            while (sel.refinePending() || sel.previewBusy())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (round % 2 == 0) {
                s.push_back(selectionExactMs(sel, position, t, exact));
                b.push_back(bareExactMs(bare, t));
            } else {
                b.push_back(bareExactMs(bare, t));
                s.push_back(selectionExactMs(sel, position, t, exact));
            }
            if (!exact)
                ++missed;
        }
        selMedian.push_back(median(s));
        bareMedian.push_back(median(b));
        selWorst = std::max(selWorst, *std::max_element(s.begin(), s.end()));
        bareWorst = std::max(bareWorst, *std::max_element(b.begin(), b.end()));
    }

    std::printf("exact frame at %d random positions of a 1080p H.264 clip, key frame every 250 frames,\n",
                kPositions);
    std::printf("median of %d interleaved rounds per position\n", kRounds);
    std::printf("  %-40s %10s %10s\n", "", "median ms", "worst ms");
    std::printf("  %-40s %10.1f %10.1f\n", "range selection, rest to exact picture", median(selMedian),
                selWorst);
    std::printf("  %-40s %10.1f %10.1f\n", "bare seek + decode forward + bitmap", median(bareMedian),
                bareWorst);
    std::printf("  ratio (median): %.2fx   pictures not exact: %d of %d\n",
                median(selMedian) / median(bareMedian), missed, kPositions * kRounds);
    return 0;
}
