// The range selection a page embeds: slider rules, labels, range bar, step
// buttons, previews, the full-size view and the coalescing of decodes.
#include "common/fitrect.h"
#include "engine/decoder.h"
#include "media/framegrab.h"
#include "media/ui/rangeselection.h"
#include "media/ui/videoloading.h"
#include "support/media.h"
#include "support/scriptedui.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

bool allBlack(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// Lets the deferred decodes of the last changes run.
// Waits until both previews show their latest positions, exact frames included.
void settle(const RangeSelection& page) {
    ASSERT_TRUE(media::waitUntil([&] { return !page.previewBusy() && !page.refinePending(); }, 10000));
}

TEST(RangeSlider, RangeAndChangeRules) {
    RangeSlider s;
    QSignalSpy changes(&s, &QSlider::valueChanged);
    EXPECT_EQ(s.minimum(), 0);
    EXPECT_EQ(s.maximum(), 100);

    s.setValue(40);
    s.setValue(40); // no real change
    EXPECT_EQ(changes.size(), 1);

    for (int ignored : {0, -5}) {
        s.setMaximum(ignored);
        EXPECT_EQ(s.maximum(), 100) << ignored;
        EXPECT_EQ(s.value(), 40);
    }
    EXPECT_EQ(changes.size(), 1);

    s.setValue(150); // clamps
    EXPECT_EQ(s.value(), 100);
    s.setValue(-3);
    EXPECT_EQ(s.value(), 0);
    EXPECT_EQ(changes.size(), 3);

    s.setValue(80);
    s.setMaximum(50); // clamps the value: a change
    EXPECT_EQ(s.value(), 50);
    EXPECT_EQ(changes.size(), 5);
    EXPECT_EQ(changes.last().first().toInt(), 50);
    s.setMaximum(250); // value stays: no change
    EXPECT_EQ(s.maximum(), 250);
    EXPECT_EQ(changes.size(), 5);
    s.setMaximum(1); // one frame still makes a range
    EXPECT_EQ(s.maximum(), 1);
    EXPECT_EQ(s.value(), 1);
}

TEST(RangeSelection, ControlsCarryThePageNamesAndStartEmpty) {
    TFFDecoder decoder;
    RangeSelection cut(decoder, RangeSelectionNames::cut());
    RangeSelection extract(decoder, RangeSelectionNames::extract());
    const CutRangeControls c(cut);
    const ExtractRangeControls e(extract);
    const struct {
        RangeSelection* sel;
        QStringList sliders, labels, steps, previews;
        QList<QWidget*> members;
    } rows[] = {
        {&cut,
         {"split_begin_cut", "split_end_cut"},
         {"label_begintime_cut", "label_beginframe_cut", "label_totaltime_cut", "label_totalframe_cut",
          "label_endtime_cut", "label_endframe_cut"},
         {"SpinButton3", "SpinButton4"},
         {"Image_start_cut", "image_end_cut"},
         {c.split_begin_cut, c.split_end_cut, c.label_begintime_cut, c.label_beginframe_cut,
          c.label_totaltime_cut, c.label_totalframe_cut, c.label_endtime_cut, c.label_endframe_cut,
          c.SpinButton3, c.SpinButton4, c.Image_start_cut, c.image_end_cut, c.split_position_back_cut,
          c.split_position_front_cut}},
        {&extract,
         {"split_begin", "split_end"},
         {"Label_begintime", "label_beginframe", "label_totaltime", "label_totalframe", "Label_endtime",
          "label_endframe"},
         {"SpinButton1", "SpinButton2"},
         {"Image_start", "image_end"},
         {e.split_begin, e.split_end, e.Label_begintime, e.label_beginframe, e.label_totaltime,
          e.label_totalframe, e.Label_endtime, e.label_endframe, e.SpinButton1, e.SpinButton2, e.Image_start,
          e.image_end, e.split_position_back, e.split_position_front}},
    };
    const QStringList texts{"Start 00:00:00.000", "Frame 0",          "<< 00:00:00.000",
                            "Frame 0 >>",         "End 00:00:00.000", "Frame 0"};
    for (const auto& r : rows) {
        QStringList names;
        for (int i = 0; i < 2; ++i) {
            auto* s = r.sel->findChild<RangeSlider*>(r.sliders[i]);
            ASSERT_NE(s, nullptr) << r.sliders[i].toStdString();
            EXPECT_EQ(s->maximum(), 100);
            EXPECT_EQ(s->value(), i == 0 ? 0 : 100);
            auto* p = r.sel->findChild<PreviewImage*>(r.previews[i]);
            ASSERT_NE(p, nullptr) << r.previews[i].toStdString();
            EXPECT_EQ(p->size(), QSize(400, 206));
            EXPECT_TRUE(allBlack(p->canvas(), p->canvas().rect()));
            EXPECT_NE(r.sel->findChild<StepButtons*>(r.steps[i]), nullptr) << r.steps[i].toStdString();
            names << r.sliders[i] << r.steps[i] << r.previews[i];
        }
        for (int i = 0; i < texts.size(); ++i) {
            auto* l = r.sel->findChild<QLabel*>(r.labels[i]);
            ASSERT_NE(l, nullptr) << r.labels[i].toStdString();
            EXPECT_EQ(l->text(), texts[i]) << r.labels[i].toStdString();
            names << r.labels[i];
        }
        // The page-named members are the same widgets, under the same names.
        for (QWidget* w : r.members) {
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(r.sel->findChild<QWidget*>(w->objectName()), w);
        }
        EXPECT_TRUE(r.sel->preview().isNull());
    }
}

// A range selection on a shown page of fixed width (so that the range bar's
// back is 1000 pixels wide), with the 10 s, 25 fps clip loaded: 250 frames.
class LoadedClip : public ::testing::Test {
protected:
    void SetUp() override {
        page.setFixedWidth(1000);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        load(media::h264Aac10s());
        settle(page);
        page.setDecodeHook([this](qint64 t) { decodes.push_back(t); });
    }

    void load(const QString& path) {
        const auto video = loadVideoOrShow(decoder, path);
        ASSERT_TRUE(video.has_value()) << path.toStdString();
        page.resetForLoad(video->duration, video->frameCount);
    }

    QString text(const char* name) const { return page.findChild<QLabel*>(name)->text(); }

    // The frame at t (25 per second; the last one for the end of the clip)
    // fitted into a black preview, made without the page: from the key frame
    // before t, decoded forward to the picture whose time reaches t.
    QImage expectedPreview(qint64 t) {
        TFFDecoder bare;
        EXPECT_TRUE(bare.openSource(media::h264Aac10s()));
        QImage frame;
        EXPECT_EQ(grabFrameAt(bare, t, frame).outcome, GrabResult::Picture);
        const qint64 target = std::min<qint64>(t, 10'000'000 - 40'000);
        while (bare.frameTime() < target - 20'000 && bare.decodeNextFrame(-1)) {
        }
        EXPECT_TRUE(bare.frameToBitmap(frame));
        QImage canvas(RangeSelection::kPreviewSize, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        QPainter p(&canvas);
        drawFitted(p, frame);
        return canvas;
    }

    ScriptedUi ui;
    TFFDecoder decoder;
    RangeSelection page{decoder, RangeSelectionNames::cut()};
    std::vector<qint64> decodes;
};

TEST_F(LoadedClip, LoadResetsRangesAndDrawsBothEnds) {
    EXPECT_EQ(page.duration(), 10'000'000);
    EXPECT_EQ(page.frameCount(), 250);
    EXPECT_EQ(page.beginSlider->maximum(), 250);
    EXPECT_EQ(page.endSlider->maximum(), 250);
    EXPECT_EQ(page.beginSlider->value(), 0);
    EXPECT_EQ(page.endSlider->value(), 250);
    EXPECT_EQ(text("label_endtime_cut"), "End 00:00:10.000");
    EXPECT_EQ(text("label_endframe_cut"), "Frame 250");
    EXPECT_EQ(text("label_totaltime_cut"), "<< 00:00:10.000");
    EXPECT_EQ(text("label_totalframe_cut"), "Frame 250 >>");
    EXPECT_EQ(text("label_begintime_cut"), "Start 00:00:00.000");
    EXPECT_EQ(text("label_beginframe_cut"), "Frame 0");
    // Neither slider's value changed, yet both previews show their frames:
    // the first and the last picture of the clip.
    EXPECT_EQ(page.startPreview->canvas(), expectedPreview(0));
    EXPECT_EQ(page.endPreview->canvas(), expectedPreview(10'000'000));
    EXPECT_NE(page.startPreview->canvas(), page.endPreview->canvas());
    // A 4:3 frame in 400 x 206 leaves black margins of 63 pixels on both sides.
    EXPECT_TRUE(allBlack(page.endPreview->canvas(), QRect(0, 0, 63, 206)));
    EXPECT_TRUE(allBlack(page.endPreview->canvas(), QRect(337, 0, 63, 206)));
    EXPECT_FALSE(allBlack(page.endPreview->canvas(), QRect(63, 0, 274, 206)));
    EXPECT_EQ(page.preview().size(), QSize(160, 120));

    // Loading again with both sliders where a load puts them draws both
    // ends again, from fresh black previews.
    page.startPreview->fillBlack();
    page.endPreview->fillBlack();
    load(media::h264Aac10s());
    settle(page);
    EXPECT_EQ(page.startPreview->canvas(), expectedPreview(0));
    EXPECT_EQ(page.endPreview->canvas(), expectedPreview(10'000'000));
}

// A preview rests on the exact frame at its slider's time, not on the key
// frame before it (the clip has one key frame, at 0), while a drag decodes
// no more than before: refinements happen only when the slider rests.
TEST_F(LoadedClip, RestingSliderShowsTheExactFrame) {
    QSignalSpy refined(&page, &RangeSelection::previewRefined);
    page.beginSlider->setValue(137);
    EXPECT_TRUE(page.refinePending());
    settle(page);
    ASSERT_EQ(refined.size(), 1);
    EXPECT_EQ(refined[0][0].toLongLong(), 5'480'000);
    EXPECT_EQ(refined[0][1].toLongLong(), 5'480'000) << "the picture of frame 137";
    EXPECT_EQ(page.startPreview->canvas(), expectedPreview(5'480'000));
    EXPECT_NE(page.startPreview->canvas(), expectedPreview(0)) << "not the key frame";
    EXPECT_EQ(page.preview().size(), QSize(160, 120));

    // A drag over 100 positions, one per turn: the quick decodes only, and
    // no refinement until it rests.
    refined.clear();
    decodes.clear();
    for (int v = 1; v <= 100; ++v) {
        page.endSlider->setValue(250 - v);
        QApplication::processEvents();
        EXPECT_TRUE(refined.isEmpty());
    }
    EXPECT_LE(decodes.size(), 100u);
    settle(page);
    ASSERT_EQ(refined.size(), 1);
    EXPECT_EQ(refined[0][0].toLongLong(), 6'000'000);
    EXPECT_EQ(page.endPreview->canvas(), expectedPreview(6'000'000));

    // A frame step refines at once, without waiting for rest.
    refined.clear();
    QTest::mouseClick(page.beginStep->upButton, Qt::LeftButton);
    ASSERT_TRUE(refined.wait(5000));
    EXPECT_EQ(refined[0][0].toLongLong(), 5'520'000);
}

TEST_F(LoadedClip, LabelsRangeBarAndPreviewFollowTheSliders) {
    page.beginSlider->setValue(100);
    EXPECT_EQ(text("label_begintime_cut"), "Start 00:00:04.000");
    EXPECT_EQ(text("label_beginframe_cut"), "Frame 100");
    EXPECT_EQ(text("label_totaltime_cut"), "<< 00:00:06.000");
    EXPECT_EQ(text("label_totalframe_cut"), "Frame 150 >>");
    EXPECT_EQ(page.rangeBack->geometry(), QRect(0, 0, 1000, 8));
    EXPECT_EQ(page.rangeFront->geometry(), QRect(400, 0, 600, 8));
    settle(page);
    EXPECT_EQ(page.startPreview->canvas(), expectedPreview(4'000'000));

    page.endSlider->setValue(200);
    EXPECT_EQ(text("label_endtime_cut"), "End 00:00:08.000");
    EXPECT_EQ(text("label_endframe_cut"), "Frame 200");
    EXPECT_EQ(text("label_totaltime_cut"), "<< 00:00:04.000");
    EXPECT_EQ(text("label_totalframe_cut"), "Frame 100 >>");
    EXPECT_EQ(page.rangeFront->geometry(), QRect(400, 0, 400, 8)); // the left edge stays
    settle(page);
    EXPECT_EQ(page.endPreview->canvas(), expectedPreview(8'000'000));
    EXPECT_EQ(decodes, (std::vector<qint64>{4'000'000, 8'000'000}));
}

TEST_F(LoadedClip, OneEndCannotPassTheOther) {
    page.endSlider->setValue(100);
    page.beginSlider->setValue(150);
    EXPECT_EQ(page.beginSlider->value(), 100);
    EXPECT_EQ(text("label_begintime_cut"), "Start 00:00:04.000");
    EXPECT_EQ(text("label_totaltime_cut"), "<< 00:00:00.000");
    EXPECT_EQ(text("label_totalframe_cut"), "Frame 0 >>");
    EXPECT_EQ(page.rangeFront->width(), 0);

    page.endSlider->setValue(40);
    EXPECT_EQ(page.endSlider->value(), 100);
    EXPECT_EQ(text("label_endframe_cut"), "Frame 100");
}

TEST_F(LoadedClip, StepButtonsMoveByOneInsideTheRange) {
    const struct {
        int begin, end;
        bool beginButtons, up;
        int beginAfter, endAfter;
        const char* label;
        const char* labelText;
    } rows[] = {
        {0, 250, true, false, 0, 250, "label_beginframe_cut", "Frame 0"}, // down at 0
        {0, 250, false, true, 0, 250, "label_endframe_cut", "Frame 250"}, // up at F
        {0, 250, true, true, 1, 250, "label_beginframe_cut", "Frame 1"},
        {10, 250, true, false, 9, 250, "label_beginframe_cut", "Frame 9"},
        {10, 120, false, true, 10, 121, "label_endframe_cut", "Frame 121"},
        {10, 120, false, false, 10, 119, "label_endframe_cut", "Frame 119"},
        {10, 10, true, true, 10, 10, "label_beginframe_cut", "Frame 10"}, // cannot pass the end
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.label) + (r.up ? " up" : " down"));
        page.endSlider->setValue(250);
        page.beginSlider->setValue(r.begin);
        page.endSlider->setValue(r.end);
        settle(page);
        StepButtons* buttons = page.findChild<StepButtons*>(r.beginButtons ? "SpinButton3" : "SpinButton4");
        QTest::mouseClick(r.up ? buttons->upButton : buttons->downButton, Qt::LeftButton);
        EXPECT_EQ(page.beginSlider->value(), r.beginAfter);
        EXPECT_EQ(page.endSlider->value(), r.endAfter);
        EXPECT_EQ(text(r.label), r.labelText);
    }
    settle(page);
    EXPECT_TRUE(ui.calls.isEmpty());
}

TEST_F(LoadedClip, ManyChangesInOneTurnDecodeOnceMoreForTheLastPosition) {
    QSignalSpy drawn(&page, &RangeSelection::previewDrawn);
    for (int v = 1; v <= 200; ++v) {
        page.beginSlider->setValue(v);
        // Labels and range bar follow every change at once.
        ASSERT_EQ(text("label_beginframe_cut"), QString("Frame %1").arg(v));
    }
    EXPECT_EQ(page.rangeFront->geometry(), QRect(800, 0, 200, 8));
    EXPECT_EQ(decodes, std::vector<qint64>{40'000}); // only the first change of the turn decoded
    settle(page);
    // The latest position won; the ones in between were never decoded.
    EXPECT_EQ(decodes, (std::vector<qint64>{40'000, 8'000'000}));
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_EQ(drawn.last().first().toLongLong(), 8'000'000);
    EXPECT_EQ(page.startPreview->canvas(), expectedPreview(8'000'000));

    // Both ends moved in one turn: each gets its latest position, and the
    // bitmap ends on the end moved last.
    decodes.clear();
    for (int v = 1; v <= 20; ++v) {
        page.beginSlider->setValue(100 + v);
        page.endSlider->setValue(250 - v);
    }
    settle(page);
    ASSERT_EQ(decodes.size(), 3u);
    EXPECT_EQ(decodes[0], 4'040'000);
    EXPECT_EQ(decodes[1], 4'800'000);
    EXPECT_EQ(decodes[2], 9'200'000);
    EXPECT_EQ(page.startPreview->canvas(), expectedPreview(4'800'000));
    EXPECT_EQ(page.endPreview->canvas(), expectedPreview(9'200'000));
}

// Closes the modal window that appears while a click is handled, and tells
// what it looked like.
struct ModalCloser {
    explicit ModalCloser(std::function<void(QWidget*)> close) {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, close] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            seen = true;
            size = w->size();
            title = w->windowTitle();
            close(w);
        });
        timer.start();
    }
    QTimer timer;
    bool seen = false;
    QSize size;
    QString title = "unset";
};

TEST_F(LoadedClip, ClickingAPreviewShowsItsFrameAtFullSize) {
    const struct {
        const char* how;
        std::function<void(QWidget*)> close;
    } rows[] = {
        {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"Return", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }},
        {"Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter); }},
        {"click", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }},
    };
    page.beginSlider->setValue(100);
    settle(page);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.how);
        decodes.clear();
        ModalCloser closer(r.close);
        QTest::mouseClick(page.startPreview, Qt::LeftButton); // returns once the window is closed
        EXPECT_TRUE(closer.seen);
        EXPECT_EQ(closer.size, QSize(160, 120));
        EXPECT_EQ(closer.title, "");
        // The click decodes the begin frame again, even though it is shown.
        EXPECT_EQ(decodes, std::vector<qint64>{4'000'000});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(LoadedClip, AfterAFailedLoadOnlyTheRangeBarFollows) {
    const QString fake = media::tempDir() + "/fake.avi";
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a video");
    f.close();
    EXPECT_FALSE(loadVideoOrShow(decoder, fake).has_value());

    page.beginSlider->setValue(125);
    EXPECT_EQ(page.rangeFront->geometry(), QRect(500, 0, 500, 8));
    EXPECT_EQ(text("label_begintime_cut"), "Start 00:00:00.000");
    EXPECT_EQ(text("label_beginframe_cut"), "Frame 0");
    settle(page);
    EXPECT_TRUE(decodes.empty());
    EXPECT_EQ(ui.messageTexts().size(), 1); // only the load error
}

TEST(RangeSelection, NothingLoadedNoWindowAndNoSteps) {
    ScriptedUi ui;
    TFFDecoder decoder;
    RangeSelection page(decoder, RangeSelectionNames::extract());
    page.show();
    ModalCloser closer([](QWidget* w) { w->close(); });
    QTest::mouseClick(page.startPreview, Qt::LeftButton);
    QTest::mouseClick(page.endPreview, Qt::LeftButton);
    settle(page);
    EXPECT_FALSE(closer.seen);

    QTest::mouseClick(page.beginStep->upButton, Qt::LeftButton);
    QTest::mouseClick(page.endStep->downButton, Qt::LeftButton);
    EXPECT_EQ(page.beginSlider->value(), 0);
    EXPECT_EQ(page.endSlider->value(), 100);
    EXPECT_EQ(page.findChild<QLabel*>("label_beginframe")->text(), "Frame 0");
    EXPECT_TRUE(ui.calls.isEmpty());
}

} // namespace
