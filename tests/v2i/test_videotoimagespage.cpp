// The video-to-images page: loading a video, the range previews under the
// page's names, the frame-size controls with "Proportion", "Image Transform"
// and "Set Cropping Area".
#include "common/extlists.h"
#include "common/folders.h"
#include "common/ui/jobrunner.h"
#include "common/ui/numberfield.h"
#include "engine/decoder.h"
#include "engine/encoder.h"
#include "media/ui/previewimage.h"
#include "media/ui/rangeselection.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/cropviewer.h"
#include "options/ui/transformdialog.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/video_to_images/ui/videotoimagespage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// True only if every pixel's gray value is 0; an empty image also counts as black. It is used to
// tell a preview canvas that has not been drawn on yet.
bool allBlack(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) != 0)
                return false;
    return true;
}

QStringList items(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Gives "1" to "n", e.g. 25 items for a 25 fps clip, matching how cb_framerate is filled; n = 0
// gives an empty list.
QStringList numbersUpTo(int n) {
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << QString::number(i);
    return list;
}

// 10 s at 25 fps with a key frame every second, so that a plain seek to the
// middle lands on the frame at 5 s.
QString keyEverySecond() {
    // At 25 fps, "-g 25" places a key frame every 25 frames, which is one each second.
    return media::fixture("v2i_gop25_160x120_10s.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=10", "-c:v",
                           "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p"});
}

// A 16:9 picture for the proportion rules.
QString wide() {
    // 320 × 180 keeps the ratio exact, so a width of 640 gives a height of 360.
    return media::fixture("v2i_wide_320x180.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=1", "-c:v", "libx264",
                           "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

// Writes text under a file name chosen by the caller, so a video-looking extension reaches the
// decoder while others are refused by name. EXPECT_TRUE is not fatal, so the path is returned even
// if the write failed.
QString textFileNamed(const QString& name) {
    const QString path = media::tempDir() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a video\n");
    return path;
}

// The picture a bare decoder gives after a seek.
QImage frameAt(const QString& path, qint64 t, int flags) {
    // The decoder is separate from the page's, so the expected picture does not depend on the
    // page's own decoding.
    TFFDecoder d;
    EXPECT_TRUE(d.openSource(path));
    EXPECT_TRUE(d.seekTo(t, flags));
    EXPECT_TRUE(d.decodeNextFrame(-1));
    QImage image;
    EXPECT_TRUE(d.frameToBitmap(image));
    // Both sides of each image comparison are converted to RGB32, because QImage equality also
    // depends on the pixel format.
    return image.convertToFormat(QImage::Format_RGB32);
}

// Builds a free-standing page. Members are constructed in declaration order, so FFVCL, runner and
// shared exist before the page takes their addresses, and the page is destroyed first.
class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Test mode sends QStandardPaths lookups to test locations, so files such as the crop
        // frame do not go to the user's folders.
        QStandardPaths::setTestModeEnabled(true);
        // The dialogs are attached before showing, so Image Transform and Set Cropping Area have
        // targets from the first click.
        page.attachDialogs(&effects, &crop);
        page.resize(840, 640);
        page.show();
        // Waits until the window is exposed, so clicks and visibility checks act on a mapped
        // widget.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    void load(const QString& path) {
        page.loadExtractVideo(path);
        QTest::qWait(30); // the deferred preview decodes
    }

    // Types text into a size field as a user would, replacing its text.
    static void type(NumberField* field, const QString& text) {
        field->selectAll();
        // Key clicks send one event per character, so the field's edit handling runs as it would
        // for a user typing, not as a single setValue.
        QTest::keyClicks(field, text);
    }

    ScriptedUi ui;
    TFFEncoder FFVCL;
    JobState state;
    JobRunner runner{state};
    SharedValues shared;
    TransformDialog effects{"Teffects"};
    CropAreaDialog crop{"Tsetcrop_v2i"};
    // The page is declared last because its context holds pointers to the members above.
    VideoToImagesPage page{PageContext{{&FFVCL}, &runner, &shared}};
};

