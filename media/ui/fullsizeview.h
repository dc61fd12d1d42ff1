#pragma once
// A modal window showing a picture at 1:1: no caption text, a fixed client
// area of exactly the picture's size, centred on the screen. A click on the
// picture, Enter or Escape closes it.

#include <QDialog>
#include <QImage>

class FullSizeView : public QDialog {
    Q_OBJECT
public:
    explicit FullSizeView(const QImage& picture, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage picture_;
};

// Shows picture in a FullSizeView and returns when it is closed; does nothing
// for an empty picture.
void showFullSize(const QImage& picture, QWidget* parent);
