// The batch video-to-images page's two costs, side by side:
//  1. adding a folder of 200 clips to its video list (one in-process probe
//     per row, in event-loop steps) against 200 ffprobe processes;
//  2. extracting every frame of three clips one after the other through
//     the page's builder and the encoder, against the same ffmpeg commands
//     run bare, one after the other.
// Each figure is the median of a few interleaved rounds.
#include "engine/encoder.h"
#include "workspaces/video_to_images/batchextract.h"
#include "workspaces/video_to_images/batchextractlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Clips in the folder, and the row count addFolderMs expects.
constexpr int Files = 200;
constexpr int Rounds = 3;

// Takes the element at size / 2 after sorting: the middle of three rounds, the upper middle for an
// even count.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Generates a test-pattern clip of the given length in seconds, encoded with mpeg4; fails on a
// nonzero exit or after 120 s.
bool makeClip(const QString& path, int seconds) {
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                       QString("testsrc=s=160x120:r=25:d=%1").arg(seconds), "-c:v", "mpeg4", path});
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

// Times listing the folder plus adding its files until the list reports addingFinished; a short
// list is printed, not treated as a failure.
double addFolderMs(const QString& folder) {
    TFFDecoder decoder;
    bool selecting = false;
    BatchVideoList list(decoder, selecting);
    QEventLoop loop;
    QObject::connect(&list, &BatchVideoList::addingFinished, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    list.addFiles(BatchVideoList::folderVideoFiles(folder));
    loop.exec();
    if (list.count() != Files)
        std::printf("  (only %d rows)\n", list.count());
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs ffprobe on each file in turn with no time limit, so the figure is the sum of 200 process
// starts and probes.
double ffprobeMs(const QStringList& files) {
    QElapsedTimer t;
    t.start();
    for (const QString& f : files) {
        QProcess p;
        p.start("ffprobe", {"-v", "error", "-show_format", "-show_streams", f});
        p.waitForFinished(-1);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs one video's tasks on the encoder and waits for its final report.
void runOnEncoder(TFFEncoder& encoder, const ExtractJob& job) {
    // Clearing the previous video's tasks keeps this job's first task at index 0, which main reads
    // back with taskArguments(0).
    if (encoder.taskCount() > 0)
        encoder.ClearTasks();
    for (const ExtractTask& t : job.tasks) {
        const int i = encoder.AddTask(t.inputFile, t.input);
        encoder.SetOutput(i, t.outputFile, t.output);
    }
    QEventLoop loop;
    auto c = QObject::connect(&encoder, &TFFEncoder::OnTerminate, &loop,
                              [&](QObject*, const TTerminateInfo& info) {
                                  // Reports for single tasks carry an index of zero or more; only
                                  // the negative one ends the wait.
                                  if (info.taskIndex < 0)
                                      loop.quit();
                              });
    encoder.StartTask(3);
    loop.exec();
    // Removed so the lambda, which holds a reference to this loop, cannot run after the function
    // returns.
    QObject::disconnect(c);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString clip = tmp.path() + "/one.avi";
    if (!makeClip(clip, 1))
        return 1;
    const QString folder = tmp.path() + "/many";
    QDir().mkpath(folder);
    // Copies named clip000.avi to clip199.avi in many/.
    for (int i = 0; i < Files; ++i)
        QFile::copy(clip, folder + QString("/clip%1.avi").arg(i, 3, 10, QChar('0')));
    const QStringList files = BatchVideoList::folderVideoFiles(folder);

    std::vector<double> listMs, probeMs;
    // Each round measures the list and then ffprobe, so both see caches warmed by earlier rounds.
    for (int r = 0; r < Rounds; ++r) {
        listMs.push_back(addFolderMs(folder));
        probeMs.push_back(ffprobeMs(files));
    }
    const double a = median(listMs), b = median(probeMs);
    std::printf("add folder of %d clips: list %.1f ms, %d ffprobe processes %.1f ms, ratio %.3fx\n", Files, a,
                Files, b, a / b);

    TFFEncoder encoder;
    encoder.loadLibraries(QFileInfo(QStandardPaths::findExecutable("ffmpeg")).absolutePath());
    QStringList videos;
    // Three clips of 4, 6 and 8 seconds.
    for (int s : {4, 6, 8}) {
        const QString v = tmp.path() + QString("/v%1.avi").arg(s);
        if (!makeClip(v, s))
            return 1;
        videos.append(v);
    }
    BatchExtractSettings settings;
    std::vector<double> runMs, bareMs;
    for (int r = 0; r < Rounds; ++r) {
        // A new output folder per round so this round's frames do not land on an earlier round's.
        settings.outputFolder = tmp.path() + QString("/out%1").arg(r);
        BatchRunNames names;
        QList<QStringList> commands;
        // The run time covers opening the source, building the job and running it on the encoder,
        // for all three videos in sequence.
        QElapsedTimer t;
        t.start();
        for (const QString& v : videos) {
            encoder.decoder().openSource(v);
            BatchVideo video;
            video.path = v;
            video.facts = encoder.decoder().facts();
            video.duration = video.facts.duration;
            const BatchVideoNames n = names.take(settings, v);
            QDir().mkpath(n.folder);
            const ExtractJob job = buildBatchExtractJob(settings, video, n, QString());
            runOnEncoder(encoder, job);
            // Only task 0's argument list is kept; the bare pass replays these lists with ffmpeg
            // in the same order.
            commands.append(encoder.taskArguments(0));
        }
        runMs.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        for (const QStringList& args : commands) {
            QProcess p;
            p.start("ffmpeg", args);
            p.waitForFinished(-1);
        }
        bareMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // Ratio c / d: above 1 means the encoder path took longer than bare ffmpeg.
    const double c = median(runMs), d = median(bareMs);
    std::printf("all frames of 3 clips, one after the other: run %.1f ms, bare ffmpeg %.1f ms, ratio %.3fx\n",
                c, d, c / d);
    return 0;
}
