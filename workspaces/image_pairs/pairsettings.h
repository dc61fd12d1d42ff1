#pragma once
// Everything the pairs videos are made from, read from the pairs page's
// controls in one place when a pair's task is built. Plain values only.

#include <QString>

struct PairSettings {
    // Length: "Custom" with the seconds as typed (edit_customduration), or
    // "Audio Duration", the length of each pair's sound.
    bool audioDuration = false;
    QString customDuration = QStringLiteral("10");

    // Frame size: "Original" (each image's own size) or "Custom" with the
    // size fields (20..10000).
    bool customSize = false;
    int width = 480;
    int height = 320;

    // edit_fpsbb as typed: passed to the engine as text.
    QString framesPerSecond = QStringLiteral("1");

    // The chosen cb_videoformatsb item ("*.AVI", "*.MP4", ...).
    QString videoFormat = QStringLiteral("*.AVI");

    // combo_namedfiles: outputs named after the audio ("Audio File") or the
    // image ("Image File").
    bool namedByAudio = false;

    bool openFolder = false; // ch_isopenfolderivb
};
