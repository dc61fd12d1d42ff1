// Frame extraction: the tasks of the extraction job run through the encoder
// against the same bare ffmpeg commands (same option texts), side by side,
// medians of interleaved rounds (wall seconds):
//   1. All Frames to JPG, one task vs the bare command, and vs a decode-only
//      pass of the same range;
//   2. Express Total K = 10 on a clip with GOP 25 and GOP 250, the encoder's
//      StartTask(3) vs a pool of the bare commands three at a time.
//
// Usage: bench_extract [rounds] [seconds] [WxH]   (default 3 60 1920x1080)

#include "engine/encoder.h"
#include "engine/ffmpegargs.h"
#include "workspaces/video_to_images/extractjob.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Searches PATH on every call and returns an empty string when ffmpeg is not found.
QString ffmpeg() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// Empty input gives 0. Even count {2,4} gives 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// 25 fps test pattern with a key frame every `gop` frames. The wait has no time limit, and success
// is judged by exit code alone.
bool makeClip(const QString& path, int seconds, const QString& size, int gop) {
    QProcess p;
    p.start(ffmpeg(), {"-v", "error", "-y", "-f", "lavfi", "-i",
                       QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size).arg(seconds), "-c:v",
                       "libx264", "-preset", "ultrafast", "-g", QString::number(gop), path});
    p.waitForFinished(-1);
    return p.exitCode() == 0;
}

// Builds the range from the frame count and duration. For example, 60 s gives 1500 frames and
// 60000000. The frame rate matches the clip.
ExtractSettings settingsFor(const QString& clip, const QString& out, qint64 duration, int frames) {
    ExtractSettings s;
    s.sourcePath = clip;
    s.range = {0, frames, frames, frames, duration, frames};
    s.outputFolder = out;
    s.frameRate = "25";
    return s;
}

// The tasks through the encoder, at most three at once.
double viaEncoder(TFFEncoder& encoder, const ExtractJob& job) {
    // The encoder is reused across rounds and modes, so earlier tasks are cleared first and only
    // this job's tasks get queued.
    encoder.ClearTasks();
    for (const ExtractTask& t : job.tasks) {
        const int i = encoder.AddTask(t.inputFile, t.input);
        encoder.SetOutput(i, t.outputFile, t.output);
    }
    QEventLoop loop;
    // The handle is kept so the handler can be removed before the next call connects its own.
    const auto c =
        QObject::connect(&encoder, &TFFEncoder::OnTerminate, &loop, [&](QObject*, const TTerminateInfo& t) {
            if (t.taskIndex < 0)
                loop.quit();
        });
    QElapsedTimer timer;
    timer.start();
    encoder.StartTask(3);
    loop.exec();
    QObject::disconnect(c);
    return timer.elapsed() / 1000.0;
}

// The same option texts as bare ffmpeg commands, a pool of three.
double bare(const ExtractJob& job) {
    QElapsedTimer timer;
    timer.start();
    std::vector<QProcess*> running;
    int next = 0;
    // Runs until every task has started and every process has finished.
    while (next < job.tasks.size() || !running.empty()) {
        // Tops the pool up to three running processes.
        while (next < job.tasks.size() && running.size() < 3) {
            const ExtractTask& t = job.tasks[next++];
            QStringList args{"-v", "error", "-nostdin"};
            // The same option texts, split into arguments, that the encoder receives.
            args << ffargs::splitOptions(t.input.options) << "-i" << t.inputFile
                 << ffargs::splitOptions(t.output.options) << t.outputFile;
            auto* p = new QProcess;
            p->start(ffmpeg(), args);
            running.push_back(p);
        }
        // Always waits on the oldest process, so a slot freed by a later one is refilled only
        // after the front one ends.
        running.front()->waitForFinished(-1);
        delete running.front();
        running.erase(running.begin());
    }
    return timer.elapsed() / 1000.0;
}

// Decodes the whole clip into the null muxer as a baseline cost with no image writing.
double decodeOnly(const QString& clip) {
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.start(ffmpeg(), {"-v", "error", "-nostdin", "-i", clip, "-f", "null", "-"});
    p.waitForFinished(-1);
    return timer.elapsed() / 1000.0;
}

// Emptied between runs so each run starts with an empty output folder.
void clean(const QString& folder) {
    QDir d(folder);
    for (const QString& f : d.entryList(QDir::Files))
        d.remove(f);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 3;
    const int seconds = argc > 2 ? atoi(argv[2]) : 60;
    const QString size = argc > 3 ? argv[3] : "1920x1080";
    QTemporaryDir dir;
    TFFEncoder encoder;
    if (!encoder.loadLibraries(QFileInfo(ffmpeg()).absolutePath())) {
        std::printf("no ffmpeg\n");
        return 1;
    }
    const QString out = dir.path() + "/out";
    QDir().mkpath(out);
    // Microseconds. For example, 60 s gives 60000000 and 60 × 25 = 1500 frames.
    const qint64 duration = qint64(seconds) * 1000000;
    const int frames = seconds * 25;
    // Express runs on both clips. All Frames runs only on the GOP 25 clip.
    for (int gop : {25, 250}) {
        const QString clip = dir.path() + QStringLiteral("/clip-gop%1.mp4").arg(gop);
        if (!makeClip(clip, seconds, size, gop)) {
            std::printf("cannot make the clip\n");
            return 1;
        }
        // Default facts: the job is built from the settings alone.
        const MediaFacts facts;
        ExtractSettings s = settingsFor(clip, out, duration, frames);
        s.mode = ExtractMode::Express;
        s.express = "10";
        const ExtractJob express = buildExtractJob(s, facts, QString());
        std::vector<double> e, b;
        for (int r = 0; r < rounds; ++r) {
            // Encoder first, then bare, in every round, with the folder emptied after each.
            e.push_back(viaEncoder(encoder, express));
            clean(out);
            b.push_back(bare(express));
            clean(out);
        }
        std::printf("Express K=10, %ds %s GOP %d: encoder %.3f s, bare pool of 3 %.3f s, ratio %.3f\n",
                    seconds, qPrintable(size), gop, median(e), median(b), median(e) / median(b));
        if (gop != 25)
            continue;
        s.mode = ExtractMode::AllFrames;
        const ExtractJob all = buildExtractJob(s, facts, QString());
        std::vector<double> ea, ba, da;
        for (int r = 0; r < rounds; ++r) {
            ea.push_back(viaEncoder(encoder, all));
            clean(out);
            ba.push_back(bare(all));
            clean(out);
            // The decode-only pass is timed in every round alongside the other two.
            da.push_back(decodeOnly(clip));
        }
        std::printf("All Frames to JPG, %ds %s: encoder %.3f s, bare %.3f s, ratio %.3f; decode only %.3f s, "
                    "ratio %.3f\n",
                    seconds, qPrintable(size), median(ea), median(ba), median(ea) / median(ba), median(da),
                    median(ea) / median(da));
    }
    return 0;
}
