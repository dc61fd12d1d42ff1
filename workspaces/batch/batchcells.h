#pragma once
// The four information cells of a batch list row, made from what the
// decoder tells about the row's file.

#include "common/mediafacts.h"

#include <QString>
#include <QtGlobal>

// A row's cells are made from the decoder's facts of its file: width and
// height, fileSize, the container duration and the two codec names.
using BatchRowFacts = MediaFacts;

// The cells in column order "Frame Size", "File Size", "Time", "Format".
struct BatchCells {
    QString frameSize;
    QString fileSize;
    QString time;
    QString format;
    friend bool operator==(const BatchCells&, const BatchCells&) = default;
};

// "1280 x 720".
QString frameSizeCell(int width, int height);
// Megabytes with at most two decimals and no trailing zeros, then "MB":
// bytes / 1024 / 10.24 rounded half to even, divided by 100 (1048576 gives
// "1MB", 123456789 gives "117.74MB", 5000 gives "0MB").
QString fileSizeCell(qint64 bytes);
// All four cells. A duration that is unknown or zero shows "N/A" as both the
// time and the format; otherwise the time as "hh:mm:ss.mmm" and the video
// codec's name, or the sound's when the video names none.
BatchCells batchCells(const BatchRowFacts& facts);
