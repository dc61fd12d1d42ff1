#pragma once
// A pair of small stacked arrow buttons that move a range end by one frame.
// Both take the keyboard focus (Space presses them) and are named for
// assistive technology after the end they move.

#include <QWidget>

class QToolButton;

class StepButtons : public QWidget {
    Q_OBJECT
public:
    explicit StepButtons(QWidget* parent = nullptr);

    // what: the end the buttons move ("begin frame"): "Next begin frame",
    // "Previous begin frame".
    void setAccessibleNames(const QString& what);

    QToolButton* upButton = nullptr;
    QToolButton* downButton = nullptr;

signals:
    void up();
    void down();
};
