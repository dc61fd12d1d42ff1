#include "media/ui/rangeslider.h"

#include <QKeyEvent>

RangeSlider::RangeSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    QSlider::setRange(0, 100);
    setSingleStep(1);
    setPageStep(10);
}

void RangeSlider::setMaximum(int max) {
    if (max <= minimum())
        return;
    // QAbstractSlider clamps the value into the new range and emits
    // valueChanged only when the value moves.
    QSlider::setMaximum(max);
}

void RangeSlider::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() == Qt::ShiftModifier;
    if (shift && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        const int direction = event->key() == Qt::Key_Right ? 1 : -1;
        setValue(value() + direction * (isRightToLeft() ? -1 : 1) * kLargeStep);
        event->accept();
        return;
    }
    QSlider::keyPressEvent(event);
}
