// The pure pieces of the pairs job: start checks, output names, the output
// option texts of one pair and the bar of the run.
#include "workspaces/image_pairs/pairjob.h"

#include "support/media.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Converts to std::string so that gtest prints both sides of a failed comparison as readable text.
std::string str(const QString& s) {
    return s.toStdString();
}

// Each row gives the list counts and the duration mode; the rows fix the order of the checks. An
// empty image list wins over a count mismatch ({0, 2}). A count mismatch wins over audio duration
// without audio. An empty audio list is not a mismatch: {3, 0} passes unless audio duration is
// chosen.
TEST(PairsStartCheck, ChecksInOrder) {
    struct Row {
        int images, audios;
        bool audioDuration;
        PairsStartCheck expected;
    } rows[] = {
        {0, 0, false, PairsStartCheck::NoImages},
        {0, 2, true, PairsStartCheck::NoImages}, // the empty image list comes first
        {3, 2, false, PairsStartCheck::ListMismatch},
        {2, 3, true, PairsStartCheck::ListMismatch},
        {3, 0, true, PairsStartCheck::NoAudioForDuration},
        {3, 0, false, PairsStartCheck::Ok},
        {3, 3, true, PairsStartCheck::Ok},
    };
    for (const Row& r : rows)
        EXPECT_EQ(pairsStartCheck(r.images, r.audios, r.audioDuration), r.expected)
            << r.images << " images, " << r.audios << " audios";
    // Ok has an empty message, so callers can show whatever the check returns without a special
    // case.
    EXPECT_EQ(str(pairsStartMessage(PairsStartCheck::Ok)), "");
}

