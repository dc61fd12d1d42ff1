#pragma once
// The save dialog of a job that writes a video made from one source video:
// which format it offers first, from the source's extension and whether the
// output starts at the source's beginning.

#include "common/extlists.h"

#include <QString>

// The preferred output extension, without its dot, as the dialog shows it:
// the source's own when it is an output format (but .AVI and .RM only from
// the beginning: a later start is written as "mpg"); "mkv" for .H264; "rm",
// later "mpg", for .RMVB; "avi", later "mpg", for anything else.
QString preferredVideoExt(const QString& sourcePath, bool atStart);

// Filter pairs and default extension over videoOutputExts with the
// preferred format first. Keeping the source's own format keeps the letter
// case of its name as the default extension (clip.MP4 gives "MP4").
SaveFilter videoSaveFilter(const QString& sourcePath, bool atStart);
