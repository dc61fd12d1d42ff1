#pragma once
// A picture viewer with one rectangular mouse selection, in picture pixels.
//
// The picture is drawn scaled to fit the widget, centred, with its aspect
// ratio kept. Dragging with the left button draws a new selection (the
// pixels under the press and the current position are its corners, both
// inside); a click without a drag removes the selection. There is no other
// mouse interaction. While a selection is drawn, its size is shown beside it.
//
// The selection is kept as x1, y1 (first column and row inside) and x2, y2
// (last column and row inside); all four are 0 when there is none. It is not
// changed when another picture is shown, even one too small for it.

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QWidget>

class CropViewer : public QWidget {
    Q_OBJECT
public:
    explicit CropViewer(QWidget* parent = nullptr);

    // Shows the picture of an image file; false (and the old picture stays)
    // when it cannot be read.
    bool loadPicture(const QString& path);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    int pictureWidth() const { return picture_.width(); }
    int pictureHeight() const { return picture_.height(); }

    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int x2() const { return x2_; }
    int y2() const { return y2_; }

    // Replaces the selection by the rectangle left, top, rightEdge,
    // bottomEdge in picture pixels, the edges lying just past the last column
    // and row. A request of zero width or height is ignored; otherwise the
    // corners are put in order, left is held in 0..W-1, top in 0..H-1, the
    // right edge in 0..W and the bottom edge in 0..H, and the selection
    // becomes left, top, rightEdge - 1, bottomEdge - 1. Ignored without a
    // picture. Emits neither notification.
    void requestRect(qint64 left, qint64 top, qint64 rightEdge, qint64 bottomEdge);
    // Puts back a selection read earlier from x1()..y2(), as it was, even
    // on another picture. Emits neither notification.
    void setSelection(int x1, int y1, int x2, int y2);

    // Where the picture is drawn, in widget coordinates (empty without one).
    QRectF pictureArea() const;
    // The picture pixel under a widget position, held inside the picture.
    QPoint widgetToPixel(const QPointF& pos) const;
    // A widget position that lies on picture pixel (x, y); when the picture
    // is scaled down some pixels have no position of their own and the
    // nearest one is given.
    QPoint pixelToWidget(int x, int y) const;

    // True while the mouse draws a selection.
    bool isDrawing() const { return drawing_; }
    // The size shown while drawing: "<x2 - x1> x <y2 - y1>", the numbers the
    // dialog's Width and Height fields show; "" when not drawing.
    QString sizeHintText() const;

    QSize sizeHint() const override { return {676, 377}; }

signals:
    // The user is drawing the selection (after each mouse move).
    void selectionChanging();
    // The user has made a selection or removed it (mouse released).
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double scale() const;
    // Sets the selection to the span of the anchor and pixel p; true when it changed.
    bool spanTo(const QPoint& p);

    QImage picture_;
    QPixmap scaled_; // picture_ at the size of pictureArea(), made when painting
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    bool drawing_ = false;
    bool dragged_ = false;
    QPoint anchor_;   // picture pixel under the press
    QPointF pressAt_; // widget position of the press
};