// Before anything is loaded, Original is selected: the size controls and Set Cropping Area are
// disabled, while Proportion and padding start checked.
TEST_F(PageTest, StartsWithOriginalSizeAndNothingLoaded) {
    const struct {
        const char* name;
        QString text;
        bool enabled;
    } rows[] = {
        {"bt_load", "Load Video File ...", true},
        {"radio_original_v2i", "Original", true},
        {"radio_custom_v2i", "Custom", true},
        {"radio_crop_v2i", "Crop Frame", true},
        {"cb_proportion_v2i", "Proportion", false},
        {"cb_pad_v2i", "Add Padding to Fit Customize Frame Size", false},
        {"bt_setcrop_v2i", "Set Cropping Area", false},
        {"Button3", "Image Transform", true},
    };
    for (const auto& r : rows) {
        auto* button = page.findChild<QAbstractButton*>(r.name);
        ASSERT_NE(button, nullptr) << r.name;
        EXPECT_EQ(button->text(), r.text) << r.name;
        EXPECT_EQ(button->isEnabled(), r.enabled) << r.name;
    }
    EXPECT_TRUE(page.radio_original_v2i->isChecked());
    EXPECT_TRUE(page.cb_proportion_v2i->isChecked());
    EXPECT_TRUE(page.cb_pad_v2i->isChecked());
    // Both size fields are disabled and limited to 2 to 10000.
    for (const char* name : {"EdCustomWidth_v2i", "Edcustomheight_v2i"}) {
        auto* field = page.findChild<NumberField*>(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_FALSE(field->isEnabled()) << name;
        EXPECT_EQ(field->minimum(), 2) << name;
        EXPECT_EQ(field->maximum(), 10000) << name;
    }
    EXPECT_EQ(page.findChild<QComboBox*>("cb_framerate"), page.cb_framerate);
    EXPECT_EQ(page.cb_framerate->count(), 0);
    EXPECT_EQ(page.findChild<QLabel*>("label_fromvideo")->text(), "");
    EXPECT_EQ(page.findChild<RangeSlider*>("split_begin"), page.split_begin);
    EXPECT_EQ(page.findChild<RangeSlider*>("split_end"), page.split_end);
    // Nothing has been decoded yet, so both preview canvases are entirely black.
    EXPECT_TRUE(allBlack(page.Image_start->canvas()));
    EXPECT_TRUE(allBlack(page.image_end->canvas()));
}

TEST_F(PageTest, LoadingSetsRangeSizeAndFrameRates) {
    const struct {
        QString path;
        qint64 duration;
        int frames;
        int rate; // the last item of cb_framerate, chosen
    } rows[] = {
        {media::h264Aac10s(), 10'000'000, 250, 25},
        {media::ntsc(), 10'010'000, 300, 30}, // 30000/1001: Round(29.97) = 30
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path.toStdString());
        load(r.path);
        EXPECT_EQ(page.label_fromvideo->text(), r.path);
        // Durations are in microseconds (10'000'000 is 10 s), so the tolerance is 20 ms.
        EXPECT_NEAR(double(page.extractDuration), double(r.duration), 20'000.0);
        EXPECT_EQ(page.extractFrameCount, r.frames);
        EXPECT_EQ(page.split_begin->maximum(), r.frames);
        EXPECT_EQ(page.split_end->maximum(), r.frames);
        EXPECT_EQ(page.split_begin->value(), 0);
        EXPECT_EQ(page.split_end->value(), r.frames);
        // Both clips are 160 × 120, and loading copies the size into the custom fields.
        EXPECT_EQ(page.EdCustomWidth_v2i->text(), "160");
        EXPECT_EQ(page.Edcustomheight_v2i->text(), "120");
        EXPECT_EQ(items(page.cb_framerate), numbersUpTo(r.rate));
        EXPECT_EQ(page.cb_framerate->currentText(), QString::number(r.rate));
        EXPECT_EQ(page.label_endframe->text(), QString("Frame %1").arg(r.frames));
    }
    EXPECT_TRUE(ui.calls.isEmpty());

    // Loading again while the sliders already sit at 0 and at the end moves
    // neither, yet both previews show their frames.
    load(media::ntsc());
    // Waits until the decode and any pending refinement are done, so the canvases hold their final
    // frames.
    ASSERT_TRUE(
        media::waitUntil([&] { return !page.range->previewBusy() && !page.range->refinePending(); }, 10000));
    EXPECT_FALSE(page.extractPreview().isNull());
    EXPECT_FALSE(allBlack(page.Image_start->canvas()));
    EXPECT_FALSE(allBlack(page.image_end->canvas()));
}

TEST_F(PageTest, RefusedFilesLeaveTheLoadedVideoShown) {
    load(media::h264Aac10s());
    // A custom width set before the refused loads shows that a refusal leaves the fields alone.
    page.EdCustomWidth_v2i->setValue(99);
    // The decoder's reason follows "File load error: "; an audio-only file
    // opens without error, so nothing follows "***No video stream ".
    const struct {
        QString path;
        QString prefix;
        bool reason;
    } rows[] = {
        {media::audioOnlyMpg(), "***No video stream ", false},
        {textFileNamed("notes.avi"), "File load error: ", true},
        {textFileNamed("notes.txt"), "Please load video file", false},
        {media::tempDir() + "/clip.mp4.bak", "Please load video file", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path.toStdString());
        ui.clear();
        load(r.path);
        // Each refused file gives exactly one error message.
        ASSERT_EQ(ui.messages().size(), 1);
        const UiCall box = ui.messages().first();
        // Only the decoder's error adds its own reason after the prefix; the other messages must
        // match the prefix exactly.
        if (r.reason)
            EXPECT_TRUE(box.text.startsWith(r.prefix) && box.text.size() > r.prefix.size())
                << box.text.toStdString();
        else
            EXPECT_EQ(box.text, r.prefix);
        EXPECT_EQ(box.caption, "");
        EXPECT_EQ(box.icon, MsgIcon::Error);
        EXPECT_EQ(page.label_fromvideo->text(), media::h264Aac10s());
        EXPECT_EQ(page.extractFrameCount, 250);
        EXPECT_EQ(page.split_end->maximum(), 250);
        EXPECT_EQ(page.EdCustomWidth_v2i->text(), "99");
        // The 25 rates from the 25 fps clip are still listed.
        EXPECT_EQ(page.cb_framerate->count(), 25);
    }
}

TEST_F(PageTest, LoadButtonAndDropsLoadThroughTheLoader) {
    // The queued answer serves only the first click; the second click finds no answer and acts as
    // cancelled.
    ui.openAnswers.enqueue({media::ntsc()});
    QTest::mouseClick(page.bt_load, Qt::LeftButton);
    ASSERT_EQ(ui.calls.size(), 1);
    EXPECT_EQ(ui.calls[0].kind, "open");
    EXPECT_EQ(ui.calls[0].open.filter, "Video Files|" + videoInputExts);
    EXPECT_EQ(ui.calls[0].open.fileName, "");
    EXPECT_FALSE(ui.calls[0].open.multiSelect);
    EXPECT_EQ(page.label_fromvideo->text(), media::ntsc());

    QTest::mouseClick(page.bt_load, Qt::LeftButton); // cancelled: nothing changes
    EXPECT_EQ(page.label_fromvideo->text(), media::ntsc());
    EXPECT_EQ(page.extractFrameCount, 300);

    // Several files dropped on the page load in turn; a refused one says
    // why, and the last one that loads stays.
    ui.clear();
    QMimeData mime;
    // The middle file is refused by its extension; the last one loads and stays.
    mime.setUrls({QUrl::fromLocalFile(media::h264Aac10s()), QUrl::fromLocalFile(textFileNamed("readme.txt")),
                  QUrl::fromLocalFile(media::silentVideo())});
    // Qt delivers a drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &drop);
    // The silent clip has 50 frames, so the count changes once the last drop finishes loading.
    ASSERT_TRUE(media::waitUntil([&] { return page.extractFrameCount == 50; }, 10000));
    EXPECT_EQ(ui.messageTexts(), QStringList{"Please load video file"});
    EXPECT_EQ(page.label_fromvideo->text(), media::silentVideo());
    // The width field takes the silent clip's width, 320.
    EXPECT_EQ(page.EdCustomWidth_v2i->text(), "320");
    EXPECT_EQ(page.extractFrameCount, 50);
}

TEST_F(PageTest, PreviewsFollowTheSlidersUnderThePageNames) {
    load(media::h264Aac10s());
    // Both ends are drawn after a load, though neither slider moved.
    ASSERT_TRUE(media::waitUntil([&] { return !page.range->previewBusy(); }, 10000));
    EXPECT_FALSE(allBlack(page.Image_start->canvas()));
    EXPECT_FALSE(allBlack(page.image_end->canvas()));
    // Frame 100 at 25 fps is 4 s; the 150 frames left come to 6 s.
    page.split_begin->setValue(100);
    QTest::qWait(30);
    EXPECT_EQ(page.Label_begintime->text(), "Start 00:00:04.000");
    EXPECT_EQ(page.label_beginframe->text(), "Frame 100");
    EXPECT_EQ(page.label_totaltime->text(), "<< 00:00:06.000");
    EXPECT_EQ(page.label_totalframe->text(), "Frame 150 >>");
    EXPECT_FALSE(allBlack(page.Image_start->canvas()));
    // The preview keeps the clip's own size, 160 × 120.
    EXPECT_EQ(page.extractPreview().size(), QSize(160, 120));
}

TEST_F(PageTest, FrameSizeRadiosEnableTheirControls) {
    const struct {
        // Custom appears again at the end, so switching back from Original must re-enable the size
        // controls.
        QRadioButton* VideoToImagesPage::*radio;
        bool sizeControls, setCrop;
    } rows[] = {
        {&VideoToImagesPage::radio_custom_v2i, true, false},
        {&VideoToImagesPage::radio_crop_v2i, false, true},
        {&VideoToImagesPage::radio_original_v2i, false, false},
        {&VideoToImagesPage::radio_custom_v2i, true, false},
    };
    for (const auto& r : rows) {
        QRadioButton* radio = page.*r.radio;
        SCOPED_TRACE(radio->objectName().toStdString());
        QTest::mouseClick(radio, Qt::LeftButton);
        ASSERT_TRUE(radio->isChecked());
        for (QWidget* w : std::initializer_list<QWidget*>{page.EdCustomWidth_v2i, page.Edcustomheight_v2i,
                                                          page.cb_proportion_v2i, page.cb_pad_v2i})
            EXPECT_EQ(w->isEnabled(), r.sizeControls) << w->objectName().toStdString();
        EXPECT_EQ(page.bt_setcrop_v2i->isEnabled(), r.setCrop);
        // Image Transform stays enabled whichever frame size is chosen.
        EXPECT_TRUE(page.Button3->isEnabled());
    }
}

TEST_F(PageTest, ProportionKeepsTheSidesInTheVideosShape) {
    load(wide()); // 320 x 180, 16:9
    QTest::mouseClick(page.radio_custom_v2i, Qt::LeftButton);
    NumberField* width = page.EdCustomWidth_v2i;
    NumberField* height = page.Edcustomheight_v2i;
    QCheckBox* proportion = page.cb_proportion_v2i;
    // Worked cases for 16:9: 640 gives 640 × 180 / 320 = 360; 8 gives 4.5, which rounds to 4; 24
    // gives 13.5, which rounds to 14. A typed 20000 needs a height of 11250, so the height is held
    // at 10000 and Proportion turns off; a height of 9000 needs a width of 16000.
    const struct {
        const char* what;
        bool proportionBefore;
        NumberField* field;
        QString typed;
        QString width, height;
        bool proportionAfter;
    } rows[] = {
        {"width sets height", true, width, "640", "640", "360", true},
        {"height sets width", true, height, "90", "160", "90", true},
        {"half to even, down", true, width, "8", "8", "4", true},                // 4.5
        {"half to even, up", true, width, "24", "24", "14", true},               // 13.5
        {"past the limit", true, width, "20000", "20000", "10000", false},       // 11250
        {"height past the limit", true, height, "9000", "10000", "9000", false}, // 16000
        {"off: no coupling", false, width, "500", "500", "360", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Proportion is turned off first, so setting 320 × 360 couples nothing. 360 is not the
        // 16:9 height for 320, so any coupling shows in the results.
        proportion->setChecked(false);
        width->setValue(320);
        height->setValue(360);
        proportion->setChecked(r.proportionBefore);
        type(r.field, r.typed);
        EXPECT_EQ(width->text(), r.width);
        EXPECT_EQ(height->text(), r.height);
        EXPECT_EQ(proportion->isChecked(), r.proportionAfter);
    }

    // An empty field leaves the other as it was.
    proportion->setChecked(true);
    type(width, "640");
    // Clearing the width leaves the height at the 360 that typing 640 gave.
    width->clear();
    EXPECT_EQ(height->text(), "360");

    // Leaving a field past the limit holds it at the limit.
    proportion->setChecked(false);
    type(width, "20000");
    // Normalizing holds a value past the limit at the maximum.
    width->normalize();
    EXPECT_EQ(width->text(), "10000");

    // Clicking "Proportion" on sets the height from the width, capped at the
    // limit while "Proportion" stays checked.
    type(width, "20000");
    // A click caps the derived height at 10000 but leaves Proportion checked and the width
    // unchanged, unlike typing past the limit.
    QTest::mouseClick(proportion, Qt::LeftButton);
    EXPECT_TRUE(proportion->isChecked());
    EXPECT_EQ(height->text(), "10000");
    EXPECT_EQ(width->text(), "20000");
    proportion->setChecked(false);
    type(width, "480");
    QTest::mouseClick(proportion, Qt::LeftButton);
    // 480 × 180 / 320 = 270.
    EXPECT_EQ(height->text(), "270");

    // With a width that cannot be read, the click only caps the height.
    proportion->setChecked(false);
    type(height, "15000");
    width->clear();
    // With the width empty, the click only brings the height of 15000 down to 10000.
    QTest::mouseClick(proportion, Qt::LeftButton);
    EXPECT_TRUE(proportion->isChecked());
    EXPECT_EQ(height->text(), "10000");
    EXPECT_EQ(width->text(), "");
}

// With no video there is no shape to keep, so the typed side is copied to the other.
TEST_F(PageTest, ProportionWithoutAVideoCopiesTheOtherSide) {
    QTest::mouseClick(page.radio_custom_v2i, Qt::LeftButton);
    type(page.EdCustomWidth_v2i, "333");
    EXPECT_EQ(page.Edcustomheight_v2i->text(), "333");
    type(page.Edcustomheight_v2i, "77");
    EXPECT_EQ(page.EdCustomWidth_v2i->text(), "77");
}

TEST_F(PageTest, ImageTransformOpensTheTransformDialog) {
    QWidget* dialog = media::closeModalDuring([&] { QTest::mouseClick(page.Button3, Qt::LeftButton); });
    EXPECT_EQ(dialog, &effects);
    // The dialog's title is checked, along with the identity of the dialog that opened.
    EXPECT_EQ(effects.windowTitle(), "Transform");
}

TEST_F(PageTest, SetCroppingAreaNeedsAVideo) {
    QTest::mouseClick(page.radio_crop_v2i, Qt::LeftButton);
    const QString bmp = workingFolder() + "test_v2i.bmp";
    // Removed first, so the absence checks below cover only this test's clicks.
    QFile::remove(bmp);
    // Two cases: nothing loaded, and an audio-only file that was refused.
    for (const QString& loaded : {QString(), media::audioOnlyMpg()}) {
        SCOPED_TRACE(loaded.toStdString());
        if (!loaded.isEmpty())
            load(loaded); // refused, but the decoder keeps the file
        ui.clear();
        QWidget* dialog =
            media::closeModalDuring([&] { QTest::mouseClick(page.bt_setcrop_v2i, Qt::LeftButton); });
        EXPECT_EQ(dialog, nullptr);
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].text, "The source video file is NOT loaded!");
        EXPECT_EQ(ui.messages()[0].caption, "Error");
        EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Error);
        // A refused click writes no frame file.
        EXPECT_FALSE(QFile::exists(bmp));
    }
}

