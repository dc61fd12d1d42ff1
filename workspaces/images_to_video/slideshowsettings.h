#pragma once
// Everything a slideshow video is made from, read from the slideshow page's
// controls in one place when the user starts a run. Plain values only.

#include "options/filterpieces.h"

#include <QString>

struct SlideshowSettings {
    // The rate fields as typed (edit_ips, edit_fps): passed to the engine
    // as text, read as numbers only by the checks and the length rule.
    QString imagesPerSecond = QStringLiteral("0.5");
    QString framesPerSecond = QStringLiteral("25");

    // Frame size: "The First Image" (the size of the list's first picture)
    // or "Custom" with the size fields (20..10000).
    bool customSize = false;
    int width = 480;
    int height = 320;

    bool addAudio = false; // chk_mixaudio
    QString audioFile;     // edit_mixaudio
    VolumeSetting volume;  // radio_changevolume with spin_volume
    TempoSetting tempo;    // radio_changemotion with spin_motion

    bool playAfterwards = false; // ch_isopenvideofile
};
