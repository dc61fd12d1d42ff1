// Cuts with the real ffmpeg through the Cut page's controls: each output is
// probed for its streams, length and frame size; Cancel, a second cut, and
// the messages of a cut that cannot be built or fails while running.
#include "cutpage_harness.h"

#include "engine/decoder.h"
#include "options/ui/cropviewer.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>

#include <cmath>

using cuttest::CutPageTest;

namespace {

// choose sets up the page and dialogs after the load, and output is a file name in the test
// folder. The remaining fields are what probing the output must find; width and height are 0 where
// no video is expected.
struct CutRow {
    const char* name;
    std::function<void(CutPage&, CropAreaDialog&, TransformDialog&)> choose;
    const char* output;
    bool video, audio;
    double seconds; // expected length
    int width, height;
};

// The range 2 s .. 6 s of the 10 s clip (frames 50 and 150 of 250).
constexpr int kBegin = 50;
// At 25 fps frame 50 is 2 s and frame 150 is 6 s, so each cut covers 4 s.
constexpr int kEnd = 150;

// Within one frame (40 ms) or 50 ms of the expected length.
constexpr double kTolerance = 0.05;

// Mean absolute difference per channel of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b) {
    // Both pictures are converted to RGB32 so pixel() returns comparable values whatever their
    // formats.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    // The loops use x's size, so the caller must pass two pictures of one size.
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Divides by three channels times the pixel count, giving 0..255. Pictures that differ by 10
    // in every channel give 10.
    return sum / (3.0 * x.width() * x.height());
}

QImage firstFrame(const QString& path) {
    TFFDecoder d;
    QImage img;
    // Opens, seeks to the start and decodes one frame. If any step fails the chain stops and a
    // null image is returned.
    if (d.openSource(path) && d.seekTo(0, 1) && d.decodeNextFrame(-1))
        d.frameToBitmap(img);
    return img;
}

// Each CutRow below becomes one WritesTheChosenRange test.
class CutJobs : public CutPageTest, public ::testing::WithParamInterface<CutRow> {};

} // namespace

TEST_P(CutJobs, WritesTheChosenRange) {
    const CutRow& row = GetParam();
    // The range and the row's choices are set after the load, since loading resets the page.
    load(cuttest::h264ShortGop());
    page->split_begin_cut->setValue(kBegin);
    page->split_end_cut->setValue(kEnd);
    row.choose(*page, setcrop, effects);
    const QString out = dir + "/" + row.output;
    scripted.clear();
    cutTo(out);

    // A finished cut reports this one message with a warning icon and no caption.
    ASSERT_EQ(scripted.messageTexts(), QStringList{"Process is finished!"});
    EXPECT_EQ(scripted.messages()[0].caption, "");
    EXPECT_EQ(scripted.messages()[0].icon, MsgIcon::Warning);
    const QStringList args = encoder.taskArguments(0);
    // Begin frame 50 reaches ffmpeg as a start of 2 s.
    EXPECT_EQ(args.at(args.indexOf("-ss") + 1), "00:00:02.000");
    // The output path is the last argument.
    EXPECT_EQ(args.last(), out);

    EXPECT_EQ(media::probeStreamCount(out, "video"), row.video ? 1 : 0);
    EXPECT_EQ(media::probeStreamCount(out, "audio"), row.audio ? 1 : 0);
    // AVI stores MP3 sound, whose encoder adds up to about 0.13 s of padding
    // behind the cut sound; the picture still ends on time.
    const bool mp3Padding = QFileInfo(out).suffix() == "avi";
    // 0.15 s covers the MP3 padding in AVI; other containers use kTolerance.
    EXPECT_NEAR(media::probeDuration(out), row.seconds, mp3Padding ? 0.15 : kTolerance);
    if (row.video) {
        const QJsonObject v = media::probeFirstStream(out, "video");
        EXPECT_EQ(v.value("width").toInt(), row.width);
        EXPECT_EQ(v.value("height").toInt(), row.height);
    }
    // Stream lengths, where the container keeps them (Matroska does not).
    for (const char* type : {"video", "audio"}) {
        const QJsonObject st = media::probeFirstStream(out, type);
        // AVI sound length is skipped for the same padding.
        if (!st.contains("duration") || (mp3Padding && QString(type) == "audio"))
            continue;
        EXPECT_NEAR(st.value("duration").toString().toDouble(), row.seconds, kTolerance) << type;
    }
}

