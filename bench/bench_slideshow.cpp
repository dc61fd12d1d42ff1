// The slideshow's costs side by side:
// - the copy step (guarded load, JPEG copy, two worker threads) over 1080p
//   PNGs against a one-thread loop of QImage load and save (target <= 0.6x);
// - natural order of 100 000 names by sort keys against a plain
//   case-insensitive sort (target <= 1.5x).
// Usage: bench_slideshow [pictures=200]
#include "workspaces/images_to_video/imagecopystep.h"
#include "workspaces/images_to_video/naturalorder.h"
#include "workspaces/images_to_video/slideshowjob.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Writes count frames of the ffmpeg test pattern as numbered PNGs into dir; waitForFinished(-1)
// waits with no time limit, and success needs both a finished process and exit code 0.
bool makePictures(const QString& dir, int count) {
    QProcess p;
    p.start("ffmpeg",
            {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
             "testsrc2=size=1920x1080:rate=25", "-frames:v", QString::number(count), dir + "/p%03d.png"});
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// ImageCopyStep works asynchronously, so a nested event loop runs until its finished signal; the
// time covers start to finished and is returned even when the step reports failure.
double copyStepMs(const QStringList& sources, const QString& out, int threads) {
    ImageCopyStep step;
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&step, &ImageCopyStep::finished, &loop, [&](bool good, const QString&) {
        ok = good;
        loop.quit();
    });
    QElapsedTimer t;
    t.start();
    step.start(sources, out, threads);
    loop.exec();
    if (!ok)
        std::fprintf(stderr, "copy step failed\n");
    return t.nsecsElapsed() / 1e6;
}

// The one-thread baseline uses the same output names and JPEG quality as the copy step, so both
// produce the same files.
double plainLoopMs(const QStringList& sources, const QString& out) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < sources.size(); ++i) {
        QImage img(sources[i]);
        if (img.isNull() || !img.save(slideshowCopyName(out, i), "JPG", ImageCopyStep::jpegQuality))
            std::fprintf(stderr, "plain loop failed at %d\n", i);
    }
    return t.nsecsElapsed() / 1e6;
}

// A fixed seed gives the same 100 000 names on every run; mixed stems, numbers below 100000 and
// both ".jpg" and ".PNG" exercise digit runs and case.
QStringList names(int count) {
    QRandomGenerator rng(42);
    const QStringList stems{"IMG_", "img", "Photo ", "DSC", "holiday-", "scan"};
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(stems[rng.bounded(stems.size())] + QString::number(rng.bounded(100000)) +
                   (rng.bounded(2) ? ".jpg" : ".PNG"));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so the lower bound of 2 also covers a bad
    // argument.
    const int count = argc > 1 ? std::max(2, atoi(argv[1])) : 200;

    QTemporaryDir src;
    QTemporaryDir out1;
    QTemporaryDir out2;
    std::printf("making %d 1080p PNGs...\n", count);
    if (!makePictures(src.path(), count)) {
        std::fprintf(stderr, "ffmpeg could not make the pictures\n");
        return 1;
    }
    QStringList sources;
    for (const QString& n : QDir(src.path()).entryList({"*.png"}, QDir::Files, QDir::Name))
        sources.append(src.path() + "/" + n);

    // One warm-up of each, then the measured rounds interleaved.
    plainLoopMs(sources.mid(0, 4), out1.path() + "/");
    // The copy step writes into out2 every time, so later rounds overwrite the same file names.
    copyStepMs(sources.mid(0, 4), out2.path() + "/", 2);
    const double plain = plainLoopMs(sources, out1.path() + "/");
    const double two = copyStepMs(sources, out2.path() + "/", 2);
    const double one = copyStepMs(sources, out2.path() + "/", 1);
    // Both copy step times are divided by the plain loop time; the 0.6x target applies to the
    // two-thread run.
    std::printf("copy %d pictures: QImage load+save loop %.0f ms | copy step 1 thread %.0f ms (%.2fx) | "
                "copy step 2 threads %.0f ms (%.2fx, target <= 0.6x)\n",
                count, plain, one, one / plain, two, two / plain);

    const QStringList all = names(100000);
    // Each sort gets its own copy of the same unsorted list, so both start from identical input.
    QStringList a = all;
    QElapsedTimer t;
    t.start();
    std::sort(a.begin(), a.end(),
              [](const QString& x, const QString& y) { return x.compare(y, Qt::CaseInsensitive) < 0; });
    const double plainSort = t.nsecsElapsed() / 1e6;
    QStringList b = all;
    t.restart();
    sortNaturally(b);
    const double natural = t.nsecsElapsed() / 1e6;
    std::printf(
        "sort 100000 names: case-insensitive %.0f ms | natural order by sort keys %.0f ms (%.2fx, target "
        "<= 1.5x)\n",
        plainSort, natural, natural / plainSort);
    return 0;
}
