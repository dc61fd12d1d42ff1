/*
 * Turns the batch settings and each probed video into the single page's ExtractSettings, so the
 * shared helpers (composesFrames, expressAboveLimit, imageBaseName, buildExtractJob) serve the
 * batch page as well. The only state is BatchRunNames: its two sets remember the folders and base
 * names handed out in one run. Call take for a video before buildBatchExtractJob uses that video's
 * names. The progress functions place each stage of a video inside that video's 1/rows slice of
 * 0..100.
 */
#include "workspaces/video_to_images/batchextract.h"

#include "common/numbers.h"
#include "common/paths.h"
#include "media/videoprobe.h"
#include "workspaces/video_to_images/padzero.h"

#include <QFileInfo>

namespace {

QString fileNameOf(const QString& path) {
    return path.section('/', -1);
}

bool isFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace

ExtractSettings batchExtractSettings(const BatchExtractSettings& s, const BatchVideo& video) {
    ExtractSettings e;
    e.sourcePath = video.path;
    e.range = ExtractRange{0, 1, 1, 1, video.duration, video.frameCount};
    e.mode = s.mode;
    e.everySeconds = s.everySeconds;
    e.frameRate = s.frameRate;
    e.everyFrames = s.everyFrames;
    e.imageAmount = s.imageAmount;
    e.sceneChange = s.sceneChange;
    e.express = s.express;
    e.tile = s.tile;
    e.lines = s.lines;
    e.columns = s.columns;
    // Width and height are copied even when customSize is off; frameSize alone tells the builder
    // which one applies.
    e.frameSize = s.customSize ? ExtractFrameSize::Custom : ExtractFrameSize::Original;
    e.customWidth = s.customWidth;
    e.customHeight = s.customHeight;
    e.pad = s.pad;
    e.transform = s.transform;
    e.imageFormat = s.imageFormat;
    e.naming = s.naming;
    e.maxLength = s.maxLength;
    e.maxLengthValue = s.maxLengthValue;
    e.nameString = s.nameString;
    e.padZero = s.padZero;
    e.outputFolder = s.outputFolder;
    return e;
}

bool batchComposesFrames(const BatchExtractSettings& s) {
    // A default BatchVideo is passed, so the answer can rest only on the settings fields that
    // batchExtractSettings copies.
    return composesFrames(batchExtractSettings(s, {}));
}

bool batchExpressAboveLimit(const BatchExtractSettings& s) {
    return expressAboveLimit(batchExtractSettings(s, {}));
}

QString batchBaseName(const BatchExtractSettings& s, const QString& videoPath) {
    BatchVideo video;
    video.path = videoPath;
    return imageBaseName(batchExtractSettings(s, video));
}

QString separateFolderFor(const QString& outputFolder, const QString& videoPath) {
    const QString folder = withTrailingSlash(outputFolder) + fileNameOf(videoPath);
    // Example: outputFolder "out/" and video "/v/clip.avi" give "out/clip.avi", or
    // "out/clip.avi-folder" when a file has that name. Only '/' separates, so a path that uses
    // only backslashes comes back whole.
    return isFile(folder) ? folder + QStringLiteral("-folder") : folder;
}

BatchVideoNames BatchRunNames::take(const BatchExtractSettings& s, const QString& videoPath) {
    BatchVideoNames names;
    names.base = batchBaseName(s, videoPath);
    if (s.separateFolders) {
        const QString first = separateFolderFor(s.outputFolder, videoPath);
        QString folder = first;
        // The loop checks this run's set and existing files, not existing folders. A second
        // clip.avi in the run gets "out/clip.avi-2", or "-3" if a file named clip.avi-2 exists.
        for (int n = 2; folders_.contains(folder) || isFile(folder); ++n)
            folder = first + '-' + QString::number(n);
        folders_.insert(folder);
        names.folder = withTrailingSlash(folder);
        return names;
    }
    names.folder = withTrailingSlash(s.outputFolder);
    const QString first = names.base;
    // Only names handed out in this run count here; files already in the folder are not consulted.
    for (int n = 2; bases_.contains(names.base); ++n)
        names.base = first + '-' + QString::number(n);
    bases_.insert(names.base);
    return names;
}

ExtractJob buildBatchExtractJob(const BatchExtractSettings& s, const BatchVideo& video,
                                const BatchVideoNames& names, const QString& framesFolder) {
    ExtractSettings e = batchExtractSettings(s, video);
    // The run decided the folder and the base name; the builder takes them
    // as they are.
    e.outputFolder = names.folder;
    e.naming = ImageNaming::AsString;
    e.nameString = names.base;
    return buildExtractJob(e, video.facts, framesFolder, batchTextRules);
}

int batchQueueProgress(int k, int taskCount, int video, int rows) {
    // Queuing fills the first third of the slice. Example: k 2 of 4 tasks, video 1, rows 4: (0.5/3
    // + 1)/4*100 = 29.17, giving 29.
    return int(roundHalfEven((double(k) / taskCount / 3.0 + video) / rows * 100.0));
}

int batchExpressRunProgress(int started, int taskCount, bool composite, int video, int rows) {
    // The run starts after the queuing third. q = 2 stretches it to the slice's end; q = 1 leaves
    // the last third to batchCompositeProgress. Example: 3 of 6 started, not composite, video 0,
    // rows 2: (0.5*2/3 + 1/3)/2*100 = 33.33, giving 33.
    const double q = composite ? 1 : 2;
    return int(roundHalfEven(((double(started) / taskCount * q / 3.0 + 1.0 / 3.0) + video) / rows * 100.0));
}

int batchRangeRunProgress(qint64 percentSum, int taskCount, bool composite, int video, int rows) {
    // percentSum / taskCount is the tasks' average percent, and dividing by rows scales it to this
    // slice, which here has no queuing third. Example: sum 150 over 3 tasks, rows 2, video 1: 25 +
    // 50 = 75, or 16.67 + 50 = 67 when composite.
    const double share = double(percentSum) / taskCount / rows;
    const double before = double(video) / rows * 100.0;
    return int(roundHalfEven(composite ? share * 2.0 / 3.0 + before : share + before));
}

int batchCompositeProgress(int frame, int expectedFrames, int video, int rows) {
    // Composing fills the last third. Example: frame 5 of 10, video 0, rows 1: (0.5/3 + 2/3)*100 =
    // 83.33, giving 83.
    return int(roundHalfEven(100.0 * ((double(frame) / expectedFrames / 3.0 + 2.0 / 3.0 + video) / rows)));
}

int batchPadProgress(int file, int files, int target, int targets) {
    // Example: file 1 of 4, target 0 of 2: 0.25/2*100 = 12.5, which rounds half to even as 12.
    return int(roundHalfEven((double(file) / files + target) / targets * 100.0));
}

int decimalLength(qint64 v) {
    // A negative value counts its minus sign: -42 gives 3.
    return int(QString::number(v).size());
}

bool takesLengthLimit(int rows, const QString& text, int limit) {
    return rows == 1 || text.trimmed().size() < limit;
}

std::optional<QStringList> batchFrameRateItems(int currentCount, int frameRateNum, int frameRateDen) {
    const QStringList items = frameRateChoices(frameRateNum, frameRateDen);
    if (currentCount == 0 || currentCount >= items.size())
        return items;
    return std::nullopt;
}

QStringList batchPadNames(const QStringList& names, const PadTarget& target, const QList<PadTarget>& all,
                          const QString& formatItem) {
    const QString ext = imageExtension(formatItem);
    QStringList others;
    // Only bases in the same folder that extend this base with '-' are collected. A name that
    // matches any of them is dropped even though it also matches target.base.
    for (const PadTarget& t : all)
        if (t.folder == target.folder && t.base != target.base && t.base.startsWith(target.base + '-'))
            others.append(t.base);
    QStringList out;
    for (const QString& name : names) {
        if (!matchesImageName(name, target.base, ext))
            continue;
        bool other = false;
        for (const QString& base : others)
            other = other || matchesImageName(name, base, ext);
        if (!other)
            out.append(name);
    }
    return out;
}
