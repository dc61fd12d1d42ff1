#pragma once
// The splash window shown while the program starts: borderless, centred,
// one picture with the program's name.

#include <QWidget>

class Tflash : public QWidget {
    Q_OBJECT
public:
    explicit Tflash(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
