/*
 * Drives the crop dialog and its picture viewer through simulated mouse, keyboard and focus
 * events. openWithFrame shows the dialog modally and returns only once it closes. So each test
 * queues its steps on a zero-delay timer, which runs inside the modal loop and ends with OK,
 * Cancel, Escape or close. The outcome is then read from the corners, hasCropArea and the field
 * texts. Mouse drags map picture pixels to widget points, typed field texts become rectangle
 * requests on the viewer, and the four fields and their labels are enabled together only while an
 * area exists.
 */
#include "common/ui/numberfield.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/cropviewer.h"
#include "support/media.h"

#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Each pixel's colour follows its column and row, so the written BMP can be compared pixel by
// pixel with the frame it came from.
QImage frameOf(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 128));
    return image;
}

// Corners as the dialog reports them, both inclusive: columns 10..109 are x1 10 and x2 109. The
// defaulted == and the stream operator let EXPECT_EQ compare and print them.
struct Rect {
    int x1, y1, x2, y2;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << ")";
}

Rect selectionOf(const CropAreaDialog& d) {
    return {d.x1(), d.y1(), d.x2(), d.y2()};
}

// Draws with the mouse from picture pixel (fx, fy) to (tx, ty).
void drag(CropViewer* viewer, QPoint from, QPoint to) {
    // Checks that both widget points map back to the intended pixels before pressing, so a wrong
    // mapping fails here rather than as a wrong selection; the midpoint move gives the viewer a
    // drawing step before the release.
    const QPoint a = viewer->pixelToWidget(from.x(), from.y());
    const QPoint b = viewer->pixelToWidget(to.x(), to.y());
    ASSERT_EQ(viewer->widgetToPixel(a), from);
    ASSERT_EQ(viewer->widgetToPixel(b), to);
    QTest::mousePress(viewer, Qt::LeftButton, {}, a);
    QTest::mouseMove(viewer, (a + b) / 2);
    QTest::mouseMove(viewer, b);
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, b);
}

// Types text over a field's whole text in one change, as a paste does.
void enter(NumberField* field, const QString& text) {
    // Replacing the selected text with one insert changes the field once, straight to the final
    // text, unlike key clicks, where each keystroke is applied as its own value.
    field->selectAll();
    field->insert(text);
    ASSERT_EQ(field->text(), text);
}

