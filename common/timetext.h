#pragma once
// The time text shown on labels and passed to the engine as " -ss " and " -t ".

#include <QString>
#include <QtGlobal>

// t microseconds as "hh:mm:ss.mmm" (format "%.2d:%.2d:%.2d.%.3d"). Every
// division truncates toward zero; hours are not reduced (100 h gives
// "100:00:00.000") and milliseconds are cut, not rounded (999 gives
// "00:00:00.000"). A negative t follows the same arithmetic, so each part
// carries its own sign.
QString formatTimeUs(qint64 t);
