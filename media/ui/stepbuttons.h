#pragma once
// A pair of small stacked arrow buttons that move a range end by one frame.

#include <QWidget>

class QToolButton;

class StepButtons : public QWidget {
    Q_OBJECT
public:
    explicit StepButtons(QWidget* parent = nullptr);

    QToolButton* upButton = nullptr;
    QToolButton* downButton = nullptr;

signals:
    void up();
    void down();
};
