// Extraction end to end through the video-to-images page, on a generated
// 10 s, 25 fps clip of 160 x 120: the files each mode writes, the grids the
// engine and the program make, zero padding, Cancel while Express tasks are
// queued and during the composite pass, literal '%' in every name, and a
// grid too large to write.
#include "media/imagesave.h"
#include "v2i/v2ipage_harness.h"

#include <QFile>

namespace {

using v2itest::V2iPageTest;

class ExtractPage : public V2iPageTest {
protected:
    void SetUp() override {
        load(media::h264Aac10s());
        ASSERT_EQ(page->extractFrameCount, 250);
        base = QFileInfo(media::h264Aac10s()).fileName();
    }
    QString base;
};

TEST_F(ExtractPage, AllFramesWritesEveryFrameNumberedFromOne) {
    const QString out = media::tempDir();
    extractTo(out);
    EXPECT_EQ(files(out), numbered(base, 250, "jpg"));
    EXPECT_EQ(page->extractOutputFolder, out);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, "Process is finished!");
    EXPECT_EQ(ui.messages()[0].caption, "");
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Warning);
    // The folder picker started from nothing and asked with its caption.
    const UiCall folder = ui.calls.first();
    EXPECT_EQ(folder.kind, "folder");
    EXPECT_EQ(folder.caption, "Select an output folder for output files");
}

TEST_F(ExtractPage, ModesWriteTheirFiles) {
    const struct {
        const char* what;
        QRadioButton* VideoToImagesPage::*mode;
        NumberField* VideoToImagesPage::*field;
        const char* value;
        bool tile;
        int minFiles, maxFiles; // ffmpeg may write one frame fewer than the range gives
        QSize size;             // of the first image
    } rows[] = {
        {"every 2 s",
         &VideoToImagesPage::radio_everyseconds,
         &VideoToImagesPage::edit_everyseconds,
         "2",
         false,
         5,
         6,
         {160, 120}},
        {"Express 4",
         &VideoToImagesPage::radio_express,
         &VideoToImagesPage::edit_express,
         "4",
         false,
         4,
         4,
         {160, 120}},
        // 250 frames in grids of 3 x 2 by the engine: 42, the last one
        // filled to full size.
        {"engine grid 2x3", &VideoToImagesPage::radio_allframes, nullptr, "", true, 42, 42, {480, 240}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ui.clear();
        const QString out = media::tempDir();
        (page.get()->*r.mode)->click();
        if (r.field)
            (page.get()->*r.field)->setText(r.value);
        page->ck_tile->setChecked(r.tile);
        extractTo(out);
        const QStringList written = files(out);
        EXPECT_GE(written.size(), r.minFiles);
        EXPECT_LE(written.size(), r.maxFiles);
        EXPECT_EQ(written, numbered(base, int(written.size()), "jpg"));
        if (!written.isEmpty()) {
            EXPECT_EQ(readImageFile(out + "/" + written.first()).size(), r.size);
        }
        EXPECT_EQ(ui.messageTexts(), QStringList{"Process is finished!"});
        EXPECT_TRUE(framesFolders().isEmpty());
    }
}

TEST_F(ExtractPage, ComposedGridWithZeroPadding) {
    // 2 frames a second over 10 s: N = 21; grids of 1 line x 2 columns. The
    // engine writes 20 or 21 frames, so 10 or 11 grids, padded to 2 digits.
    const QString out = media::tempDir();
    page->radio_fps->click();
    page->cb_framerate->setCurrentText("2");
    page->ck_tile->setChecked(true);
    page->se_lines->setText("1");
    page->se_columns->setText("2");
    page->chk_padzero->setChecked(true);
    page->cb_imageformats->setCurrentText("*.PNG");
    bool padCaptionSeen = false;
    bool cancelEnabledWhilePadding = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (dialog.isVisible() && dialog.Label1->text() == "Pad zero to file name......") {
            padCaptionSeen = true;
            cancelEnabledWhilePadding = dialog.Button1->isEnabled();
        }
    });
    watch.start(0);
    extractTo(out);
    watch.stop();

    const QStringList written = files(out);
    ASSERT_TRUE(written.size() == 10 || written.size() == 11) << written.join(' ').toStdString();
    EXPECT_EQ(written, numbered(base, int(written.size()), "png", 2));
    EXPECT_EQ(readImageFile(out + "/" + base + "-01.png").size(), QSize(320, 120));
    EXPECT_TRUE(padCaptionSeen);
    EXPECT_FALSE(cancelEnabledWhilePadding);
    EXPECT_EQ(ui.messageTexts(), QStringList{"Process is finished!"});
    EXPECT_TRUE(framesFolders().isEmpty()); // this run's frames are gone
}

