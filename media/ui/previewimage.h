#pragma once
// A fixed-size picture area showing one preview frame fitted into it. It keeps
// its own canvas: a new frame is drawn over what is there (the margins beside
// a fitted frame keep their old pixels, black after a load) and a click
// reports itself so that the page can show the frame at full size.

#include <QImage>
#include <QWidget>

class PreviewImage : public QWidget {
    Q_OBJECT
public:
    explicit PreviewImage(const QSize& size, QWidget* parent = nullptr);

    void fillBlack();
    // Draws picture fitted into the whole area; an empty picture draws nothing.
    void drawFitted(const QImage& picture);
    const QImage& canvas() const { return canvas_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage canvas_;
    bool pressed_ = false;
};
