#pragma once
// The frame-extraction job as pure functions of the page's settings and the
// loaded video's facts: option texts, image names, the task list handed to
// the encoder, the expected frame count of a composed grid and the progress
// positions.
//
// Call sequence of the page:
//   start button: extractStartProblem (after its own source checks), then
//     gridSizeProblem, then the folder picker; a composing run then makes its
//     frames folder with createRunFramesFolder(tmpFolder(), &error).
//   start timer: buildExtractJob(settings, decoder facts, framesFolder); for
//     each task AddTask(inputFile, input), SetOutput(index, outputFile,
//     output); Express: expressQueueProgress(k, K) after each task; then
//     StartTask(3).
//   OnProgress: expressRunProgress or taskPercent + rangeRunProgress.
//   final report: composesFrames -> a CompositePass over job.names and
//     job.expectedFrames; otherwise the padding pass or the end message.
// Every builder throws std::invalid_argument for a number field it cannot
// read and std::domain_error for a zero divisor; the page reports both as a
// failed queuing.

#include "common/mediafacts.h"
#include "engine/records.h"
#include "options/framegeometry.h"
#include "workspaces/video_to_images/extractsettings.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// Job tags of the main window's job state: queuing Express tasks, running.
inline constexpr const char* extractQueueJobTag = "ffvcl-pre";
inline constexpr const char* extractJobTag = "ffvcl";
// Label of the progress dialog shown when the job starts.
inline constexpr const char* extractDialogCaption = "Processing......";
// Express Total takes at most this many frames.
inline constexpr int expressMaximum = 100;

// "*.JPG" -> "jpg", "*.TIFF" -> "tiff".
QString imageExtension(const QString& formatItem);

// The file name of the source (extension included), cut to the first L
// characters with "Maximum Length" when L is below its length; or the name
// string unchanged.
QString imageBaseName(const ExtractSettings& s);

// The program composes the grid images itself (every N seconds, frame rate
// or Express with "Multiple Frames Image"); the engine's tile filter makes
// them in the other modes.
bool composesFrames(const ExtractSettings& s);

// Express Total with a trimmed edit_express above expressMaximum.
bool expressAboveLimit(const ExtractSettings& s);

// How a job's texts differ on the batch page, which reads every video whole:
// the single page uses the defaults.
struct ExtractTextRules {
    // No " -ss " (Express still seeks within the whole video) and no " -t ".
    bool wholeVideo = false;
    // " -y -q:v 0 -f image2" instead of " -y -f image2 -q:v 0".
    bool qualityFirst = false;
    // Custom size: no " -aspect ", and the padding filter of
    // extractPaddedOddFilter instead of extractSizeFilter's.
    bool oddPadding = false;
};
// The rules of the batch page.
inline constexpr ExtractTextRules batchTextRules{true, true, true};

// One task, or K for Express Total.
int extractTaskCount(const ExtractSettings& s);

// " -ss " and the start of the range; Express: the middle of the k-th of K
// equal parts of the range (k from 1). With rules.wholeVideo the range is
// the whole video and only Express seeks.
QString extractInputOptions(const ExtractSettings& s, int k, const ExtractTextRules& rules = {});

// The custom size filter: ",scale=W:H" without padding; with padding W and H
// made even and the source fitted inside them by scale and pad. used gets
// the size written (W', H').
QString extractSizeFilter(const CustomSize& size, int sourceWidth, int sourceHeight,
                          FrameSize* used = nullptr);
// The batch page's custom size filter: W and H as typed; with padding the
// source is fitted by scale and padded to (W + 1):H when it is relatively
// taller, W:(H + 1) when relatively wider. used gets the size written.
QString extractPaddedOddFilter(const CustomSize& size, int sourceWidth, int sourceHeight,
                               FrameSize* used = nullptr);

// " -y -f image2 -q:v 0", the size or crop, " -t ", the rate or selection
// with " -vsync vfr", the tile filter, " -vframes 1" for Express, then
// " -vf " with the filter chain ending in the transforms.
QString extractOutputOptions(const ExtractSettings& s, const MediaFacts& facts,
                             const ExtractTextRules& rules = {});

// The selection divisor S of the total mode: Round(range frames / T), at
// least 1 so that a T above the range's frames takes every frame.
qint64 totalModeStep(const ExtractSettings& s);

// text with every '%' doubled, so that ffmpeg's numbered-image output writes
// it literally; only the program's own "%d" stays a pattern.
QString escapePatternLiteral(const QString& text);

struct ExtractNames {
    QString imageFolder;     // the output folder, with a trailing "/"
    QString imageBaseName;   // see imageBaseName
    QString ext;             // "jpg"
    QString framesFolder;    // composing runs: this run's folder of single frames
    QString tmpFramePrefix;  // framesFolder + base + "-" (literal, for reading)
    QString compositePrefix; // imageFolder + base + "-" (literal, for writing)
};
ExtractNames extractNames(const ExtractSettings& s, const QString& framesFolder);

struct ExtractTask {
    QString inputFile;
    TInputOptions input;
    QString outputFile; // a pattern ("%d", literal '%' doubled) when output.isPattern
    TOutputOptions output;
};

struct ExtractJob {
    ExtractNames names;
    QList<ExtractTask> tasks;
    bool composite = false; // a composite pass follows the tasks
    int expectedFrames = 0; // N of the composite pass (0 when none follows)
};

// The whole job. framesFolder is needed (and used) only when composesFrames.
ExtractJob buildExtractJob(const ExtractSettings& s, const MediaFacts& facts, const QString& framesFolder,
                           const ExtractTextRules& rules = {});

// N: every N seconds Round(range seconds / N) + 1; frame rate Round(r x
// range seconds) + 1; Express K; 0 for the other modes.
int expectedFrameCount(const ExtractSettings& s);

// Progress positions (0..100).
// While Express tasks are queued: Round(100 x k / K / 3).
int expressQueueProgress(int k, int taskCount);
// Express tasks running, started of taskCount marked as started:
// Round((started / taskCount x q / 3 + 1/3) x 100), q = 1 when a composite
// pass follows, else 2.
int expressRunProgress(int started, int taskCount, bool composite);
// One task's percentage: Round(current x 100 / total); 0 while total is not
// known.
int taskPercent(qint64 currentTime, qint64 totalTime);
// The other modes from the sum of the tasks' percentages: Round((2 x sum / 3)
// / taskCount) when a composite pass follows, else Round(sum / taskCount).
int rangeRunProgress(qint64 percentSum, int taskCount, bool composite);

// The size of each image written (the frame after size, crop and the
// transforms; the grid with "Multiple Frames Image").
FrameSize extractFrameSize(const ExtractSettings& s, const MediaFacts& facts,
                           const ExtractTextRules& rules = {});
FrameSize extractImageSize(const ExtractSettings& s, const MediaFacts& facts,
                           const ExtractTextRules& rules = {});

// The largest side the format can store (0: no limit of its own).
int imageSideLimit(const QString& ext);
// A grid image is refused above this many bytes of 32-bit canvas.
inline constexpr qint64 gridMemoryCap = qint64(1) << 30;

// With "Multiple Frames Image", the message that refuses a grid too large
// for its format or for gridMemoryCap; nothing when it fits or no grid is
// made.
std::optional<QString> gridSizeProblem(const ExtractSettings& s, const MediaFacts& facts,
                                       const ExtractTextRules& rules = {});

// Makes a fresh, empty folder for one run's single frames inside tmp
// (created with its parents); "" with error set when that fails.
QString createRunFramesFolder(const QString& tmp, QString* error = nullptr);