void leave(NumberField* field) {
    // Sends the focus-out straight to the field, so its leave handling runs without moving the
    // application's focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

QList<QWidget*> fieldsAndLabels(const CropAreaDialog& d) {
    return {d.ed_hp, d.ed_vp, d.ed_w, d.ed_h, d.lb_hp, d.lb_vp, d.lb_w, d.lb_h};
}

// Counts the eight fields and labels that are enabled; the tests expect 0 or 8, as they are
// switched together.
int enabledCount(const CropAreaDialog& d) {
    int n = 0;
    for (QWidget* w : fieldsAndLabels(d))
        n += w->isEnabled() ? 1 : 0;
    return n;
}

class CropDialogTest : public ::testing::Test {
protected:
    // Opens the dialog on a frame the way a workspace does and runs body
    // while it is shown modally; then OK closes the dialog, if body has not.
    void openAndRun(const QImage& frame, const std::function<void()>& body) {
        // The zero-delay timer fires inside the modal loop that openWithFrame starts. ran proves
        // body was reached before the dialog closed, and clicking OK when body left it open is
        // what lets openWithFrame return.
        bool ran = false;
        QTimer::singleShot(0, &dialog, [&] {
            body();
            ran = true;
            if (dialog.isVisible())
                dialog.bt_ok->click();
        });
        ASSERT_TRUE(dialog.openWithFrame(frame, bmpPath));
        ASSERT_TRUE(ran);
        EXPECT_FALSE(dialog.isVisible());
    }

    // Marks columns 10..109 and rows 20..119 with the mouse.
    void markTheUsualArea() { drag(dialog.ImageEnView1, {10, 20}, {109, 119}); }

    // One dialog for the whole test, so later openings see what earlier ones left; bmpPath is
    // where openWithFrame writes the frame.
    CropAreaDialog dialog{"Tsetcrop_cut"};
    QString bmpPath = media::tempDir() + "/test_cut.bmp";
};

TEST_F(CropDialogTest, MarkingWithTheMouseFillsAndEnablesTheFields) {
    openAndRun(frameOf(320, 240), [&] {
        EXPECT_EQ(enabledCount(dialog), 0) << "first opening: all disabled";
        EXPECT_FALSE(dialog.hasCropArea());

        QSignalSpy changing(dialog.ImageEnView1, &CropViewer::selectionChanging);
        QSignalSpy changed(dialog.ImageEnView1, &CropViewer::selectionChanged);
        CropViewer* v = dialog.ImageEnView1;
        QTest::mousePress(v, Qt::LeftButton, {}, v->pixelToWidget(10, 20));
        QTest::mouseMove(v, v->pixelToWidget(60, 50));
        // While drawing the fields follow the mouse and the size is shown.
        EXPECT_TRUE(v->isDrawing());
        EXPECT_EQ(v->sizeHintText(), "50 x 30");
        // Width is x2 minus x1, not a pixel count: from column 10 to 60 it is 50, and 10..109
        // later shows 99.
        EXPECT_EQ(dialog.ed_w->text(), "50");
        EXPECT_EQ(changed.count(), 0);
        QTest::mouseMove(v, v->pixelToWidget(109, 119));
        QTest::mouseRelease(v, Qt::LeftButton, {}, v->pixelToWidget(109, 119));

        // selectionChanging fires on the moves while drawing, at least twice here, and
        // selectionChanged only once, on release.
        EXPECT_GE(changing.count(), 2);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(v->sizeHintText(), "");
        EXPECT_EQ(dialog.ed_hp->text(), "10");
        EXPECT_EQ(dialog.ed_vp->text(), "20");
        EXPECT_EQ(dialog.ed_w->text(), "99");
        EXPECT_EQ(dialog.ed_h->text(), "99");
        EXPECT_EQ(enabledCount(dialog), 8);
    });
    // What the workspace reads: 99 x 99 at 10, 20.
    EXPECT_TRUE(dialog.hasCropArea());
    EXPECT_EQ(selectionOf(dialog), (Rect{10, 20, 109, 119}));
    EXPECT_EQ(dialog.x2() - dialog.x1(), 99);
    EXPECT_EQ(dialog.y2() - dialog.y1(), 99);
}

// expected is the selection after OK, and widthFieldAfter the width text then. That text is not
// rewritten when a request is clamped or ignored: width 1000 on a 640-wide frame ends at column
// 639 but keeps "1000".
struct EditCase {
    const char* name;
    QSize frame;
    // Field entries made in order after marking columns 10..109, rows 20..119.
    std::vector<std::pair<const char*, QString>> entries;
    Rect expected;
    QString widthFieldAfter;
};

TEST_F(CropDialogTest, TypedFieldsRequestRectangles) {
    // A typed width w puts the right edge at the left edge plus w, so 200 from column 10 ends at
    // 210, and a height of 0 leaves one row. A position equal to x2 + 1 or y2 + 1 would give an
    // empty rectangle and is ignored, while 150 orders the corners to 110..149.
    const EditCase cases[] = {
        {"Width 200 puts the last column at 210", {320, 240}, {{"ed_w", "200"}}, {10, 20, 210, 119}, "200"},
        {"Height 30 puts the last row at 50", {320, 240}, {{"ed_h", "30"}}, {10, 20, 109, 50}, "99"},
        {"Horizontal position 50 keeps the right edge",
         {320, 240},
         {{"ed_hp", "50"}},
         {50, 20, 109, 119},
         "99"},
        {"Vertical position 100 keeps the bottom edge",
         {320, 240},
         {{"ed_vp", "100"}},
         {10, 100, 109, 119},
         "99"},
        {"Width 1000 clamps to the last column", {640, 480}, {{"ed_w", "1000"}}, {10, 20, 639, 119}, "1000"},
        {"Horizontal position x2 + 1 is ignored", {320, 240}, {{"ed_hp", "110"}}, {10, 20, 109, 119}, "99"},
        {"Vertical position y2 + 1 is ignored", {320, 240}, {{"ed_vp", "120"}}, {10, 20, 109, 119}, "99"},
        // A position past the right edge orders the corners.
        {"Horizontal position past x2 + 1", {320, 240}, {{"ed_hp", "150"}}, {110, 20, 149, 119}, "99"},
        // Width uses the position fields as left and top.
        {"Width after a position", {320, 240}, {{"ed_hp", "50"}, {"ed_w", "20"}}, {50, 20, 70, 119}, "20"},
        // After an ignored position the field no longer matches the selection,
        // and Width/Height still take their left/top from the field.
        {"Width after an ignored position",
         {320, 240},
         {{"ed_hp", "110"}, {"ed_w", "20"}},
         {31, 20, 109, 119},
         "20"},
        {"Height after an ignored position",
         {320, 240},
         {{"ed_vp", "120"}, {"ed_h", "10"}},
         {10, 31, 109, 119},
         "99"},
        {"Height 0 keeps a single row", {320, 240}, {{"ed_h", "0"}}, {10, 20, 109, 20}, "99"},
    };
    // In the rows after an ignored position, 31 matches an ordered request between the ignored
    // field value (110 or 120) and the selection's own left or top plus the size plus 1: 10 + 20 +
    // 1 and 20 + 10 + 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog for each case, so no case inherits another's selection or field texts.
        CropAreaDialog d("Tsetcrop_cut");
        QTimer::singleShot(0, &d, [&] {
            drag(d.ImageEnView1, {10, 20}, {109, 119});
            ASSERT_EQ(selectionOf(d), (Rect{10, 20, 109, 119}));
            QSignalSpy changing(d.ImageEnView1, &CropViewer::selectionChanging);
            QSignalSpy changed(d.ImageEnView1, &CropViewer::selectionChanged);
            for (const auto& [name, text] : c.entries)
                enter(d.findChild<NumberField*>(name), text);
            EXPECT_EQ(changing.count() + changed.count(), 0) << "program changes raise no notification";
            d.bt_ok->click();
        });
        // Returns only after the queued steps click OK, so the checks below see the kept
        // selection.
        ASSERT_TRUE(d.openWithFrame(frameOf(c.frame.width(), c.frame.height()), bmpPath));
        EXPECT_EQ(selectionOf(d), c.expected);
        EXPECT_EQ(d.ed_w->text(), c.widthFieldAfter);
    }
}

