/*
 * Turns the decoder's facts about one file into the four display strings of a batch list row:
 * batchCells calls the two size formatters, then picks the time and format text by whether the
 * duration is positive.
 */
#include "workspaces/batch/batchcells.h"

#include "common/numbers.h"
#include "common/timetext.h"

QString frameSizeCell(int width, int height) {
    return QString::number(width) + " x " + QString::number(height);
}

QString fileSizeCell(qint64 bytes) {
    // Hundredths of a megabyte, counted as the list always has: kilobytes,
    // then by 10.24 (a hundredth of 1024).
    const qint64 hundredths = roundHalfEven(double(bytes) / 1024.0 / 10.24);
    // 2621440 bytes give 2560 kilobytes and 250 hundredths, so 2.5 and the cell "2.5MB".
    return shortestDecimal(double(hundredths) / 100.0) + "MB";
}

BatchCells batchCells(const BatchRowFacts& facts) {
    BatchCells cells;
    cells.frameSize = frameSizeCell(facts.width, facts.height);
    cells.fileSize = fileSizeCell(facts.fileSize);
    // A zero or negative duration hides both codec names, even when the decoder named one.
    if (facts.duration > 0) {
        cells.time = formatTimeUs(facts.duration);
        cells.format = facts.videoCodec.isEmpty() ? facts.audioCodec : facts.videoCodec;
    } else {
        cells.time = QStringLiteral("N/A");
        cells.format = QStringLiteral("N/A");
    }
    return cells;
}
