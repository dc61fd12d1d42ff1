#include "workspaces/video_to_images/compositeplan.h"

#include <algorithm>

CompositePlan::CompositePlan(int columns, int lines, int expectedFrames)
    : columns_(std::max(1, columns)), lines_(std::max(1, lines)), expected_(std::max(0, expectedFrames)) {}

CompositeOutcome CompositePlan::advance(bool missing) {
    CompositeOutcome out;
    if (done())
        return out;
    if (q_ % cells() != 0 && q_ != expected_) {
        ++j_;
    } else {
        out.gridComplete = true;
        out.gridNumber = ++c_;
        // A grid of one cell whose only frame is missing uses up its number.
        out.save = !(j_ == 1 && missing);
        j_ = 1;
    }
    ++q_;
    return out;
}

int CompositePlan::progress(int q, int expectedFrames) {
    if (expectedFrames <= 0)
        return 100;
    // Trunc(100 (q + 2N) / 3N) in integers, so that q = N gives exactly 100.
    return int(100LL * (q + 2LL * expectedFrames) / (3LL * expectedFrames));
}