TEST_F(CropDialogTest, TypingKeystrokesAppliesEachIntermediateValue) {
    openAndRun(frameOf(320, 240), [&] {
        markTheUsualArea();
        dialog.ed_w->clear(); // an empty text requests nothing
        EXPECT_EQ(selectionOf(dialog), (Rect{10, 20, 109, 119}));
        // The field drops the x, and each keystroke requests its own width: 2, then 20, then 200,
        // which ends at column 210.
        QTest::keyClicks(dialog.ed_w, "2x00");
        EXPECT_EQ(dialog.ed_w->text(), "200");
        EXPECT_EQ(selectionOf(dialog), (Rect{10, 20, 210, 119}));
    });
}

struct LeaveCase {
    const char* field;
    QString text;
    QString after;
    Rect expected;
};

TEST_F(CropDialogTest, LeavingAFieldNormalisesAndAppliesIt) {
    // Leaving turns an empty or zero horizontal position, width or height into 1 and an empty
    // vertical position into 0, then applies it: width "00" becomes 1, putting the right edge at
    // 11.
    const LeaveCase cases[] = {
        {"ed_hp", "", "1", {1, 20, 109, 119}}, {"ed_hp", "0", "1", {1, 20, 109, 119}},
        {"ed_vp", "", "0", {10, 0, 109, 119}}, {"ed_w", "00", "1", {10, 20, 11, 119}},
        {"ed_h", "", "1", {10, 20, 109, 21}},  {"ed_w", "30", "30", {10, 20, 40, 119}}, // other texts stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.text.toStdString() + "'");
        CropAreaDialog d("Tsetcrop_cut");
        QTimer::singleShot(0, &d, [&] {
            drag(d.ImageEnView1, {10, 20}, {109, 119});
            auto* field = d.findChild<NumberField*>(c.field);
            field->selectAll();
            // Deleting the selected text first leaves the field empty, so the rows with an empty
            // text leave it with no text at all.
            field->del();
            if (!c.text.isEmpty())
                enter(field, c.text);
            leave(field);
            EXPECT_EQ(field->text(), c.after);
            d.bt_ok->click();
        });
        ASSERT_TRUE(d.openWithFrame(frameOf(320, 240), bmpPath));
        EXPECT_EQ(selectionOf(d), c.expected);
    }
}

