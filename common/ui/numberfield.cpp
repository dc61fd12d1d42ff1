#include "common/ui/numberfield.h"

#include <QFocusEvent>
#include <QValidator>

namespace {

bool isClean(const QString& text, bool allowPoint) {
    int points = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            continue;
        if (c == u'.' && allowPoint && ++points == 1)
            continue;
        return false;
    }
    return true;
}

// Accepts a text only when every character is allowed. Returning Invalid
// makes QLineEdit refuse the whole keystroke, paste or drop, so a number is
// never silently changed into another one ("1.5" pasted into a whole-number
// field does not become "15").
class NumberValidator final : public QValidator {
public:
    explicit NumberValidator(NumberField* field) : QValidator(field), field_(field) {}
    State validate(QString& input, int&) const override {
        return isClean(input, field_->allowsPoint()) ? Acceptable : Invalid;
    }

private:
    const NumberField* field_;
};

} // namespace

NumberField::NumberField(QWidget* parent) : QLineEdit(parent) {
    setValidator(new NumberValidator(this));
    // Text set through QLineEdit's own setText (or any other path around the
    // validator) is cleaned here before anyone hears of it.
    connect(this, &QLineEdit::textChanged, this, &NumberField::onTextChanged);
}

QString NumberField::leadingNumber(const QString& text, bool allowPoint) {
    const QString trimmed = text.trimmed();
    int points = 0;
    int n = 0;
    for (; n < trimmed.size(); ++n) {
        const QChar c = trimmed.at(n);
        if (c >= u'0' && c <= u'9')
            continue;
        if (c == u'.' && allowPoint && ++points == 1)
            continue;
        break;
    }
    return trimmed.left(n);
}

void NumberField::setAllowPoint(bool allow) {
    allowPoint_ = allow;
    if (!isClean(text(), allowPoint_))
        setText(text());
}

void NumberField::setRange(qint64 minimum, qint64 maximum) {
    if (minimum > maximum)
        return;
    minimum_ = minimum;
    maximum_ = maximum;
    rule_ = LeaveRule::Clamp;
}

void NumberField::setFallbackText(const QString& text) {
    fallback_ = text; // cleaned when written, so the order of the setters does not matter
    rule_ = LeaveRule::Fallback;
}

qint64 NumberField::value(bool* ok) const {
    const QString t = text();
    bool good = false;
    qint64 v = t.toLongLong(&good);
    if (!good && !t.isEmpty() && isClean(t, false)) {
        // Only digits, yet no qint64: the number is too large.
        good = true;
        v = std::numeric_limits<qint64>::max();
    }
    if (ok)
        *ok = good;
    return good ? v : 0;
}

double NumberField::number(bool* ok) const {
    bool good = false;
    const double v = text().toDouble(&good); // always "." as separator
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

void NumberField::setValue(qint64 v) {
    if (rule_ == LeaveRule::Clamp)
        v = qBound(minimum_, v, maximum_);
    setText(QString::number(v));
}

void NumberField::setText(const QString& text) {
    writeText(leadingNumber(text, allowPoint_));
}

void NumberField::setTextSilently(const QString& text) {
    const bool was = silent_;
    silent_ = true;
    setText(text);
    silent_ = was;
}

void NumberField::writeText(const QString& text) {
    if (text != QLineEdit::text())
        QLineEdit::setText(text);
}

void NumberField::onTextChanged(const QString& text) {
    if (!isClean(text, allowPoint_)) {
        // Re-entered with the clean text, which is then announced.
        QLineEdit::setText(leadingNumber(text, allowPoint_));
        return;
    }
    if (!silent_)
        emit numberChanged(text);
}

void NumberField::normalize() {
    switch (rule_) {
    case LeaveRule::Keep:
        break;
    case LeaveRule::Clamp: {
        bool ok = false;
        const qint64 v = value(&ok);
        setValue(ok ? v : minimum_);
        break;
    }
    case LeaveRule::Fallback: {
        bool ok = false;
        const double v = number(&ok);
        if (!ok || v == 0.0)
            setText(fallback_);
        break;
    }
    }
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    // A context menu or another window taking the focus is not leaving the
    // field: the user is still editing it (for example about to paste).
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        normalize();
        emit fieldLeft();
    }
    QLineEdit::focusOutEvent(event);
}
