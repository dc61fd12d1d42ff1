#pragma once
// Everything a cut is made from, read from the Cut page's controls in one
// place when the user starts a cut. Plain values only: the cut job is built
// from this record without any widget.

#include "options/filterpieces.h"
#include "options/framegeometry.h"
#include "options/outputchoices.h"
#include "workspaces/cut/cutsavefilter.h"

#include <QString>

struct CutSettings {
    QString sourcePath; // the loaded video (label_fromvideo_cut)

    // The range in frames: the begin and end sliders' values and maxima.
    int begin = 0;
    int beginMax = 100;
    int end = 100;
    int endMax = 100;

    CutOutputKind outputKind = CutOutputKind::Video;

    VolumeSetting volume;
    TempoSetting tempo;

    FrameSizeMode frameSize = FrameSizeMode::Original;
    // The custom size fields as typed; the job reads them as whole numbers.
    QString customWidth;
    QString customHeight;
    bool proportion = true;
    bool pad = true;
    // The crop area of the Cut crop dialog: left x1, top y1, right x2,
    // bottom y2 (so the crop is x2 - x1 by y2 - y1). All 0 when none.
    CropEdges crop;

    TransformFlags transform;
    MotionSetting motion;

    QString outputPath; // from the save dialog
};