TEST_F(CropDialogTest, TopLeftPixelOrAClickCountsAsNoSelection) {
    openAndRun(frameOf(320, 240), [&] {
        CropViewer* v = dialog.ImageEnView1;
        // Each picture pixel must cover more than one widget position, or no drag could stay
        // inside pixel 0, 0.
        ASSERT_GE(v->pictureArea().width() / 320, 1.5) << "a pixel must span several widget positions";

        // A drag inside the top-left pixel selects only that pixel: none.
        markTheUsualArea();
        ASSERT_EQ(enabledCount(dialog), 8);
        const QPoint p = v->pixelToWidget(0, 0);
        QPoint q = p;
        // Takes the first neighbour of p that still maps to pixel 0, 0, so the mouse moves without
        // leaving that pixel.
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
            if (q == p && v->widgetToPixel(p + step) == QPoint(0, 0))
                q = p + step;
        ASSERT_NE(q, p);
        QTest::mousePress(v, Qt::LeftButton, {}, p);
        QTest::mouseMove(v, q);
        QTest::mouseRelease(v, Qt::LeftButton, {}, q);
        // x2 and y2 both 0 count as no area, so hasCropArea is false and all eight widgets are
        // disabled.
        EXPECT_EQ(selectionOf(dialog), (Rect{0, 0, 0, 0}));
        EXPECT_FALSE(dialog.hasCropArea());
        EXPECT_EQ(enabledCount(dialog), 0);

        // A single column at the left edge (x2 = 0, y2 > 0) is a selection.
        drag(v, {0, 20}, {0, 119});
        EXPECT_EQ(selectionOf(dialog), (Rect{0, 20, 0, 119}));
        EXPECT_TRUE(dialog.hasCropArea());
        EXPECT_EQ(enabledCount(dialog), 8);

        // A click without a drag removes a selection.
        markTheUsualArea();
        ASSERT_TRUE(dialog.hasCropArea());
        QSignalSpy changed(v, &CropViewer::selectionChanged);
        QTest::mouseClick(v, Qt::LeftButton, {}, v->pixelToWidget(50, 50));
        EXPECT_EQ(changed.count(), 1);
        EXPECT_FALSE(dialog.hasCropArea());
        EXPECT_EQ(enabledCount(dialog), 0);

        // Other buttons do nothing.
        markTheUsualArea();
        QTest::mouseClick(v, Qt::RightButton, {}, v->pixelToWidget(50, 50));
        EXPECT_EQ(selectionOf(dialog), (Rect{10, 20, 109, 119}));

        // The fields can shrink the selection to the top-left pixel; the
        // enabling step then counts it as none on the next opening.
        enter(dialog.ed_hp, "0");
        enter(dialog.ed_vp, "0");
        enter(dialog.ed_w, "0");
        enter(dialog.ed_h, "0");
        EXPECT_EQ(selectionOf(dialog), (Rect{0, 0, 0, 0}));
    });
    EXPECT_FALSE(dialog.hasCropArea());
    openAndRun(frameOf(320, 240), [&] { EXPECT_EQ(enabledCount(dialog), 0); });
}

TEST_F(CropDialogTest, SelectionSurvivesClosingReopeningAndANewFrame) {
    openAndRun(frameOf(320, 240), [&] {
        markTheUsualArea();
        QTest::mouseClick(dialog.bt_ok, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible()) << "OK closes the dialog";
    });
    EXPECT_EQ(selectionOf(dialog), (Rect{10, 20, 109, 119}));

    // Reopened on another, smaller frame: selection and fields are kept and
    // the fields are enabled.
    openAndRun(frameOf(100, 80), [&] {
        // The new picture is 100 wide, yet the corners 10..109, 20..119 are kept as they were and
        // the width field still shows 99.
        EXPECT_EQ(dialog.ImageEnView1->pictureWidth(), 100);
        EXPECT_EQ(enabledCount(dialog), 8);
        EXPECT_EQ(dialog.ed_w->text(), "99");
    });
    EXPECT_EQ(selectionOf(dialog), (Rect{10, 20, 109, 119}));
}

