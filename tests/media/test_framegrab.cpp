// Seeking with fallbacks and taking one preview picture, over a scripted
// decoder (the order of seek modes and the failure paths) and a real one.
#include "engine/decoder.h"
#include "media/framegrab.h"
#include "support/media.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace {

// How a scripted decoder answers.
struct Script {
    // The seek flag values for which seekTo returns true; any other value makes it return false.
    std::vector<int> acceptedModes;
    bool throwOnSeek;
    // What decodeNextFrame returns when it does not throw.
    bool picture;
    bool throwOnDecode;
    // Whether frameToBitmap fills the image, with red at 8x6, or returns false.
    bool converts;
};

// Answers seekTo from a set of accepted modes and records every attempt.
struct ScriptedDecoder : Script {
    explicit ScriptedDecoder(const Script& s) : Script(s) {}
    // Every flags value passed to seekTo, in call order and with repeats, so a row can show the
    // full fallback sequence.
    std::vector<int> tried;
    // Counts calls to decodeNextFrame, showing whether a row got past the seek.
    int decodes = 0;

    // The attempt is recorded before any throw, so a seek that raises still shows up in tried.
    bool seekTo(qint64, int flags) {
        tried.push_back(flags);
        if (throwOnSeek)
            throw EEngineError("seek exploded");
        for (int m : acceptedModes)
            if (m == flags)
                return true;
        return false;
    }
    bool decodeNextFrame(int streamIndex) {
        EXPECT_EQ(streamIndex, -1); // the default video stream
        ++decodes;
        if (throwOnDecode)
            throw EEngineError("decode exploded");
        return picture;
    }
    bool frameToBitmap(QImage& out) {
        if (!converts)
            return false;
        out = QImage(8, 6, QImage::Format_RGB32);
        out.fill(Qt::red);
        return true;
    }
    // A fixed text. The expected failure messages contain this text and not the exception's own
    // text, so they come from lastError.
    QString lastError() const { return "Invalid data found when processing input"; }
};

// The order is 1, 5, 0, 4, then a second pass of 0, 1, 4. Mode 2 is never passed, so a decoder
// that accepts only 2 fails after all seven tries.
TEST(SeekWithFallback, TriesTheModesInOrderUntilOneSucceeds) {
    const struct {
        std::vector<int> accepted;
        std::vector<int> tried;
        bool ok;
    } rows[] = {
        {{1}, {1}, true},
        {{5}, {1, 5}, true},
        {{0}, {1, 5, 0}, true},
        {{4}, {1, 5, 0, 4}, true},
        {{2}, {1, 5, 0, 4, 0, 1, 4}, false}, // byte seeking is never asked for
        {{}, {1, 5, 0, 4, 0, 1, 4}, false},
    };
    for (const auto& r : rows) {
        // In order: the accepted modes, a seek that does not throw, a decode that yields a picture
        // and does not throw, and a successful conversion.
        ScriptedDecoder d({r.accepted, false, true, false, true});
        EXPECT_EQ(seekWithFallback(d, 1'000'000), r.ok);
        EXPECT_EQ(d.tried, r.tried);
    }
}

TEST(GrabFrameAt, OutcomesAndTheBitmap) {
    QImage old(4, 4, QImage::Format_RGB32);
    old.fill(Qt::blue);
    const struct {
        const char* what;
        Script script;
        GrabResult::Outcome outcome;
        QString message;
        // Zero decodes means decoding was never reached because the seek failed or threw.
        int decodes;
    } rows[] = {
        // accepted seek modes, seek raises, picture, decode raises, converts
        {"picture", {{1}, false, true, false, true}, GrabResult::Picture, "", 1},
        {"no seek mode works: nothing decoded", {{}, false, true, false, true}, GrabResult::NoSeek, "", 0},
        {"no picture after the seek", {{1}, false, false, false, true}, GrabResult::NoPicture, "", 1},
        {"conversion fails", {{1}, false, true, false, false}, GrabResult::NoPicture, "", 1},
        {"decode raises",
         {{1}, false, true, true, true},
         GrabResult::Failed,
         "Read frame failed: Invalid data found when processing input",
         1},
        {"seek raises",
         {{1}, true, true, false, true},
         GrabResult::Failed,
         "Read frame failed: Invalid data found when processing input",
         0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ScriptedDecoder decoder(r.script);
        // Each row starts from a copy of the blue 4x4 picture, so a failure that touches the
        // bitmap would show.
        QImage bitmap = old;
        const GrabResult g = grabFrameAt(decoder, 500'000, bitmap);
        EXPECT_EQ(g.outcome, r.outcome);
        EXPECT_EQ(g.message, r.message);
        EXPECT_EQ(decoder.decodes, r.decodes);
        if (r.outcome == GrabResult::Picture) {
            EXPECT_EQ(bitmap.size(), QSize(8, 6));
            EXPECT_EQ(bitmap.pixel(0, 0), QColor(Qt::red).rgb());
        } else {
            EXPECT_EQ(bitmap, old) << "the bitmap keeps its picture";
        }
    }
}

TEST(GrabFrameAt, RealClipGivesAPictureAtDisplaySize) {
    TFFDecoder decoder;
    ASSERT_TRUE(decoder.openSource(media::h264Aac10s()));
    // Positions at the start, the middle and just before the end of the clip each give a picture
    // at the clip's 160x120 size.
    for (qint64 t : {qint64(0), qint64(4'000'000), qint64(9'960'000)}) {
        QImage bitmap;
        const GrabResult g = grabFrameAt(decoder, t, bitmap);
        ASSERT_EQ(g.outcome, GrabResult::Picture) << t << " " << decoder.lastError().toStdString();
        EXPECT_EQ(bitmap.size(), QSize(160, 120));
    }
    // Nothing open: every seek fails quietly and the bitmap stays empty.
    TFFDecoder empty;
    QImage bitmap;
    // With no source open, no seek mode succeeds, so nothing is decoded and the result is NoSeek
    // rather than Failed.
    EXPECT_EQ(grabFrameAt(empty, 0, bitmap).outcome, GrabResult::NoSeek);
    EXPECT_TRUE(bitmap.isNull());
}

} // namespace
