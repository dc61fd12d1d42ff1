/*
 * Checks NumberField, a line edit that holds only a number. Typed keys are filtered to digits and,
 * when allowed, one point; a paste or insert carrying other characters is refused whole, while
 * text set by the program is cut to its leading number. On focus loss the field applies its leave
 * rule (clamp to a range, fall back to a set text, or keep), then emits fieldLeft, and emits
 * numberChanged only if the text changed. value reads whole numbers and number reads decimals,
 * each reporting failure through ok.
 */
#include "common/ui/numberfield.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Sends a synthetic focus-out so leaving can be tested without a shown window or real focus; Tab
// is the default reason.
void leave(NumberField& field, Qt::FocusReason reason = Qt::TabFocusReason) {
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(&field, &out);
}

struct TypingCase {
    bool allowPoint;
    QString start;
    QString keys;
    QString expected;
};

TEST(NumberField, TypingKeepsOnlyDigitsAndOnePointForRates) {
    // Letters, spaces and signs are dropped, and so is a point unless allowPoint is set; then only
    // the first point stays, so "1.5.2" gives "1.52". "\b" is a backspace that deletes the "2".
    const TypingCase cases[] = {
        {false, "", "12a 3", "123"}, {false, "", "-5+x", "5"},  {false, "", "1.5", "15"},
        {true, "", "1.5.2", "1.52"}, {true, "", " .25", ".25"}, {false, "", "12\b4", "14"}, // backspace edits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        NumberField field;
        field.setAllowPoint(c.allowPoint);
        field.setText(c.start);
        QTest::keyClicks(&field, c.keys);
        EXPECT_EQ(field.text(), c.expected);
    }
}

TEST(NumberField, PastedInsertedAndProgrammaticTextNeverCarriesOtherCharacters) {
    NumberField field;
    field.setText("7");
    field.selectAll();

    // A paste or drop with foreign characters is refused as a whole.
    QApplication::clipboard()->setText("25 -i /etc/passwd");
    // Even with all text selected, the paste changes nothing because it holds characters other
    // than digits.
    field.paste();
    EXPECT_EQ(field.text(), "7");
    // end(false) moves the cursor to the end without selecting, so the accepted "12" is appended
    // to "7".
    field.end(false);
    field.insert("1 2");
    EXPECT_EQ(field.text(), "7");
    field.insert("12");
    EXPECT_EQ(field.text(), "712");

    // Text set by the program is cut to its leading number, also when it is
    // set through the QLineEdit base and when the field is silent.
    QSignalSpy changed(&field, &NumberField::numberChanged);
    field.setText("25 -i /etc/passwd");
    EXPECT_EQ(field.text(), "25");
    static_cast<QLineEdit&>(field).setText(" 640 ; rm -rf x");
    EXPECT_EQ(field.text(), "640");
    field.setTextSilently("3e8");
    EXPECT_EQ(field.text(), "3");
    // Only two signals: setTextSilently emits none, while the QLineEdit base path emits like the
    // field's own setText.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toString(), "25");
    EXPECT_EQ(changed.at(1).at(0).toString(), "640");

    field.setAllowPoint(true);
    field.setText("29.97.5 fps");
    EXPECT_EQ(field.text(), "29.97");
    // Turning the point off cuts the existing text again, so "29.97" becomes "29".
    field.setAllowPoint(false);
    EXPECT_EQ(field.text(), "29");
}

struct LeaveCase {
    const char* name;
    NumberField::LeaveRule rule;
    bool allowPoint;
    QString text;
    QString expected;
};