// The last argument turns each row's name into its test name, such as Mp4.
INSTANTIATE_TEST_SUITE_P(
    Outputs, CutJobs,
    ::testing::Values(
        CutRow{"Mp4", [](CutPage&, CropAreaDialog&, TransformDialog&) {}, "out.mp4", true, true, 4.0, 160,
               120},
        CutRow{"Avi", [](CutPage&, CropAreaDialog&, TransformDialog&) {}, "out.avi", true, true, 4.0, 160,
               120},
        CutRow{"Wav", [](CutPage& p, CropAreaDialog&, TransformDialog&) { p.toaudio_cut->click(); },
               "out.wav", false, true, 4.0, 0, 0},
        CutRow{"MuteVideo", [](CutPage& p, CropAreaDialog&, TransformDialog&) { p.tomutevideo_cut->click(); },
               "mute.mp4", true, false, 4.0, 160, 120},
        CutRow{"CustomSizeWithPadding",
               [](CutPage& p, CropAreaDialog&, TransformDialog&) {
                   p.radio_customframesize_cut->click();
                   p.cb_proportion_cut->setChecked(false);
                   // Proportion is off so 320 x 180 stays as set, and padding fits the 4:3 picture
                   // into it.
                   p.EdCustomWidth_cut->setText("320");
                   p.Edcustomheight_cut->setText("180");
               },
               "padded.mp4", true, true, 4.0, 320, 180},
        // Columns 10..109 and rows 20..99 give a 99 x 79 area, evened up for .mp4.
        CutRow{"Crop",
               [](CutPage& p, CropAreaDialog& crop, TransformDialog&) {
                   // A 160 x 120 picture gives the crop view a frame to request the area on.
                   crop.ImageEnView1->setPicture(QImage(160, 120, QImage::Format_RGB32));
                   crop.ImageEnView1->requestRect(10, 20, 110, 100);
                   p.radio_crop_cut->click();
               },
               "crop.mp4", true, true, 4.0, 100, 80},
        CutRow{"Motion200",
               [](CutPage& p, CropAreaDialog&, TransformDialog&) {
                   p.radio_changemotion_cut->click();
                   // 200 percent motion plays the picture twice as fast, halving the 4 s range to
                   // 2 s.
                   p.spin_motion_cut->setText("200");
               },
               "fast.mkv", true, true, 2.0, 160, 120},
        // The sound is not retimed, so a sound-only cut keeps the range's length.
        CutRow{"AudioIgnoresMotion",
               [](CutPage& p, CropAreaDialog&, TransformDialog&) {
                   p.radio_changemotion_cut->click();
                   p.spin_motion_cut->setText("200");
                   p.toaudio_cut->click();
               },
               "sound.wav", false, true, 4.0, 0, 0},
        CutRow{"VolumeAndTempo",
               [](CutPage& p, CropAreaDialog&, TransformDialog&) {
                   p.radio_changevolume_cut->click();
                   p.spin_volume_cut->setText("150");
                   p.radio_changetempo_cut->click();
                   // Volume and tempo are set to 150 percent, and the expected length stays 4 s.
                   p.spin_tempo_cut->setText("150");
               },
               "tempo.mp4", true, true, 4.0, 160, 120}),
    [](const ::testing::TestParamInfo<CutRow>& info) { return std::string(info.param.name); });

TEST_F(CutPageTest, FlipMirrorsThePicture) {
    load(cuttest::h264ShortGop());
    // Frames 0 to 25 keep the cut to one second.
    page->split_end_cut->setValue(25);
    // The mirror is set on the transform dialog that the cut reads.
    effects.ck_hflip->setChecked(true);
    const QString out = dir + "/flip.mp4";
    cutTo(out);
    ASSERT_EQ(scripted.messageTexts().last(), "Process is finished!");
    const QImage source = firstFrame(cuttest::h264ShortGop());
    const QImage flipped = firstFrame(out);
    ASSERT_EQ(flipped.size(), source.size());
    // Compression changes a few levels; a mirror image matches only the mirrored source.
    const double mirrored = meanDifference(flipped, source.mirrored(true, false));
    const double straight = meanDifference(flipped, source);
    // Under 8 levels counts as a match, and the unmirrored difference must be over four times
    // larger.
    EXPECT_LT(mirrored, 8.0);
    EXPECT_GT(straight, 4 * mirrored);
}

TEST_F(CutPageTest, SecondCutRunsOnlyItsOwnTask) {
    load(cuttest::h264ShortGop());
    page->split_end_cut->setValue(50);
    // The first cut covers frames 0..50 (2 s); the second covers 100..125 (1 s).
    cutTo(dir + "/first.mp4");
    page->split_end_cut->setValue(125);
    page->split_begin_cut->setValue(100);
    cutTo(dir + "/second.mkv");

    EXPECT_EQ(scripted.messageTexts(), (QStringList{"Process is finished!", "Process is finished!"}));
    // The encoder holds just the second cut's task, while each file keeps its own length.
    ASSERT_EQ(encoder.taskCount(), 1);
    EXPECT_EQ(encoder.taskArguments(0).last(), dir + "/second.mkv");
    EXPECT_NEAR(media::probeDuration(dir + "/first.mp4"), 2.0, kTolerance);
    EXPECT_NEAR(media::probeDuration(dir + "/second.mkv"), 1.0, kTolerance);
    // The cut's job name stays in activeJob.
    EXPECT_EQ(state.activeJob, "ffcut");
}