// Each row: files already in the folder, what the output is named after, the
// format item, the expected name.
TEST(PairOutputName, FirstFreeName) {
    // The existing names are created as empty files in a fresh folder before the name is asked
    // for.
    struct Row {
        QStringList existing;
        QString namedAfter;
        QString format;
        QString expected;
    } rows[] = {
        {{}, "/photos/image.jpg", "*.AVI", "image.jpg.avi"},
        {{}, "/music/song.mp3", "*.AVI", "song.mp3.avi"},
        {{"song.mp3.avi"}, "/music/song.mp3", "*.AVI", "song.mp3-2.avi"},
        {{"cat.png.mp4", "cat.png-2.mp4"}, "/p/cat.png", "*.MP4", "cat.png-3.mp4"},
        // A gap is filled: the first free name wins.
        {{"cat.png.mp4", "cat.png-3.mp4"}, "/p/cat.png", "*.MP4", "cat.png-2.mp4"},
        {{"cat.png.avi"}, "/p/cat.png", "*.MP4", "cat.png.mp4"},
        {{}, "/p/clip", "*.WEBM", "clip.webm"},
    };
    // Each row gets its own temporary folder, so files made for one row never take names in the
    // next.
    for (const Row& r : rows) {
        const QString dir = media::tempDir() + "/";
        for (const QString& name : r.existing) {
            QFile f(dir + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The format item goes through pairFormatExtension, so "*.MP4" becomes the lowercase "mp4"
        // seen in the expected names. The whole source file name is kept, extension and all, and a
        // counter is added before the new extension. For example, with cat.png.mp4 and
        // cat.png-3.mp4 present, the counter tries -2 first and takes it.
        EXPECT_EQ(str(pairOutputName(dir, r.namedAfter, pairFormatExtension(r.format))),
                  str(dir + r.expected))
            << str(r.namedAfter) << " with " << r.existing.size() << " taken";
    }
}

// The link points at a file that does not exist, yet its name still counts as taken. The search
// moves on to the -2 name, so it never writes through the link.
TEST(PairOutputName, DanglingLinkIsATakenName) {
    const QString dir = media::tempDir() + "/";
    ASSERT_TRUE(QFile::link(dir + "nowhere", dir + "a.png.avi"));
    EXPECT_EQ(str(pairOutputName(dir, "a.png", "avi")), str(dir + "a.png-2.avi"));
}

// The working JPEG copy of a GIF is named after the whole file name, "anim.gif" plus ".jpg". The
// GIF test looks at the suffix, without regard to case, not at "gif" anywhere in the name.
TEST(PairGifCopy, NamedAfterTheWholeFileName) {
    EXPECT_EQ(str(pairGifCopyName("/w/tmp/", "/pics/anim.gif")), "/w/tmp/anim.gif.jpg");
    EXPECT_TRUE(isGifImage("/pics/anim.GIF"));
    EXPECT_FALSE(isGifImage("/pics/gif.png"));
}

// Each helper changes one or two fields of default settings. Every other option line therefore
// shows the defaults: "-r 1", mpeg4 and, where the duration is custom, "-t 10".
PairSettings custom(const QString& seconds) {
    PairSettings s;
    s.customDuration = seconds;
    return s;
}

PairSettings byAudio() {
    PairSettings s;
    s.audioDuration = true;
    return s;
}

PairSettings customSize(int w, int h) {
    PairSettings s;
    s.customSize = true;
    s.width = w;
    s.height = h;
    return s;
}

// Each row gives the settings, the output path whose extension picks the container, the image size
// and the probed audio length in microseconds, or -1 if unknown. For example, 200'500'000
// microseconds is 200.5 s, written as 00:03:20.500. AVI keeps an odd size, MP4 rounds 161x121 up
// to 162x122, and RealMedia rounds 321x241 up to 324x244. A custom size adds -aspect and -vf even
// when it equals the image. An unknown or zero audio length gives -shortest in place of -t.
TEST(PairOutputOptions, WholeTexts) {
    PairSettings rate = custom("10");
    rate.framesPerSecond = "2.5";
    struct Row {
        const char* what;
        PairSettings settings;
        QString output;
        QSize image;
        qint64 audioLength;
        QString expected;
    } rows[] = {
        {"probed sound, size kept",
         byAudio(),
         "/out/sunset.jpg.mp4",
         {640, 480},
         200'500'000,
         " -y -t 00:03:20.500 -r 1 -c:v mpeg4 -q:v 0 -q:a 0"},
        {"custom 10 s, odd size kept by AVI",
         custom("10"),
         "/out/a.png.avi",
         {161, 121},
         -1,
         " -y -t 10 -r 1 -c:v mpeg4 -q:v 0 -q:a 0"},
        {"original changed to even",
         custom("10"),
         "/out/a.png.mp4",
         {161, 121},
         -1,
         " -y -t 10 -r 1 -c:v mpeg4 -q:v 0 -q:a 0 -aspect 162:122 -vf scale=162:122"},
        {"custom equal to the image",
         customSize(320, 240),
         "/out/a.png.mp4",
         {320, 240},
         -1,
         " -y -t 10 -r 1 -c:v mpeg4 -q:v 0 -q:a 0 -aspect 320:240 -vf scale=320:240"},
        {"custom adapted to RealMedia",
         customSize(321, 241),
         "/out/a.png.rm",
         {320, 240},
         -1,
         " -y -t 10 -r 1 -c:v rv20 -q:v 0 -q:a 0 -aspect 324:244 -vf scale=324:244"},
        {"rate as typed",
         rate,
         "/out/a.png.webm",
         {320, 240},
         -1,
         " -y -t 10 -r 2.5 -f webm -c:v libvpx -c:a libvorbis -q:v 0 -q:a 0"},
        {"sound of unknown length",
         byAudio(),
         "/out/a.png.avi",
         {320, 240},
         -1,
         " -y -shortest -r 1 -c:v mpeg4 -q:v 0 -q:a 0"},
        {"sound of zero length",
         byAudio(),
         "/out/a.png.avi",
         {320, 240},
         0,
         " -y -shortest -r 1 -c:v mpeg4 -q:v 0 -q:a 0"},
    };
    // The row's label is printed on failure, so a broken row can be found by name.
    for (const Row& r : rows)
        EXPECT_EQ(str(pairOutputOptions(r.settings, r.output, r.image, r.audioLength)), str(r.expected))
            << r.what;
}

// The expected values follow round((taskPercent + 100 * pairIndex) / pairCount), with halves going
// to even. So 50% of pair 2 of 4 is 62.5, shown as 62, and 33% of pair 1 of 3 is 44.33, shown as
// 44. A count of zero gives 0 rather than a division.
TEST(PairBarPosition, EachPairFillsItsShare) {
    struct Row {
        int taskPercent, pairIndex, pairCount, expected;
    } rows[] = {
        {0, 0, 4, 0},     {100, 0, 4, 25}, {0, 1, 4, 25},  // the second pair has just started
        {50, 2, 4, 62},                                    // 62.5, half to even
        {50, 0, 4, 12},                                    // 12.5
        {100, 3, 4, 100}, {70, 0, 1, 70},  {33, 1, 3, 44}, // 44.33
        {0, 0, 0, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(pairBarPosition(r.taskPercent, r.pairIndex, r.pairCount), r.expected)
            << r.taskPercent << "% of pair " << r.pairIndex << " of " << r.pairCount;
}

// The image is checked before the audio, and the message names the path that was not found, under
// the caption "Error".
TEST(PairFilesPresent, NamesTheMissingFile) {
    const QString dir = media::tempDir() + "/";
    QFile image(dir + "a.png");
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.close();
    PairStep step;
    // An empty audio path means the pair has no sound, so only the image has to exist.
    EXPECT_TRUE(pairFilesPresent({dir + "a.png", QString()}, step));
    // The image path is missing while the audio path names a file that exists, so the image
    // message is the one expected.
    EXPECT_FALSE(pairFilesPresent({dir + "b.png", dir + "a.png"}, step));
    EXPECT_EQ(str(step.message), str("Can not find out the source image file:" + dir + "b.png"));
    EXPECT_EQ(str(step.caption), "Error");
    PairStep audio;
    EXPECT_FALSE(pairFilesPresent({dir + "a.png", dir + "s.mp3"}, audio));
    EXPECT_EQ(str(audio.message), str("Can not find out the source audio file:" + dir + "s.mp3"));
}

} // namespace
