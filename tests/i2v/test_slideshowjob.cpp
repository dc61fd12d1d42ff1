// The slideshow job's pure pieces: start checks in order, the working file
// names, the save dialog, and the output option texts.

#include "workspaces/images_to_video/slideshowjob.h"

#include "options/codecoptions.h"
#include "support/media.h"

#include <QFile>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Sets only the two rates, kept as typed text; every other setting keeps its default.
SlideshowSettings rates(const char* ips, const char* fps) {
    SlideshowSettings s;
    s.imagesPerSecond = ips;
    s.framesPerSecond = fps;
    return s;
}

} // namespace

TEST(SlideshowJob, StartChecksInOrder) {
    const QString sound = media::audioOnlyMp3();
    struct Case {
        const char* what;
        SlideshowSettings settings;
        int images;
        QString message;
    };
    // Audio is on, but the file path is left at its default, which the case table calls empty.
    SlideshowSettings audioMissing = rates("0.5", "25");
    audioMissing.addAudio = true;
    // The same settings with a real sound file, so the audio check passes.
    SlideshowSettings audioPresent = audioMissing;
    audioPresent.audioFile = sound;
    // Audio is off, so the missing file must not be checked.
    SlideshowSettings audioOff = rates("0.5", "25");
    audioOff.audioFile = "/no/such/file.mp3";
    // Fails both the rate check (30 > 25) and the audio check, which exposes the order in which
    // checks run.
    SlideshowSettings bothWrong = rates("30", "25");
    bothWrong.addAudio = true;
    const QString tooFew = "Please add at least two image files!";
    const QString rateMsg = "<Image Per Sec.> value should less than <Frame Per Sec.> value";
    const QString audioMsg = "The audio file is not existed!";
    // Checks run in order: image count, then rates, then audio, and the first failure's message is
    // returned. An empty message means the run may start. "rates as numbers" catches text
    // comparison, where "9" would sort after "10.5".
    const Case cases[] = {
        {"one image", rates("0.5", "25"), 1, tooFew},
        {"one image, rates wrong too", bothWrong, 1, tooFew},
        {"two images", rates("0.5", "25"), 2, ""},
        {"equal rates pass", rates("25", "25"), 2, ""},
        {"more images than frames", rates("30", "25"), 2, rateMsg},
        {"rates wrong before audio", bothWrong, 2, rateMsg},
        {"rates as numbers", rates("9", "10.5"), 2, ""},
        {"audio on, empty path", audioMissing, 2, audioMsg},
        {"audio on, file present", audioPresent, 2, ""},
        {"audio off ignores the path", audioOff, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(slideshowStartCheck(c.settings, c.images), c.message);
    }
}

TEST(SlideshowJob, WorkingFilesAndSaveDialog) {
    // A copy name is the folder plus "from", the index without padding, and ".jpg", so index 12
    // gives from12.jpg.
    EXPECT_EQ(slideshowCopyName("/w/tmp/", 0), "/w/tmp/from0.jpg");
    EXPECT_EQ(slideshowCopyName("/w/tmp/", 12), "/w/tmp/from12.jpg");
    // The %d pattern matches the copy names, so ffmpeg can read them as one numbered sequence.
    EXPECT_EQ(slideshowPattern("/w/tmp/"), "/w/tmp/from%d.jpg");
    const SaveFileRequest r = slideshowSaveRequest();
    // The filter lists uppercase and lowercase patterns joined by |. AVI comes first, MTS last,
    // and each pattern appears once.
    EXPECT_TRUE(r.filter.startsWith("*.AVI|*.avi|*.MPG|*.mpg|")) << r.filter.toStdString();
    EXPECT_TRUE(r.filter.endsWith("*.MTS|*.mts|"));
    EXPECT_EQ(r.filter.count("*.AVI|"), 1);
    EXPECT_EQ(r.defaultExt, "avi");
    EXPECT_EQ(r.title, "");
    EXPECT_EQ(r.fileName, "");
    // The rate goes into the input options exactly as typed, leading zero included.
    EXPECT_EQ(slideshowInputOptions(rates("00.5", "25")), " -framerate 00.5");
}

TEST(SlideshowJob, LengthIsImagesOverRateRoundedHalfToEvenAtLeastOne) {
    struct Case {
        int images;
        const char* ips;
        const char* piece;
    } cases[] = {
        {2, "0.5", " -t 4"}, {3, "2", " -t 2"}, {5, "2", " -t 2"},    {7, "2", " -t 4"},
        {2, "5", " -t 1"},   {1, "1", " -t 1"}, {3, "00.5", " -t 6"}, {10, "3", " -t 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.images) + "@" + c.ips);
        EXPECT_EQ(slideshowLengthPiece(c.ips, c.images), c.piece);
    }
    // A zero rate or a rate that is not a number throws rather than returning a piece.
    EXPECT_THROW(slideshowLengthPiece("0", 3), std::invalid_argument);
    EXPECT_THROW(slideshowLengthPiece("abc", 3), std::invalid_argument);
}

TEST(SlideshowJob, OutputOptionTexts) {
    // Default source facts, so the codec options depend only on the output name.
    const SourceFacts none;
    SlideshowSettings effects = rates("0.5", "25");
    effects.addAudio = true;
    // Tempo 150 percent becomes atempo=1.5, and volume 50 percent becomes volume=0.5.
    effects.tempo = {true, 150};
    effects.volume = {true, 50};
    SlideshowSettings custom = rates("1", "30");
    // Custom size with the record's default width and height, which the expected text shows as
    // 480:320.
    custom.customSize = true;
    struct Case {
        const char* what;
        SlideshowSettings settings;
        int images;
        QString output;
        QSize first;
        bool audio;
        QString expected;
    };
    // Pieces always come in this order: -y, length, frame rate, cfr, codec options, quality,
    // aspect, the audio filter only when audio is present, then scale. The gif case gets no aspect
    // and no scale, and odd sizes are rounded up to even (641x479 becomes 642x480).
    const Case cases[] = {
        {"worked example",
         rates("0.5", "25"),
         3,
         "show.mp4",
         {640, 480},
         false,
         " -y -t 6 -r 25 -fps_mode cfr" + codecOptions("show.mp4", none) +
             " -q:v 0 -q:a 0 -aspect 640:480 -vf scale=640:480"},
        {"tempo before volume",
         effects,
         2,
         "a.avi",
         {320, 240},
         true,
         " -y -t 4 -r 25 -fps_mode cfr" + codecOptions("a.avi", none) +
             " -q:v 0 -q:a 0 -aspect 320:240 -af atempo=1.5,volume=0.5 -vf scale=320:240"},
        {"effects without audio",
         effects,
         2,
         "a.avi",
         {320, 240},
         false,
         " -y -t 4 -r 25 -fps_mode cfr" + codecOptions("a.avi", none) +
             " -q:v 0 -q:a 0 -aspect 320:240 -vf scale=320:240"},
        {"not a video output",
         rates("0.5", "25"),
         2,
         "show.gif",
         {640, 480},
         false,
         " -y -t 4 -r 25 -fps_mode cfr" + codecOptions("show.gif", none) + " -q:v 0 -q:a 0"},
        {"custom size",
         custom,
         4,
         "c.avi",
         {640, 480},
         false,
         " -y -t 4 -r 30 -fps_mode cfr" + codecOptions("c.avi", none) +
             " -q:v 0 -q:a 0 -aspect 480:320 -vf scale=480:320"},
        {"odd size made even, upwards",
         rates("1", "25"),
         2,
         "o.mp4",
         {641, 479},
         false,
         " -y -t 2 -r 25 -fps_mode cfr" + codecOptions("o.mp4", none) +
             " -q:v 0 -q:a 0 -aspect 642:480 -vf scale=642:480"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(slideshowOutputOptions(c.settings, c.images, c.output, c.first, c.audio), c.expected);
    }
}
