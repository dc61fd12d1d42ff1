/*
 * A fixed-size widget that shows an off-screen RGB32 canvas, black at first. drawFitted paints a
 * picture into the canvas and schedules a repaint, and clicked is emitted for a left press and
 * release inside the widget.
 */
#include "media/ui/previewimage.h"

#include "common/fitrect.h"

#include <QMouseEvent>
#include <QPainter>

PreviewImage::PreviewImage(const QSize& size, QWidget* parent)
    : QWidget(parent), canvas_(size, QImage::Format_RGB32) {
    setFixedSize(size);
    canvas_.fill(Qt::black);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

void PreviewImage::fillBlack() {
    canvas_.fill(Qt::black);
    update();
}

void PreviewImage::drawFitted(const QImage& picture) {
    // The global drawFitted is called with "::" because the member of the same name hides it.
    QPainter p(&canvas_);
    ::drawFitted(p, picture);
    p.end();
    update();
}

void PreviewImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, canvas_);
}

void PreviewImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QWidget::mousePressEvent(event);
}

void PreviewImage::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs the left button pressed here and released inside the widget; pressed_ is
    // cleared before clicked is emitted.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}
