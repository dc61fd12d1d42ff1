#pragma once
// The page side of loading a video: ask for a file, probe it with the page's
// decoder and show why a file is refused.
//
// A page's loader then needs only its own steps, for example on the Cut page:
//
//   void CutPage::loadCutVideo(const QString& path) {
//       const auto video = loadVideoOrShow(FFcut.decoder(), path);
//       if (!video)
//           return;
//       ... audio choice from video->hasAudio ...
//       cutDuration = video->duration;   // or read range->duration()
//       cutFrameCount = video->frameCount;
//       label_fromvideo_cut->setText(video->path);
//       EdCustomWidth_cut->setValue(video->width);
//       Edcustomheight_cut->setValue(video->height);
//       range->resetForLoad(video->duration, video->frameCount); // bitmap, previews, sliders
//   }
//
// and the "Load Video File ..." button: `const QString p = askVideoFile(); if (!p.isEmpty())
// loadCutVideo(p);`

#include "media/videoprobe.h"

#include <optional>

class TFFDecoder;

// probeVideo plus the facts of the file; a refusal is shown (empty caption,
// error icon) and gives nothing.
std::optional<LoadedVideo> loadVideoOrShow(TFFDecoder& decoder, const QString& path);

// The open dialog of the "Load Video File ..." buttons: file name cleared,
// filter "Video Files|" + videoInputExts. The chosen path, or "" when cancelled.
QString askVideoFile();
