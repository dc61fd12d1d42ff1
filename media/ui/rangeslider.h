#pragma once
// A horizontal slider in whole steps with the range rules the range selection
// relies on: the minimum stays 0, a maximum not above the minimum is ignored
// (the slider keeps its range), setting a value clamps it, and valueChanged
// (the change handling) is emitted only when the value really changes,
// including when a smaller maximum clamps the value. Left and Right move it
// by one step, with Shift by kLargeStep.

#include <QSlider>

class RangeSlider : public QSlider {
    Q_OBJECT
public:
    static constexpr int kLargeStep = 10;

    explicit RangeSlider(QWidget* parent = nullptr);

    // Hides QAbstractSlider's version so that every caller through this class
    // gets the rule above; the minimum and the whole range are not settable.
    void setMaximum(int max);
    void setMinimum(int) = delete;
    void setRange(int, int) = delete;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
