#pragma once
// The line edit behind every number field of the program.
//
// Its text is always a plain decimal number text: digits only, or digits and
// at most one "." for rate fields. The texts of these fields go into ffmpeg
// option texts, which are split at blanks, so a field must never hold a blank
// or any other character: a pasted "25 -i /etc/passwd" would add an input to
// the command. Typed, pasted and dropped text that breaks the rule is refused
// as a whole; text set by the program is cut to its leading number.
//
// When the field is left its text is normalised by one of two rules:
//  - Clamp (spin-like fields, setRange): the text becomes the decimal value
//    of its number held within [minimum, maximum]; a text that is not a
//    number becomes the minimum.
//  - Fallback (free-text fields, setFallbackText): a text that is not a
//    number, or whose value is 0 ("00" and "0.0" included), becomes the
//    fallback text; any other text stays.
// A field with neither rule keeps its text.

#include <QLineEdit>
#include <QString>
#include <QtGlobal>

#include <limits>

class NumberField : public QLineEdit {
    Q_OBJECT
public:
    enum class LeaveRule { Keep, Clamp, Fallback };

    explicit NumberField(QWidget* parent = nullptr);

    // Rate fields also take one "." (off by default). Switching it off cuts
    // the present text to its leading whole number.
    void setAllowPoint(bool allow);
    bool allowsPoint() const { return allowPoint_; }

    // Makes the field spin-like: leaving clamps to [minimum, maximum] and
    // setValue() holds its value within them. minimum > maximum is ignored.
    void setRange(qint64 minimum, qint64 maximum);
    qint64 minimum() const { return minimum_; }
    qint64 maximum() const { return maximum_; }

    // Makes the field a free-text field that falls back to text when it is
    // left empty or zero.
    void setFallbackText(const QString& text);
    QString fallbackText() const { return fallback_; }

    LeaveRule leaveRule() const { return rule_; }

    // The text read as a whole number. ok is false for an empty text or one
    // with a point; a digits-only text too long for qint64 reads as the
    // largest qint64.
    qint64 value(bool* ok = nullptr) const;
    // The text read as a decimal number with "." as separator (rate fields).
    double number(bool* ok = nullptr) const;

    // Writes v as decimal text (held within the range for a Clamp field);
    // emits numberChanged when the text changes.
    void setValue(qint64 v);
    // Like QLineEdit::setText, but the text is cut to its leading number.
    void setText(const QString& text);
    // Sets the text without emitting numberChanged, for handlers that write
    // one field from another without running its own change handling.
    void setTextSilently(const QString& text);

    // Applies the leave rule now (focus-out does this); emits numberChanged
    // when the text changes.
    void normalize();

    // The clean number text for any input: trimmed, then cut to its leading
    // run of digits (with at most one "." when allowPoint).
    static QString leadingNumber(const QString& text, bool allowPoint);

signals:
    // The text changed, by typing or by the program (but not through
    // setTextSilently). Always a clean number text.
    void numberChanged(const QString& text);
    // The field was left and its text normalised.
    void fieldLeft();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextChanged(const QString& text);
    void writeText(const QString& text);

    bool allowPoint_ = false;
    LeaveRule rule_ = LeaveRule::Keep;
    qint64 minimum_ = 0;
    qint64 maximum_ = std::numeric_limits<qint64>::max();
    QString fallback_;
    bool silent_ = false;
};