TEST_F(CutPageTest, CancelLeavesNoEndMessage) {
    // Long enough that Cancel comes while ffmpeg still works.
    const QString longClip = media::fixture(
        "cut_h264_640x360_20s.mp4", {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=20", "-c:v",
                                     "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    // A 20 s 640 x 360 clip, long enough for Cancel to come mid-encode.
    load(longClip);
    bool workingAtCancel = false;
    QString caption;
    // Runs when the progress dialog appears: it records the caption and whether the encoder is
    // working, then clicks Button1 to cancel.
    whenDialogShown([&] {
        caption = dialog.Label1->text();
        workingAtCancel = encoder.isWorking();
        dialog.Button1->click();
    });
    cutTo(dir + "/cancelled.mp4");
    // The cancel came while ffmpeg ran, the dialog closed, and no finish message followed.
    EXPECT_TRUE(workingAtCancel);
    EXPECT_EQ(caption, "Cut video......");
    EXPECT_TRUE(state.cancelRequested);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messageTexts().join('|').toStdString();
}

TEST_F(CutPageTest, FailuresWhileBuildingOrRunningAreReported) {
    const QString source = dir + "/src.mp4";
    // A copy, so one row can delete it.
    ASSERT_TRUE(QFile::copy(cuttest::h264ShortGop(), source));
    struct Row {
        const char* name;
        std::function<void()> choose;
        QString output;
        // afterClick runs after the click returns, before the 2 ms start timer fires.
        std::function<void()> afterClick; // between the click and the start timer
        QStringList texts;                // messages, a trailing "*" matches any rest
        QStringList captions;
        QList<MsgIcon> icons;
        int tasksLeft;
    };
    // The rows use an unknown extension, an emptied custom width, a folder that does not exist,
    // and a source deleted before the start. tasksLeft is what the encoder still holds afterwards.
    const Row rows[] = {
        {"UnknownContainer",
         [] {},
         dir + "/out.xyz",
         [] {},
         {"Cannot do convert, error: *"},
         {"Error"},
         {MsgIcon::Error},
         0},
        {"UnreadableCustomSize",
         [&] {
             page->radio_customframesize_cut->click();
             page->EdCustomWidth_cut->setText("");
         },
         dir + "/out.mp4",
         [] {},
         {"Process Error! Please try again!"},
         {"Error"},
         {MsgIcon::Error},
         1},
        {"TaskFailsWhileRunning",
         [] {},
         dir + "/no/such/folder/out.mp4",
         [] {},
         {"*", "Process is finished!\n1 of 1 tasks failed."},
         {"Korvanta", ""},
         {MsgIcon::Warning, MsgIcon::Warning},
         1},
        {"SourceGoneBeforeTheStart",
         [] {},
         dir + "/late.mp4",
         [&] { QFile::remove(source); },
         {"Add source file error! "},
         {"Error"},
         {MsgIcon::Error},
         0},
    };
    for (const Row& r : rows) {
        load(source);
        // Each row starts from a fresh load with the original frame size, so earlier choices do
        // not carry over.
        page->radio_originalframesize_cut->click();
        r.choose();
        scripted.clear();
        // The save dialog answers with the row's output path.
        scripted.saveAnswers.enqueue(r.output);
        control<QPushButton>("Button7")->click();
        r.afterClick();
        // Waits up to 60 s for the timers, dialog and encoder to be idle. The result is not
        // asserted; the message checks follow.
        media::waitUntil(
            [&] {
                return !page->timer_cut->isActive() && !dialog.isVisible() && !encoder.isWorking() &&
                       !page->timer_ffcut_end->isActive();
            },
            60000);
        const QList<UiCall> msgs = scripted.messages();
        ASSERT_EQ(msgs.size(), r.texts.size())
            << r.name << ": " << scripted.messageTexts().join('|').toStdString();
        for (int i = 0; i < msgs.size(); ++i) {
            const QString& want = r.texts[i];
            if (want.endsWith('*')) {
                // chopped(1) drops the "*", so the text must start with the rest and carry more
                // after it.
                EXPECT_TRUE(msgs[i].text.startsWith(want.chopped(1)))
                    << r.name << ": " << msgs[i].text.toStdString();
                EXPECT_GT(msgs[i].text.size(), want.size() - 1) << r.name << ": a reason follows";
            } else {
                EXPECT_EQ(msgs[i].text, want) << r.name;
            }
            EXPECT_EQ(msgs[i].caption, r.captions[i]) << r.name;
            EXPECT_EQ(msgs[i].icon, r.icons[i]) << r.name;
        }
        // How many tasks each case leaves queued in the encoder.
        EXPECT_EQ(encoder.taskCount(), r.tasksLeft) << r.name;
    }
}