TEST_F(PageTest, SetCroppingAreaShowsTheMiddleOrTheLastPreviewedFrame) {
    const QString clip = keyEverySecond();
    load(clip);
    QTest::mouseClick(page.radio_crop_v2i, Qt::LeftButton);
    const QString bmp = workingFolder() + "test_v2i.bmp";
    // Removed first, so the file's existence proves that this click wrote it.
    QFile::remove(bmp);

    // The whole range: the frame in the middle of the video.
    QWidget* dialog =
        media::closeModalDuring([&] { QTest::mouseClick(page.bt_setcrop_v2i, Qt::LeftButton); });
    EXPECT_EQ(dialog, &crop);
    ASSERT_TRUE(QFile::exists(bmp));
    QImage saved(bmp);
    EXPECT_EQ(saved.size(), QSize(160, 120));
    // The middle of 10 s is 5 s, which falls on a key frame, so a plain seek gives exactly that
    // frame.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), frameAt(clip, 5'000'000, TFFDecoder::SeekNone));
    EXPECT_EQ(crop.ImageEnView1->picture().size(), QSize(160, 120));

    // A part of it: the frame the range preview decoded last (the begin at 3 s).
    page.split_end->setValue(200);
    page.split_begin->setValue(75);
    QTest::qWait(30);
    const QImage previewed = page.extractPreview().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(previewed, frameAt(clip, 3'000'000, TFFDecoder::SeekBackward));
    dialog = media::closeModalDuring([&] { QTest::mouseClick(page.bt_setcrop_v2i, Qt::LeftButton); });
    EXPECT_EQ(dialog, &crop);
    // The crop dialog's file holds the same picture as the last range preview.
    EXPECT_EQ(QImage(bmp).convertToFormat(QImage::Format_RGB32), previewed);
    EXPECT_TRUE(ui.calls.isEmpty());
}

} // namespace
