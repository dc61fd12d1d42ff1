#pragma once
// Where the composite pass puts each single frame: frames 1..N fill grids of
// columns x lines cells row by row from the top left; a grid is complete when
// its cells are full or the frames run out. Pure arithmetic, no pictures.

struct CompositeOutcome {
    bool gridComplete = false; // the canvas is flattened and cleared after this frame
    int gridNumber = 0;        // c: the number of the grid just completed
    bool save = false;         // write grid image c (false for a lone missing frame)
};

class CompositePlan {
public:
    CompositePlan(int columns, int lines, int expectedFrames);

    int columns() const { return columns_; }
    int lines() const { return lines_; }
    int cells() const { return columns_ * lines_; }
    int expectedFrames() const { return expected_; }
    bool done() const { return q_ > expected_; }
    // The frame handled next (1..N) and its cell within the grid (j from 1).
    int frame() const { return q_; }
    int cell() const { return j_; }
    int column() const { return (j_ - 1) % columns_; }
    int row() const { return (j_ - 1) / columns_; }
    int gridsDone() const { return c_; }

    // Ends frame q (missing when its file was not there) and moves to q + 1.
    CompositeOutcome advance(bool missing);

    // The bar after frame q on the single-video page: the last third,
    // Trunc(100 x (q / N / 3 + 2 / 3)).
    static int progress(int q, int expectedFrames);

private:
    int columns_;
    int lines_;
    int expected_;
    int q_ = 1;
    int j_ = 1;
    int c_ = 0;
};
