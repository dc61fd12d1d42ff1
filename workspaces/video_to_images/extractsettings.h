#pragma once
// Everything a frame extraction is made from, read from the video-to-images
// page's controls in one place when the job's start timer fires. Plain
// values only: the tasks, names and checks are built from this record and
// the loaded video's facts without any widget.

#include "options/filterpieces.h"
#include "options/framegeometry.h"

#include <QString>
#include <QtGlobal>

// Which frames to take.
enum class ExtractMode {
    AllFrames,    // radio_allframes
    EverySeconds, // radio_everyseconds: one every N seconds
    FrameRate,    // radio_fps: a frame rate from cb_framerate
    EveryFrames,  // radio_everyframes: one every N frames
    Total,        // radio_total: T frames spread over the range
    SceneChange,  // radio_scene: frames whose scene score is above X %
    Express,      // radio_express: K frames sought one by one
};

enum class ExtractFrameSize { Original, Custom, Crop };
enum class ImageNaming { AsVideoName, AsString };

// The range on the page's sliders and the loaded video's values that map it
// to time: B, E, M, Mend, D and F.
struct ExtractRange {
    int begin = 0;         // B, split_begin
    int beginMax = 1;      // M, maximum of split_begin
    int end = 1;           // E, split_end
    int endMax = 1;        // Mend, maximum of split_end
    qint64 duration = 0;   // D, extractDuration, microseconds
    qint64 frameCount = 0; // F, extractFrameCount
};

struct ExtractSettings {
    QString sourcePath; // label_fromvideo
    ExtractRange range;

    ExtractMode mode = ExtractMode::AllFrames;
    // The number fields as typed; the job reads them as strict decimal
    // integers (an unreadable text makes the build throw).
    QString everySeconds = QStringLiteral("1"); // edit_everyseconds, N
    QString frameRate;                          // the chosen cb_framerate item, r
    QString everyFrames = QStringLiteral("50"); // edit_everyframes, N
    QString imageAmount = QStringLiteral("10"); // edit_imageamount, T
    int sceneChange = 10;                       // se_scenechange, X percent
    QString express = QStringLiteral("10");     // edit_express, K

    // "Multiple Frames Image".
    bool tile = false; // ck_tile
    int lines = 2;     // se_lines
    int columns = 3;   // se_columns

    ExtractFrameSize frameSize = ExtractFrameSize::Original;
    QString customWidth;  // EdCustomWidth_v2i, W
    QString customHeight; // Edcustomheight_v2i, H
    bool pad = true;      // cb_pad_v2i
    CropEdges crop;       // the crop dialog's rectangle
    TransformFlags transform;

    QString imageFormat = QStringLiteral("*.JPG"); // cb_imageformats item

    ImageNaming naming = ImageNaming::AsVideoName;
    bool maxLength = false; // ck_maxlength
    int maxLengthValue = 5; // ed_maxlength, L
    QString nameString;     // edit_namestring, used as typed (not trimmed)
    bool padZero = false;   // chk_padzero

    QString outputFolder; // extractOutputFolder, the chosen folder
};
