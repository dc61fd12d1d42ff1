#pragma once
// The composite pass: reads the single frames tmpFramePrefix + q + "." + ext
// (q = 1..N), paints them into one picture per grid and writes the grid
// images compositePrefix + c + "." + ext. One grid's canvas at most is held.
//
// A page drives it from a timer: construct it after the engine's final
// report, call step() once per tick (one frame, and the grid image when that
// frame completes one) and show progress(); check Cancel between steps. When
// done() or cancelled, removeFramesFolder() deletes this run's frames.

#include "workspaces/video_to_images/compositeplan.h"
#include "workspaces/video_to_images/extractjob.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

class CompositePass {
public:
    CompositePass(const ExtractNames& names, int columns, int lines, int expectedFrames);

    // The colour of cells no frame covers: a light button-face grey.
    static QColor background();

    bool done() const { return plan_.done(); }
    // Handles the next frame; false once all N frames were handled.
    bool step();
    // The bar position after the last step.
    int progress() const { return progress_; }

    // Grid images written, and the saves that failed (not retried).
    const QStringList& written() const { return written_; }
    const QStringList& failures() const { return failures_; }

    // Deletes the frames folder of this run and its files.
    bool removeFramesFolder() const;

private:
    void place(const QImage& frame);
    void flush(const CompositeOutcome& outcome);

    ExtractNames names_;
    CompositePlan plan_;
    QImage canvas_; // null while empty
    int usedWidth_ = 0;
    int usedHeight_ = 0;
    int progress_ = 0;
    QStringList written_;
    QStringList failures_;
};
