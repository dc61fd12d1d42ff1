// The still frame a page's "Set Cropping Area" shows.
#include "media/ui/cropframe.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Returns a solid-colour picture. At 8x6 it is what the fake decoder hands out; at 2x2 it is the
// earlier content that a failed choice must leave alone.
QImage frameOf(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 128));
    return image;
}

// Records the decoder calls the frame choice makes.
struct FakeDecoder {
    // The decoder calls in the order they were made, so a case can compare the whole sequence.
    QStringList calls;
    bool hasPicture = true;
    bool seekTo(qint64 t, int flags) {
        calls << QString("seek %1 %2").arg(t).arg(flags);
        return true;
    }
    bool decodeNextFrame(int stream) {
        calls << QString("decode %1").arg(stream);
        return true;
    }
    bool frameToBitmap(QImage& out) {
        calls << "bitmap";
        if (!hasPicture)
            return false;
        out = frameOf(8, 6);
        return true;
    }
};

// With wholeRange, the seek goes to duration/2 rounded, e.g. 7 gives 3.5, which becomes 4, before
// one decode and one conversion. Without it, only the current picture is converted.
TEST(CropFrameChoice, MiddleOfTheWholeRangeElseTheLastDecodedPicture) {
    struct Case {
        bool wholeRange;
        qint64 duration;
        QStringList calls;
    };
    const Case cases[] = {
        {true, 10'000'000, {"seek 5000000 0", "decode -1", "bitmap"}},
        {true, 5, {"seek 2 0", "decode -1", "bitmap"}}, // 2.5 rounds to even
        {true, 7, {"seek 4 0", "decode -1", "bitmap"}},
        {false, 10'000'000, {"bitmap"}},
    };
    for (const auto& c : cases) {
        FakeDecoder dec;
        QImage frame;
        EXPECT_TRUE(chooseCropFrame(dec, c.wholeRange, c.duration, frame));
        EXPECT_EQ(dec.calls, c.calls);
        EXPECT_EQ(frame.size(), QSize(8, 6));
    }
    // When conversion fails, the result is false and the caller's image keeps its 2x2 size.
    FakeDecoder none;
    none.hasPicture = false;
    QImage kept = frameOf(2, 2);
    EXPECT_FALSE(chooseCropFrame(none, false, 0, kept));
    EXPECT_EQ(kept.size(), QSize(2, 2));
}

} // namespace
