#pragma once
// Frame extraction over a list of videos, as pure functions of the batch
// page's settings and each video's probed facts. Every video is read whole;
// the option texts are the single page's with the batch rules
// (batchTextRules): no " -t ", " -y -q:v 0 -f image2", no " -aspect ", the
// odd padding filter, and only Express seeks.
//
// Call sequence of the page, per run:
//   start: BatchRunNames names(settings) — one per run;
//   per video: folder and base := names.take(settings, path); create the
//     folder; a composing run makes a frames folder for this video;
//     job := buildBatchExtractJob(settings, video, folder, base, frames);
//   progress: batchQueueProgress / batchExpressRunProgress /
//     batchRangeRunProgress / batchCompositeProgress;
//   after the last video: for each padding target, batchPadNames then
//     planPadZero, with batchPadProgress.

#include "common/mediafacts.h"
#include "workspaces/video_to_images/extractjob.h"
#include "workspaces/video_to_images/extractsettings.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// Job tags of this page: queuing Express tasks, running.
inline constexpr const char* batchExtractQueueJobTag = "ffvclbb-pre";
inline constexpr const char* batchExtractJobTag = "ffvclbb";
inline constexpr const char* batchPreparingCaption = "Preparing......";
inline constexpr const char* batchProcessingCaption = "Processing......";

struct BatchExtractSettings {
    ExtractMode mode = ExtractMode::AllFrames;
    QString everySeconds = QStringLiteral("1"); // edit_everyseconds2
    QString frameRate;                          // the chosen cb_framerate2 item
    QString everyFrames = QStringLiteral("50"); // edit_everyframes2
    QString imageAmount = QStringLiteral("10"); // edit_imageamount2
    int sceneChange = 10;                       // se_scenechange2
    QString express = QStringLiteral("10");     // edit_express2

    bool tile = false; // ck_tile2
    int lines = 2;     // se_lines2
    int columns = 3;   // se_columns2

    bool customSize = false; // radio_custom3 (else "Original")
    QString customWidth;     // EdCustomWidth3
    QString customHeight;    // EdCustomHeight3
    bool pad = true;         // cb_pad2
    TransformFlags transform;

    QString imageFormat = QStringLiteral("*.JPG"); // cb_imageformatsb

    ImageNaming naming = ImageNaming::AsVideoName;
    bool maxLength = false; // ck_maxlength2
    int maxLengthValue = 5; // ed_maxlength2
    QString nameString;     // edit_namestring2, as typed

    bool separateFolders = true; // ch_separate_folder
    bool padZero = false;        // chk_padzero2

    QString outputFolder; // batchOutputFolder
};

// What the probe of one listed video found.
struct BatchVideo {
    QString path;
    qint64 duration = -1;  // batchDuration, microseconds
    qint64 frameCount = 0; // batchFrameCount
    MediaFacts facts;      // width and height for the size filter
};

// The single page's record for one whole video: the range covers it all.
ExtractSettings batchExtractSettings(const BatchExtractSettings& s, const BatchVideo& video);

// Whether the program composes the grids (as composesFrames).
bool batchComposesFrames(const BatchExtractSettings& s);
// Express Total with a trimmed edit_express2 above expressMaximum.
bool batchExpressAboveLimit(const BatchExtractSettings& s);

// The base name for a video before any run-wide change: its file name with
// extension (cut to "Maximum Length"), or the name string.
QString batchBaseName(const BatchExtractSettings& s, const QString& videoPath);

// The per-video folder inside outputFolder: outputFolder/<file name>, or
// with "-folder" appended when a file (not a folder) of that name exists.
QString separateFolderFor(const QString& outputFolder, const QString& videoPath);

struct BatchVideoNames {
    QString folder; // imageFolder, with a trailing "/"
    QString base;   // imageBaseName
};

// The folders and base names of one run. Two videos of one run never share
// image names: a per-video folder already taken by an earlier video of the
// run gets "-2", "-3", ... (the first such name that is no file and not
// taken); without separate folders a base name already taken in the folder
// gets "-2", "-3", ... the same way. Folders left by earlier runs are reused.
class BatchRunNames {
public:
    BatchVideoNames take(const BatchExtractSettings& s, const QString& videoPath);

private:
    QSet<QString> folders_;
    QSet<QString> bases_;
};

// The tasks and names of one video. framesFolder is needed (and used) only
// when batchComposesFrames. Throws as buildExtractJob does.
ExtractJob buildBatchExtractJob(const BatchExtractSettings& s, const BatchVideo& video,
                                const BatchVideoNames& names, const QString& framesFolder);

// Progress positions 0..100; video is the index of the video, rows the list's
// length. Each video fills its share 1 / rows after the earlier ones.
int batchQueueProgress(int k, int taskCount, int video, int rows);
int batchExpressRunProgress(int started, int taskCount, bool composite, int video, int rows);
int batchRangeRunProgress(qint64 percentSum, int taskCount, bool composite, int video, int rows);
int batchCompositeProgress(int frame, int expectedFrames, int video, int rows);
int batchPadProgress(int file, int files, int target, int targets);

// The number of characters of the decimal text of v.
int decimalLength(qint64 v);
// Whether a probe sets a field's length limit to limit: with one row
// always, else only while the trimmed text is shorter.
bool takesLengthLimit(int rows, const QString& text, int limit);
// The frame-rate list after probing a video of rate num/den: "1".."n" when
// the list is empty or holds n items or more; nothing when it stays.
std::optional<QStringList> batchFrameRateItems(int currentCount, int frameRateNum, int frameRateDen);

struct PadTarget {
    QString folder;
    QString base;
};
// The names of one padding target's images among names (a folder's
// listing): those matching base, without those that belong to another base
// of the same run in the same folder (clip.avi-2-1.jpg is an image of
// clip.avi-2, not image "2-1" of clip.avi).
QStringList batchPadNames(const QStringList& names, const PadTarget& target, const QList<PadTarget>& all,
                          const QString& formatItem);
