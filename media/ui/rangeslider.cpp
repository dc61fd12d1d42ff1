#include "media/ui/rangeslider.h"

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
