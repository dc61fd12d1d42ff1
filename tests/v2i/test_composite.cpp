// The composite pass: which cell each frame takes, when grids are written,
// the pictures painted from real frame files, and the progress bar.
#include "workspaces/video_to_images/compositepass.h"

#include "media/imagesave.h"
#include "support/media.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <vector>

namespace {

// One expected step: the cell of the current frame, then whether advancing completes a grid; grid
// number and save flag are checked only when it does.
struct Expect {
    int column, row;
    bool complete;
    int grid;
    bool save;
};

// Frames count from 1, and frames past the end of missing count as present; after the last row the
// plan must be done, so want needs one row per frame.
void runPlan(int columns, int lines, int n, const std::vector<bool>& missing,
             const std::vector<Expect>& want) {
    CompositePlan plan(columns, lines, n);
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_FALSE(plan.done());
        EXPECT_EQ(plan.frame(), int(i + 1));
        EXPECT_EQ(plan.column(), want[i].column);
        EXPECT_EQ(plan.row(), want[i].row);
        const CompositeOutcome o = plan.advance(i < missing.size() && missing[i]);
        EXPECT_EQ(o.gridComplete, want[i].complete);
        if (o.gridComplete) {
            EXPECT_EQ(o.gridNumber, want[i].grid);
            EXPECT_EQ(o.save, want[i].save);
        }
    }
    EXPECT_TRUE(plan.done());
}

// Frame q takes column (q - 1) % 3 and row (q - 1) / 3 of a six-cell grid; frame 7 starts grid 2
// at (0, 0) and, being the last frame, completes it at once.
TEST(CompositePlan, CellsAndGrids) {
    // K = 7 on 2 lines x 3 columns.
    runPlan(3, 2, 7, {},
            {{0, 0, false, 0, false},
             {1, 0, false, 0, false},
             {2, 0, false, 0, false},
             {0, 1, false, 0, false},
             {1, 1, false, 0, false},
             {2, 1, true, 1, true},
             {0, 0, true, 2, true}});
    // One cell: every frame is its own grid; a missing one uses up its number.
    runPlan(1, 1, 3, {false, true, false},
            {{0, 0, true, 1, true}, {0, 0, true, 2, false}, {0, 0, true, 3, true}});
    // A missing frame inside a grid keeps the grid saved; a lone missing last
    // frame is not saved.
    runPlan(3, 2, 7, {false, false, true, false, false, false, true},
            {{0, 0, false, 0, false},
             {1, 0, false, 0, false},
             {2, 0, false, 0, false},
             {0, 1, false, 0, false},
             {1, 1, false, 0, false},
             {2, 1, true, 1, true},
             {0, 0, true, 2, false}});
    // With no frames the plan is done at once, and an advance completes nothing.
    CompositePlan none(3, 2, 0);
    EXPECT_TRUE(none.done());
    EXPECT_FALSE(none.advance(false).gridComplete);
}

// Each value is (200 + 100 * k / n) / 3 truncated: 1 of 7 gives 71.4, so 71; 99 of 100 gives
// 99.67, still 99.
TEST(CompositePlan, ProgressFillsTheLastThird) {
    EXPECT_EQ(CompositePlan::progress(1, 7), 71);
    EXPECT_EQ(CompositePlan::progress(7, 7), 100);
    EXPECT_EQ(CompositePlan::progress(1, 3), 77); // 77.8 truncated
    EXPECT_EQ(CompositePlan::progress(3, 6), 83); // 83.3
    EXPECT_EQ(CompositePlan::progress(99, 100), 99);
}

class CompositePassTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString root = media::tempDir();
        names.framesFolder = root + "/tmp/frames-test/";
        ASSERT_TRUE(QDir().mkpath(names.framesFolder));
        names.imageFolder = root + "/out/";
        ASSERT_TRUE(QDir().mkpath(names.imageFolder));
        // The base name holds a literal '%d' and the frames are saved under that exact text, so
        // the pass finds them only by joining names as plain strings.
        names.imageBaseName = "clip%d.avi";
        names.tmpFramePrefix = names.framesFolder + names.imageBaseName + '-';
        names.compositePrefix = names.imageFolder + names.imageBaseName + '-';
    }
    // Hue steps 47 degrees per frame, so frames 1 to 8 all differ: frame 1 is hue 47, and frame 8
    // wraps to 16.
    static QColor colourOf(int q) { return QColor::fromHsv((q * 47) % 360, 200, 220); }
    void writeFrames(const QString& ext, int n, const QList<int>& skip = {}, QSize size = {32, 18}) {
        names.ext = ext;
        for (int q = 1; q <= n; ++q) {
            if (skip.contains(q))
                continue;
            QImage frame(size, QImage::Format_RGB32);
            frame.fill(colourOf(q));
            ASSERT_TRUE(saveImageFile(frame, names.tmpFramePrefix + QString::number(q) + '.' + ext));
        }
    }
    QImage grid(int c) const {
        return readImageFile(names.compositePrefix + QString::number(c) + '.' + names.ext);
    }
    // Channels may differ by under 12, since some formats may shift colours on the round trip.
    static bool near(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
               std::abs(a.blue() - b.blue()) < 12;
    }
    std::vector<int> run(int columns, int lines, int n) {
        CompositePass pass(names, columns, lines, n);
        std::vector<int> bar;
        while (!pass.done()) {
            pass.step();
            bar.push_back(pass.progress());
        }
        return bar;
    }
    ExtractNames names;
};