// How the dialog is left: OK keeps what was drawn, the three other ways put
// back the area (or no area) it was opened with, fields included.
struct LeaveDialogCase {
    const char* name;
    std::function<void(CropAreaDialog&)> leave;
    bool keepsDrawn;
};

TEST_F(CropDialogTest, OnlyOkKeepsTheDrawnArea) {
    const LeaveDialogCase ways[] = {
        {"OK", [](CropAreaDialog& d) { QTest::mouseClick(d.bt_ok, Qt::LeftButton); }, true},
        {"Cancel", [](CropAreaDialog& d) { QTest::mouseClick(d.bt_cancel, Qt::LeftButton); }, false},
        {"Escape", [](CropAreaDialog& d) { QTest::keyClick(d.ed_w, Qt::Key_Escape); }, false},
        {"window closed", [](CropAreaDialog& d) { d.close(); }, false},
    };
    // Drawn 30..79 by 40..89; the height of 30 typed next moves the bottom row to 40 + 30 = 70,
    // which only OK keeps.
    const Rect drawn{30, 40, 79, 89};
    for (const bool hadArea : {false, true}) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(way.name) + (hadArea ? " over an area" : " over none"));
            CropAreaDialog d("Tsetcrop_cut");
            // Over an area, a first opening draws 10..109, 20..119 and accepts it, leaving a
            // stored area for the rejecting ways to restore.
            if (hadArea) {
                QTimer::singleShot(0, &d, [&] {
                    drag(d.ImageEnView1, {10, 20}, {109, 119});
                    d.bt_ok->click();
                });
                ASSERT_TRUE(d.openWithFrame(frameOf(320, 240), bmpPath));
            }
            // Taken before the second opening, so the rejecting ways can be checked against what
            // the dialog held when opened.
            const Rect before = selectionOf(d);
            const QString widthBefore = d.ed_w->text();
            int result = -1;
            QTimer::singleShot(0, &d, [&] {
                drag(d.ImageEnView1, {drawn.x1, drawn.y1}, {drawn.x2, drawn.y2});
                ASSERT_EQ(selectionOf(d), drawn);
                enter(d.ed_h, "30");
                way.leave(d);
                EXPECT_FALSE(d.isVisible());
                result = d.result();
            });
            ASSERT_TRUE(d.openWithFrame(frameOf(320, 240), bmpPath));
            EXPECT_EQ(result, way.keepsDrawn ? QDialog::Accepted : QDialog::Rejected);
            if (way.keepsDrawn) {
                EXPECT_EQ(selectionOf(d), (Rect{30, 40, 79, 70}));
                EXPECT_EQ(d.ed_h->text(), "30");
            } else {
                EXPECT_EQ(selectionOf(d), before);
                EXPECT_EQ(d.ed_w->text(), widthBefore);
                EXPECT_EQ(d.hasCropArea(), hadArea);
                EXPECT_EQ(enabledCount(d), hadArea ? 8 : 0);
            }
        }
    }
}

TEST_F(CropDialogTest, OpeningWritesTheFrameFileAndRefusesANullFrame) {
    const QImage frame = frameOf(160, 120);
    openAndRun(frame, [&] {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.isModal());
    });
    // openWithFrame wrote the frame as a BMP at bmpPath; the same size and a matching pixel at
    // 150, 100 show it is that frame.
    QImage written(bmpPath, "BMP");
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), frame.size());
    EXPECT_EQ(written.pixel(150, 100), frame.pixel(150, 100));

    // A frame file that cannot be written still shows the frame.
    const QString unwritable = media::tempDir() + "/missing/sub/test_cut.bmp";
    bool shown = false;
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.ImageEnView1->pictureWidth() == 320;
        dialog.close();
    });
    // A folder that does not exist makes the write fail, yet the call still returns true and shows
    // the 320-wide picture.
    EXPECT_TRUE(dialog.openWithFrame(frameOf(320, 240), unwritable));
    EXPECT_TRUE(shown);

    // No timer is queued here, so a null frame must be refused without showing the dialog, or the
    // call would not return.
    EXPECT_FALSE(dialog.openWithFrame(QImage(), bmpPath));
    EXPECT_FALSE(dialog.isVisible());
}

