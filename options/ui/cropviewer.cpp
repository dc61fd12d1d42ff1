/*
 * Keeps the picture, a cached scaled pixmap and the selection, and converts between widget
 * positions and picture pixels through one scale factor and a centred picture area. A left press
 * fixes an anchor pixel. Each later move spans the selection from the anchor to the pixel under
 * the cursor and may emit selectionChanging; the release settles or clears the selection and emits
 * selectionChanged. requestRect and setSelection change the selection from code without either
 * signal. Painting draws the scaled picture, dims everything outside the selection and, while
 * drawing, labels the selection with its size.
 */
#include "options/ui/cropviewer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

CropViewer::CropViewer(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole widget itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

bool CropViewer::loadPicture(const QString& path) {
    QImage image;
    if (!image.load(path) || image.isNull())
        return false;
    setPicture(image);
    return true;
}

void CropViewer::setPicture(const QImage& picture) {
    picture_ = picture;
    scaled_ = QPixmap();
    drawing_ = false;
    update();
}

// The smaller of the two ratios makes the whole picture fit: a 1352 x 754 frame in the 676 x 377
// viewer gives min(0.5, 0.5) = 0.5. It returns 0 without a picture or a widget size, and the
// callers check for that.
double CropViewer::scale() const {
    if (picture_.isNull() || width() <= 0 || height() <= 0)
        return 0.0;
    return std::min(double(width()) / picture_.width(), double(height()) / picture_.height());
}

QRectF CropViewer::pictureArea() const {
    const double s = scale();
    if (s <= 0.0)
        return {};
    const double w = picture_.width() * s;
    const double h = picture_.height() * s;
    // The leftover space is split evenly: a 1000 x 500 picture in 676 x 377 scales by 0.676 to 676
    // x 338 and starts 19.5 pixels down.
    return {(width() - w) / 2.0, (height() - h) / 2.0, w, h};
}

QPoint CropViewer::widgetToPixel(const QPointF& pos) const {
    const double s = scale();
    if (s <= 0.0)
        return {};
    const QRectF area = pictureArea();
    const int x = int(std::floor((pos.x() - area.left()) / s));
    const int y = int(std::floor((pos.y() - area.top()) / s));
    // Positions in the grey border or outside the widget clamp to the nearest edge pixel, so a
    // drag past the picture still ends on its first or last column or row.
    return {std::clamp(x, 0, picture_.width() - 1), std::clamp(y, 0, picture_.height() - 1)};
}

QPoint CropViewer::pixelToWidget(int x, int y) const {
    const double s = scale();
    if (s <= 0.0)
        return {};
    const QRectF area = pictureArea();
    // The widget position nearest the pixel's centre that maps back onto the
    // pixel; floating-point rounding can push the nearest one just outside.
    const auto along = [&](int pixel, double origin, bool horizontal) {
        const double centre = origin + (pixel + 0.5) * s;
        const int nearest = int(std::lround(centre));
        // With the picture at the widget's left edge and scale 2, pixel 3 has its centre at 7, and
        // floor(7 / 2) = 3 on the first try. At scale 0.5, pixel 3 has its centre at 1.75;
        // candidates 2, 1 and 3 map to pixels 4, 2 and 6, so 2 is returned.
        for (int candidate : {nearest, nearest - 1, nearest + 1}) {
            const QPoint p =
                widgetToPixel(horizontal ? QPointF(candidate, area.top()) : QPointF(area.left(), candidate));
            if ((horizontal ? p.x() : p.y()) == pixel)
                return candidate;
        }
        return nearest;
    };
    return {along(x, area.left(), true), along(y, area.top(), false)};
}

void CropViewer::requestRect(qint64 left, qint64 top, qint64 rightEdge, qint64 bottomEdge) {
    if (picture_.isNull())
        return;
    if (left == rightEdge || top == bottomEdge)
        return;
    // Swapping lets an edit cross the opposite edge: a left of 150 with a right edge of 110
    // becomes 110 to 150, so x2 is 149.
    if (left > rightEdge)
        std::swap(left, rightEdge);
    if (top > bottomEdge)
        std::swap(top, bottomEdge);
    const qint64 w = picture_.width();
    const qint64 h = picture_.height();
    left = std::clamp<qint64>(left, 0, w - 1);
    top = std::clamp<qint64>(top, 0, h - 1);
    // Edges may reach W and H because they lie one past the last pixel; the subtraction below
    // keeps x2 and y2 at most W - 1 and H - 1.
    rightEdge = std::clamp<qint64>(rightEdge, 0, w);
    bottomEdge = std::clamp<qint64>(bottomEdge, 0, h);
    x1_ = int(left);
    y1_ = int(top);
    x2_ = int(rightEdge - 1);
    y2_ = int(bottomEdge - 1);
    update();
}

void CropViewer::setSelection(int x1, int y1, int x2, int y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    update();
}

QString CropViewer::sizeHintText() const {
    if (!drawing_)
        return {};
    return QStringLiteral("%1 x %2").arg(x2_ - x1_).arg(y2_ - y1_);
}

bool CropViewer::spanTo(const QPoint& p) {
    const int nx1 = std::min(anchor_.x(), p.x());
    const int ny1 = std::min(anchor_.y(), p.y());
    const int nx2 = std::max(anchor_.x(), p.x());
    const int ny2 = std::max(anchor_.y(), p.y());
    // An unchanged span reports false, so moves within one pixel do not trigger a rewrite of the
    // dialog's fields.
    if (nx1 == x1_ && ny1 == y1_ && nx2 == x2_ && ny2 == y2_)
        return false;
    x1_ = nx1;
    y1_ = ny1;
    x2_ = nx2;
    y2_ = ny2;
    return true;
}

void CropViewer::mousePressEvent(QMouseEvent* event) {
    // A press during a drag is ignored, so the anchor set by the first press stays.
    if (event->button() != Qt::LeftButton || picture_.isNull() || drawing_) {
        event->ignore();
        return;
    }
    drawing_ = true;
    dragged_ = false;
    pressAt_ = event->position();
    anchor_ = widgetToPixel(pressAt_);
    event->accept();
}

void CropViewer::mouseMoveEvent(QMouseEvent* event) {
    if (!drawing_) {
        event->ignore();
        return;
    }
    event->accept();
    // A move that stays at the press position does not start a drag, so a click remains a click.
    if (!dragged_ && event->position() == pressAt_)
        return;
    const bool first = !dragged_;
    dragged_ = true;
    // The first move always reports, so that the fields show the new
    // selection even when it happens to equal the old one.
    if (spanTo(widgetToPixel(event->position())) || first)
        emit selectionChanging();
    update();
}

void CropViewer::mouseReleaseEvent(QMouseEvent* event) {
    if (!drawing_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (!dragged_ && event->position() != pressAt_)
        dragged_ = true; // a release away from the press without a move event between
    if (dragged_) {
        if (spanTo(widgetToPixel(event->position())))
            emit selectionChanging();
    } else {
        // A click without a drag removes the selection; through selectionChanged, the dialog then
        // disables its fields.
        x1_ = y1_ = x2_ = y2_ = 0;
    }
    drawing_ = false;
    update();
    // Emitted for every completed left-button drawing, whether or not the selection changed.
    emit selectionChanged();
}

void CropViewer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(48, 48, 48));
    const QRectF area = pictureArea();
    if (area.isEmpty())
        return;
    // The pixmap is rescaled only when the drawn size changes. setPicture empties it, so a new
    // picture is rescaled at the next paint.
    const QSize target(int(std::lround(area.width())), int(std::lround(area.height())));
    if (scaled_.size() != target)
        scaled_ =
            QPixmap::fromImage(picture_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.drawPixmap(area.topLeft(), scaled_);

    const bool present = x2_ != 0 || y2_ != 0;
    if (!present && !drawing_)
        return;
    const double s = scale();
    // x2 and y2 lie inside the selection, hence the + 1: a selection from 10 to 109 at scale 0.5
    // covers 100 * 0.5 = 50 widget pixels.
    const QRectF sel(area.left() + x1_ * s, area.top() + y1_ * s, (x2_ - x1_ + 1) * s, (y2_ - y1_ + 1) * s);
    p.setClipRect(area);
    // Dim the picture outside the selection, then outline it in two tones so
    // that it shows on light and dark pictures alike.
    QPainterPath outside;
    outside.addRect(area);
    // With QPainterPath's default odd-even fill, the selection's area is left out, so only the
    // outside is dimmed.
    outside.addRect(sel);
    p.fillPath(outside, QColor(0, 0, 0, 110));
    p.setPen(QPen(Qt::black, 1));
    // Shrinking by one pixel keeps the 1-pixel outline inside sel rather than on its far edges.
    p.drawRect(sel.adjusted(0, 0, -1, -1));
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    p.drawRect(sel.adjusted(0, 0, -1, -1));

    if (drawing_) {
        const QString hint = sizeHintText();
        const QFontMetrics fm = p.fontMetrics();
        QRectF box(0, 0, fm.horizontalAdvance(hint) + 8, fm.height() + 4);
        box.moveTopLeft(sel.bottomRight() + QPointF(4, 4));
        // Keep the hint inside the widget.
        if (box.right() > width())
            box.moveRight(sel.right() - 4);
        if (box.bottom() > height())
            box.moveBottom(sel.bottom() - 4);
        // Clipping is turned off so the hint can extend past the picture into the grey border.
        p.setClipping(false);
        p.fillRect(box, QColor(255, 255, 225));
        p.setPen(Qt::black);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawText(box, Qt::AlignCenter, hint);
    }
}