TEST_F(ExtractPage, CancelWhileExpressTasksQueueStartsNothing) {
    const QString out = media::tempDir();
    page->radio_express->click();
    page->edit_express->setText("100");
    int barWhenCancelled = -1;
    QString labelWhenCancelled;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Once the bar has moved, some tasks are queued and others are not.
        if (dialog.isVisible() && dialog.progresstotal->value() > 0) {
            poll.stop();
            barWhenCancelled = dialog.progresstotal->value();
            labelWhenCancelled = dialog.Label1->text();
            dialog.Button1->click();
        }
    });
    poll.start(0);
    extractTo(out);
    poll.stop();
    ASSERT_NE(page->findChild<QTimer*>("timer_vcl_queue"), nullptr);
    EXPECT_GT(barWhenCancelled, 0);
    EXPECT_LT(barWhenCancelled, 34); // queuing fills the first third only
    EXPECT_EQ(labelWhenCancelled, "Processing......");
    EXPECT_TRUE(state.cancelRequested);
    EXPECT_LT(FFVCL.taskCount(), 100);
    EXPECT_FALSE(FFVCL.isWorking());
    QTest::qWait(200);
    EXPECT_TRUE(files(out).isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ExtractPage, CancelInTheCompositePassEmptiesItsFramesAndEndsSilently) {
    const QString out = media::tempDir();
    page->radio_fps->click();
    page->cb_framerate->setCurrentText("2"); // N = 21 single frames
    page->ck_tile->setChecked(true);
    page->se_lines->setText("1");
    page->se_columns->setText("1"); // one grid image per frame
    page->chk_padzero->setChecked(true);
    bool cancelled = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (page->timer_ffvcl_composite->isActive()) {
            poll.stop();
            cancelled = true;
            dialog.Button1->click();
        }
    });
    poll.start(0);
    extractTo(out);
    ASSERT_TRUE(cancelled);
    EXPECT_LE(files(out).size(), 2); // stopped after at most the frame in hand
    EXPECT_TRUE(framesFolders().isEmpty());
    EXPECT_FALSE(endMessageShown());
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ExtractPage, PercentSignsStayLiteralInEveryName) {
    const QString root = media::tempDir();
    const QString video = root + "/100%.mp4";
    ASSERT_TRUE(QFile::copy(media::h264Aac10s(), video));
    ASSERT_TRUE(QDir(root).mkdir("d%d"));
    ASSERT_TRUE(QDir(root).mkdir("d1")); // where a pattern folder would lead
    load(video);
    const struct {
        const char* what;
        bool express;
        const char* string; // "" names after the video
        QString prefix;
    } rows[] = {
        {"video name, every 2 s", false, "", "100%.mp4"},
        {"string, every 2 s", false, "a%db", "a%db"},
        {"video name, Express 3", true, "", "100%.mp4"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const QString out = root + "/d%d";
        for (const QString& f : files(out))
            QFile::remove(out + "/" + f);
        (r.express ? page->radio_express : page->radio_everyseconds)->click();
        page->edit_everyseconds->setText("2");
        page->edit_express->setText("3");
        (*r.string ? page->radio_asstring : page->radio_asvideoname)->click();
        page->edit_namestring->setText(r.string);
        extractTo(out);
        const QStringList written = files(out);
        if (r.express) {
            EXPECT_EQ(written, numbered(r.prefix, 3, "jpg"));
        } else {
            EXPECT_TRUE(written.size() >= 5 && written.size() <= 6 &&
                        written == numbered(r.prefix, int(written.size()), "jpg"))
                << written.join(' ').toStdString();
        }
        EXPECT_TRUE(QDir(root + "/d1").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST_F(ExtractPage, AGridTooLargeIsRefusedBeforeAnythingStarts) {
    const struct {
        const char* format;
        const char* width;
        const char* height;
        QString start; // of the message
    } rows[] = {
        // 15 x 10000 px: above JPEG's 65500 px a side.
        {"*.JPG", "10000", "10000", "The multiple frames image would be 150000 x 150000 pixels, but a JPG"},
        // 15 x 15 frames of 3840 x 2160 as PNG: about 7 GB of canvas.
        {"*.PNG", "3840", "2160", "The multiple frames image would be 57600 x 32400 pixels, more than"},
    };
    const QString out = media::tempDir();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.format);
        ui.clear();
        page->radio_everyseconds->click();
        page->ck_tile->setChecked(true);
        page->se_lines->setText("15");
        page->se_columns->setText("15");
        page->radio_custom_v2i->click();
        page->cb_proportion_v2i->setChecked(false);
        page->EdCustomWidth_v2i->setText(r.width);
        page->Edcustomheight_v2i->setText(r.height);
        page->cb_pad_v2i->setChecked(false);
        page->cb_imageformats->setCurrentText(r.format);
        ui.folderAnswers.enqueue(out);
        page->btn_extract->click();
        ASSERT_EQ(ui.calls.size(), 1); // no folder picker
        EXPECT_EQ(ui.calls[0].kind, "message");
        EXPECT_TRUE(ui.calls[0].text.startsWith(r.start)) << ui.calls[0].text.toStdString();
        EXPECT_EQ(ui.calls[0].caption, "Error");
        EXPECT_EQ(ui.calls[0].icon, MsgIcon::Error);
        EXPECT_TRUE(idle());
        ui.folderAnswers.clear();
    }
    EXPECT_TRUE(files(out).isEmpty());
    EXPECT_TRUE(framesFolders().isEmpty());
}

TEST_F(ExtractPage, AFailureWhileQueuingGivesTheWindowBack) {
    // A number field emptied without being left cannot be read when the
    // tasks are built.
    const QString out = media::tempDir();
    page->radio_everyseconds->click();
    page->ck_tile->setChecked(true);
    page->edit_everyseconds->clear();
    extractTo(out);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, "Process Error! Please try again!");
    EXPECT_EQ(ui.messages()[0].caption, "Error");
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Error);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(FFVCL.taskCount(), 0);
    EXPECT_TRUE(files(out).isEmpty());
    EXPECT_TRUE(framesFolders().isEmpty());

    // The page works again right away.
    ui.clear();
    page->edit_everyseconds->setText("5");
    page->ck_tile->setChecked(false);
    extractTo(out);
    EXPECT_GE(files(out).size(), 2);
    EXPECT_EQ(ui.messageTexts(), QStringList{"Process is finished!"});
}

} // namespace