TEST(CropDialogForms, ThreeInstancesWithTheirTitlesAndOneLayout) {
    const std::pair<QString, QString> forms[] = {
        {"Tsetcrop_cut", "Crop Frame to Cut Video"},
        {"Tsetcrop_mux", "Crop Frame to Merge Video Audio"},
        {"Tsetcrop_v2i", ""},
    };
    // Exactly three form names are known; each builds the same fixed layout and only the title
    // differs, the last one being empty.
    ASSERT_EQ(CropAreaDialog::cropFormNames().size(), 3);
    for (const auto& [name, title] : forms) {
        SCOPED_TRACE(name.toStdString());
        CropAreaDialog d(name);
        EXPECT_TRUE(CropAreaDialog::cropFormNames().contains(name));
        EXPECT_EQ(d.objectName(), name);
        EXPECT_EQ(d.windowTitle(), title);
        EXPECT_EQ(d.size(), QSize(695, 515));
        EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "fixed size";
        EXPECT_EQ(d.ImageEnView1->size(), QSize(676, 377));
        EXPECT_EQ(d.lb_title->text(), "Use Your Mouse to Select the Cropping Area");
        EXPECT_EQ(d.group_number->title(), "Cropping Area ");
        EXPECT_EQ(d.bt_ok->text(), "OK");
        EXPECT_EQ(d.bt_cancel->text(), "Cancel");
        const std::pair<const char*, const char*> labelled[] = {{"ed_hp", "Horizontal position"},
                                                                {"ed_vp", "Vertical position"},
                                                                {"ed_w", "Width"},
                                                                {"ed_h", "Height"}};
        for (const auto& [field, caption] : labelled) {
            auto* f = d.findChild<NumberField*>(field);
            ASSERT_NE(f, nullptr) << field;
            // Each label is found by "lb_" plus the field name after its first three characters,
            // so "ed_hp" gives "lb_hp", and it must be that field's buddy.
            auto* label = qobject_cast<QLabel*>(
                f->parentWidget()->findChild<QLabel*>(QString("lb_") + QString(field).mid(3)));
            ASSERT_NE(label, nullptr) << field;
            EXPECT_EQ(label->text(), caption);
            EXPECT_EQ(label->buddy(), f);
        }
        // Only digits reach the fields.
        d.ed_hp->setText("25 -i /etc/passwd");
        EXPECT_EQ(d.ed_hp->text(), "25");
    }
}

TEST(CropViewerRequest, RectangleRules) {
    struct Case {
        const char* name;
        qint64 left, top, right, bottom;
        Rect expected;
    };
    // Requests take right and bottom as exclusive edges, so 5, 6, 50, 60 becomes columns 5..49 and
    // rows 6..59. A zero width or height keeps the previous selection, reversed corners are
    // ordered, and edges are clamped to the 320 x 240 picture, so a left edge of 400 becomes
    // column 319.
    const Rect start{10, 20, 109, 119};
    const Case cases[] = {
        {"plain", 5, 6, 50, 60, {5, 6, 49, 59}},
        {"zero width ignored", 30, 6, 30, 60, start},
        {"zero height ignored", 5, 60, 50, 60, start},
        {"corners ordered", 50, 60, 5, 6, {5, 6, 49, 59}},
        {"clamped to the frame", -7, -9, 900, 700, {0, 0, 319, 239}},
        {"left past the frame", 400, 6, 500, 60, {319, 6, 319, 59}},
        {"whole frame", 0, 0, 320, 240, {0, 0, 319, 239}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CropViewer v;
        v.resize(676, 377);
        v.setPicture(frameOf(320, 240));
        // The +1 turns the inclusive start corners into the exclusive edges requestRect takes,
        // giving 10..109, 20..119.
        v.requestRect(start.x1, start.y1, start.x2 + 1, start.y2 + 1);
        QSignalSpy changing(&v, &CropViewer::selectionChanging);
        QSignalSpy changed(&v, &CropViewer::selectionChanged);
        v.requestRect(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ((Rect{v.x1(), v.y1(), v.x2(), v.y2()}), c.expected);
        // Requests made from code emit neither signal.
        EXPECT_EQ(changing.count() + changed.count(), 0);
    }

    // Without a picture, a request leaves all four corners at 0.
    CropViewer empty;
    empty.requestRect(1, 2, 30, 40);
    EXPECT_EQ((Rect{empty.x1(), empty.y1(), empty.x2(), empty.y2()}), (Rect{0, 0, 0, 0})) << "no picture";
}

} // namespace