// Grid 1 is 96 x 36, and frame q's cell centre is (32 * column + 16, 18 * row + 9), so frame 5 is
// at (48, 27). Grid 2 holds only frame 7, so it is 32 x 18.
TEST_F(CompositePassTest, SevenFramesOnTwoByThree) {
    writeFrames("png", 7);
    const std::vector<int> bar = run(3, 2, 7);
    ASSERT_EQ(bar.size(), 7u);
    EXPECT_EQ(bar.front(), 71);
    EXPECT_EQ(bar.back(), 100);
    const QImage first = grid(1);
    ASSERT_EQ(first.size(), QSize(96, 36));
    for (int q = 1; q <= 6; ++q)
        EXPECT_EQ(first.pixelColor(32 * ((q - 1) % 3) + 16, 18 * ((q - 1) / 3) + 9).rgb(), colourOf(q).rgb())
            << q;
    const QImage second = grid(2);
    ASSERT_EQ(second.size(), QSize(32, 18));
    EXPECT_EQ(second.pixelColor(5, 5).rgb(), colourOf(7).rgb());
    EXPECT_FALSE(QFileInfo::exists(names.compositePrefix + "3.png"));
}

// Frame 3's cell, column 2 of row 0 around (80, 9), stays background, while frame 6 below it keeps
// the grid 96 wide.
TEST_F(CompositePassTest, MissingFramesLeaveTheirCells) {
    writeFrames("png", 7, {3, 7});
    run(3, 2, 7);
    const QImage first = grid(1);
    ASSERT_EQ(first.size(), QSize(96, 36)); // frame 6 still lies in the third column
    EXPECT_EQ(first.pixelColor(80, 9).rgb(), CompositePass::background().rgb());
    EXPECT_EQ(first.pixelColor(80, 27).rgb(), colourOf(6).rgb());
    // The lone missing last frame uses up number 2: no file of that number.
    EXPECT_FALSE(QFileInfo::exists(names.compositePrefix + "2.png"));
}

// Grid 2 holds frames 7 and 8 in row 0, so it is 64 x 18 and (40, 9) lies in frame 8's cell.
TEST_F(CompositePassTest, LastGridIsTheBoundingBoxOfItsFrames) {
    writeFrames("bmp", 8);
    run(3, 2, 8);
    EXPECT_EQ(grid(1).size(), QSize(96, 36));
    const QImage last = grid(2);
    ASSERT_EQ(last.size(), QSize(64, 18));
    EXPECT_EQ(last.pixelColor(40, 9).rgb(), colourOf(8).rgb()); // nothing of the first grid
}

// Four frames on 2 x 1 give two 64 x 18 grids; grid c holds frames 2c - 1 and 2c, sampled at x 8
// and 40.
TEST_F(CompositePassTest, FormatsQtCannotReadOrWrite) {
    for (const char* ext : {"sgi", "pcx", "pam", "tga", "gif"}) {
        SCOPED_TRACE(ext);
        writeFrames(ext, 4);
        run(2, 1, 4);
        for (int c = 1; c <= 2; ++c) {
            const QImage g = grid(c);
            ASSERT_EQ(g.size(), QSize(64, 18));
            EXPECT_TRUE(near(g.pixelColor(8, 9), colourOf(2 * c - 1)));
            EXPECT_TRUE(near(g.pixelColor(40, 9), colourOf(2 * c)));
        }
    }
}

// The pass removes the folder it was given as frames folder; pointed at the output folder instead,
// it returns false and leaves it in place.
TEST_F(CompositePassTest, RemovesOnlyItsOwnFramesFolder) {
    writeFrames("png", 2);
    CompositePass pass(names, 3, 2, 2);
    EXPECT_TRUE(pass.removeFramesFolder());
    EXPECT_FALSE(QFileInfo::exists(names.framesFolder));
    ExtractNames other = names;
    other.framesFolder = names.imageFolder; // not a run's frames folder
    EXPECT_FALSE(CompositePass(other, 1, 1, 1).removeFramesFolder());
    EXPECT_TRUE(QFileInfo::exists(names.imageFolder));
}

} // namespace
