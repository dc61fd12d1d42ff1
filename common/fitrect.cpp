/*
 * Places a picture inside a preview area at its own proportions and draws it there. fitRect
 * narrows dst on one axis to src's aspect ratio. drawFitted passes it the painter's clip (or
 * window) and stretches the image into the result.
 */
#include "common/fitrect.h"

#include "common/numbers.h"

#include <QImage>
#include <QPainter>

EdgeRect fitRect(const EdgeRect& src, const EdgeRect& dst) {
    const int srcWidth = src.width();
    const int srcHeight = src.height();
    const int dstWidth = dst.width();
    const int dstHeight = dst.height();
    // Without an area the ratios below are 0/0 or infinite.
    if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return dst;
    const double a = static_cast<double>(srcWidth) / dstWidth;
    const double b = static_cast<double>(srcHeight) / dstHeight;
    EdgeRect out = dst;
    // For src 200x100 in dst 0,0,100,100, a = 2 and b = 1, so the height shrinks. c = (100 -
    // 100/2) / 2 = 25, which gives top 25 and bottom 75.
    if (a >= b) {
        const int c = static_cast<int>(roundHalfEven((dstHeight - srcHeight / a) / 2));
        out.top = dst.top + c;
        out.bottom = dst.bottom - c;
    } else {
        const int c = static_cast<int>(roundHalfEven((dstWidth - srcWidth / b) / 2));
        out.left = dst.left + c;
        out.right = dst.right - c;
    }
    return out;
}

void drawFitted(QPainter& painter, const QImage& image) {
    if (image.width() <= 0 || image.height() <= 0)
        return;
    const QRect clip = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : painter.window();
    const EdgeRect target = fitRect({0, 0, image.width(), image.height()}, EdgeRect::fromQRect(clip));
    painter.drawImage(target.toQRect(), image);
}
