#pragma once
// Fitting a picture into a preview area at the picture's own proportions.

#include <QRect>

class QImage;
class QPainter;

// A rectangle by its edges, where right = left + width and bottom = top +
// height. (QRect::right() is the last column inside, one less; convert with
// fromQRect/toQRect, never by reading QRect's edges.)
struct EdgeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    static EdgeRect fromQRect(const QRect& r) {
        return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    }
    QRect toQRect() const { return QRect(left, top, width(), height()); }
    bool operator==(const EdgeRect&) const = default;
};

// The rectangle inside dst that shows src at its own proportions, centred
// with equal margins (rounded half to even) on the two sides that get them.
// When either rectangle has no area, dst.
EdgeRect fitRect(const EdgeRect& src, const EdgeRect& dst);

// Stretch-draws image into the fitRect of the image inside the painter's
// clip rectangle (its window when it does not clip). Nothing is drawn for an
// empty image, and the margins are left as they are.
void drawFitted(QPainter& painter, const QImage& image);
