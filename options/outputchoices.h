#pragma once
// The output choices that most pages offer in the same way: which streams
// the output keeps, the sound's volume and tempo, the picture's frame size
// (the source's, a custom size with or without padding, or a crop area) and
// its motion. The shared output panel (options/ui/outputoptionspanel.h)
// shows them; a page copies them into its own settings record.

#include "options/filterpieces.h"
#include "options/outputeffects.h"

#include <QString>

enum class FrameSizeMode { Original, Custom, Crop };

struct OutputChoices {
    OutputKind kind = OutputKind::Video; // "To Video", "To Mute Video", "To Audio"
    VolumeSetting volume;
    TempoSetting tempo;
    FrameSizeMode frameSize = FrameSizeMode::Original;
    // The custom size fields as typed.
    QString customWidth;
    QString customHeight;
    bool proportion = true; // "Proportion"
    bool pad = true;        // "Add Padding to Fit Customize Frame Size"
    MotionSetting motion;   // "Image Motion"
};

// A custom size text as a whole number within 2..maxFrameSide; a text that
// is no number counts as 2, as the field holds it once left.
int frameSideValue(const QString& text);
