// The Cut page from the keyboard: the open dialog still chooses the file,
// then keys alone set the begin and the end, step frames, move between the
// controls in reading order and start the cut.
#include "cutpage_harness.h"

#include <QTest>
#include <QToolButton>

using cuttest::CutPageTest;

namespace {

void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i)
        QTest::keyClick(w, key, modifiers);
    QApplication::processEvents();
}

QWidget* focused() {
    return QApplication::focusWidget();
}

} // namespace

TEST_F(CutPageTest, KeysSetTheRangeStepFramesAndStartTheCut) {
    QApplication::setActiveWindow(page.get());
    // The page's open command asks the dialog; nothing loads without it.
    ASSERT_TRUE(page->openPrimary());
    EXPECT_EQ(page->split_end_cut->maximum(), 100) << "no file was chosen, nothing loaded";
    scripted.openAnswers.enqueue({cuttest::h264ShortGop()});
    ASSERT_TRUE(page->openPrimary());
    QApplication::processEvents();
    const int frames = page->split_end_cut->maximum();
    ASSERT_EQ(frames, 250);
    ASSERT_EQ(page->split_end_cut->value(), frames);

    RangeSlider* begin = page->split_begin_cut;
    RangeSlider* end = page->split_end_cut;
    begin->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(focused(), begin);

    struct KeyCase {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int times;
        QWidget* focusAfter;
        int beginAfter;
        int endAfter;
    };
    const KeyCase keys[] = {
        {"Right steps the begin", Qt::Key_Right, Qt::NoModifier, 3, begin, 3, frames},
        {"Shift+Right: ten frames", Qt::Key_Right, Qt::ShiftModifier, 2, begin, 23, frames},
        {"Left steps back", Qt::Key_Left, Qt::NoModifier, 1, begin, 22, frames},
        {"] goes to the end", Qt::Key_BracketRight, Qt::NoModifier, 1, end, 22, frames},
        {"Shift+Left moves the end", Qt::Key_Left, Qt::ShiftModifier, 15, end, 22, frames - 150},
        {"Right moves the end on", Qt::Key_Right, Qt::NoModifier, 2, end, 22, frames - 148},
        {"[ goes back to the begin", Qt::Key_BracketLeft, Qt::NoModifier, 1, begin, 22, frames - 148},
        {"Shift+Left stops at 0", Qt::Key_Left, Qt::ShiftModifier, 3, begin, 0, frames - 148},
        {"Shift+Right up to the end", Qt::Key_Right, Qt::ShiftModifier, 3, begin, 30, frames - 148},
    };
    for (const KeyCase& k : keys) {
        press(focused(), k.key, k.modifiers, k.times);
        EXPECT_EQ(focused(), k.focusAfter) << k.what;
        EXPECT_EQ(begin->value(), k.beginAfter) << k.what;
        EXPECT_EQ(end->value(), k.endAfter) << k.what;
    }

    // Tab goes on in reading order: the end slider, then the step buttons
    // under the begin, which Space presses.
    press(begin, Qt::Key_Tab);
    EXPECT_EQ(focused(), end);
    press(end, Qt::Key_Tab);
    ASSERT_EQ(focused(), page->SpinButton3->upButton);
    press(focused(), Qt::Key_Space);
    EXPECT_EQ(begin->value(), 31);
    press(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused(), page->SpinButton3->downButton);
    press(focused(), Qt::Key_Space, Qt::NoModifier, 6);
    EXPECT_EQ(begin->value(), 25);

    // Space on "Cut" starts the cut of frames 25..102: 3.08 s.
    const QString out = dir + "/keys.mp4";
    auto* cut = control<QPushButton>("Button7");
    cut->setFocus(Qt::TabFocusReason);
    scripted.saveAnswers.enqueue(out);
    press(cut, Qt::Key_Space);
    media::waitUntil(
        [&] {
            return !page->timer_cut->isActive() && !dialog.isVisible() && !encoder.isWorking() &&
                   !page->timer_ffcut_end->isActive();
        },
        120000);
    ASSERT_FALSE(scripted.messageTexts().isEmpty());
    EXPECT_EQ(scripted.messageTexts().last(), "Process is finished!");
    EXPECT_NEAR(media::probeDuration(out), 3.08, 0.2);
}