TEST(NumberField, LeavingNormalisesByTheFieldsRule) {
    using R = NumberField::LeaveRule;
    // With Clamp over 20..800, "0100" is rewritten as "100", empty becomes the minimum 20, and a
    // number too long to read becomes the maximum. Fallback replaces empty or zero texts such as
    // "00", "0.0" or "." with the set text but keeps "007" as written.
    const LeaveCase cases[] = {
        {"clamp above", R::Clamp, false, "900", "800"},
        {"clamp below", R::Clamp, false, "5", "20"},
        {"clamp empty is minimum", R::Clamp, false, "", "20"},
        {"clamp rewrites decimal", R::Clamp, false, "0100", "100"},
        {"clamp too long", R::Clamp, false, "99999999999999999999999", "800"},
        {"fallback empty", R::Fallback, false, "", "1"},
        {"fallback zero", R::Fallback, false, "0", "1"},
        {"fallback double zero", R::Fallback, false, "00", "1"},
        {"fallback keeps other", R::Fallback, false, "007", "007"},
        {"rate zero", R::Fallback, true, "0.0", "0.5"},
        {"rate lone point", R::Fallback, true, ".", "0.5"},
        {"rate keeps value", R::Fallback, true, "1.5", "1.5"},
        {"keep", R::Keep, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NumberField field;
        field.setAllowPoint(c.allowPoint);
        // The rule follows from setup: setRange gives Clamp, setFallbackText gives Fallback, and
        // neither gives Keep, as the assertion checks.
        if (c.rule == R::Clamp)
            field.setRange(20, 800);
        if (c.rule == R::Fallback)
            field.setFallbackText(c.allowPoint ? "0.5" : "1");
        ASSERT_EQ(field.leaveRule(), c.rule);
        field.setText(c.text);
        // The spies are made after setText so only signals caused by leaving are counted.
        QSignalSpy changed(&field, &NumberField::numberChanged);
        QSignalSpy left(&field, &NumberField::fieldLeft);
        leave(field);
        EXPECT_EQ(field.text(), c.expected);
        EXPECT_EQ(left.count(), 1);
        // The normalised text is announced like a typed change, and only
        // when it differs.
        EXPECT_EQ(changed.count(), c.text == c.expected ? 0 : 1);
    }
}

TEST(NumberField, PopupOrWindowSwitchIsNotLeaving) {
    NumberField field;
    field.setRange(20, 800);
    field.setText("");
    // Losing focus to a popup or another window leaves the empty text alone; a mouse click
    // elsewhere does count as leaving and clamps it to 20.
    for (auto reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason})
        leave(field, reason);
    EXPECT_EQ(field.text(), "");
    leave(field, Qt::MouseFocusReason);
    EXPECT_EQ(field.text(), "20");
}

TEST(NumberField, ValueReadingAndSetting) {
    NumberField field;
    bool ok = true;
    // Empty text reports failure through ok, which starts as true to prove it is set.
    field.value(&ok);
    EXPECT_FALSE(ok) << "empty text";

    field.setText("0042");
    EXPECT_EQ(field.value(&ok), 42);
    EXPECT_TRUE(ok);

    // Without a range setValue writes any value; with one it clamps.
    field.setValue(11250);
    EXPECT_EQ(field.text(), "11250");
    field.setRange(2, 10000);
    field.setValue(11250);
    EXPECT_EQ(field.text(), "10000");
    field.setValue(-3);
    EXPECT_EQ(field.text(), "2");
    // A minimum above the maximum is rejected and the previous range stays.
    field.setRange(500, 100); // ignored
    EXPECT_EQ(field.minimum(), 2);
    EXPECT_EQ(field.maximum(), 10000);

    field.setAllowPoint(true);
    field.setText("2.5");
    EXPECT_DOUBLE_EQ(field.number(&ok), 2.5);
    EXPECT_TRUE(ok);
    field.value(&ok);
    // value fails on a decimal text while number reads it; "3." with a trailing point still reads
    // as 3.
    EXPECT_FALSE(ok) << "a rate text is not a whole number";
    field.setText("3.");
    EXPECT_DOUBLE_EQ(field.number(&ok), 3.0);
    EXPECT_TRUE(ok);
}

} // namespace
