/*
 * Paints the picture tabs of the page control. Each tab's icon is a drawn glyph of film strips,
 * pictures, notes, arrows and scissors beside bold wrapped words. The icon is rendered at device
 * pixel ratios 1 and 2, in a muted Normal and an inked Active variant. PictureTabBar sizes every
 * tab from the icon size and draws only the tab shape and the icon, choosing the Active pixmap for
 * the selected tab, so the words exist only inside the picture. PageControl installs that bar and
 * places the tabs on the west side.
 */
#include "app/pagecontrol.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace {

// Glyph ink and word colour on the selected tab; unselected tabs draw glyphs with kMuted and words
// with a separate grey.
const QColor kInk(0x1f, 0x3b, 0x5c);
// Accent for arrows, scissors and the merge glyph's cross and note on the selected tab; other tabs
// use kMuted.lighter(130) instead.
const QColor kAccent(0xd9, 0x6c, 0x1e);
const QColor kMuted(0x4a, 0x55, 0x60);

// A strip of film: a frame with sprocket holes along both edges.
void drawFilm(QPainter& p, const QRectF& r, const QColor& ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(r, 2, 2);
    p.setBrush(Qt::white);
    const int holes = 4;
    // Holes are 12% of the strip width wide and one eighth of its height high, so four holes with
    // equal gaps fill a column: for a 20-high strip hh is 2.5 and holes start 1.25, 6.25, 11.25
    // and 16.25 below the top.
    const qreal hw = r.width() * 0.12, hh = r.height() / (holes * 2.0);
    for (int i = 0; i < holes; ++i) {
        const qreal y = r.top() + hh * (0.5 + 2 * i);
        // Left holes sit 0.4 hole widths in from the left edge; the right ones mirror them at 1.4
        // widths from the right edge, because a rectangle extends rightwards from its x.
        p.drawRect(QRectF(r.left() + hw * 0.4, y, hw, hh));
        p.drawRect(QRectF(r.right() - hw * 1.4, y, hw, hh));
    }
    p.setBrush(QColor(0xa8, 0xd0, 0xf0));
    // The frame window starts two hole widths in from each side, clear of the sprocket columns,
    // and covers the middle 70% of the height.
    p.drawRect(
        QRectF(r.left() + hw * 2.0, r.top() + r.height() * 0.15, r.width() - hw * 4.0, r.height() * 0.7));
}

// A picture: a frame with a hill and a sun.
void drawPicture(QPainter& p, const QRectF& r, const QColor& ink) {
    p.setPen(QPen(ink, 1.5));
    p.setBrush(QColor(0xf4, 0xf8, 0xfc));
    p.drawRoundedRect(r, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0xa0, 0x46));
    QPainterPath hill;
    // The hill runs from the bottom-left corner over two peaks to the bottom-right, inset one unit
    // so it stays inside the frame's stroke.
    hill.moveTo(r.left() + 1, r.bottom() - 1);
    hill.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.45);
    hill.lineTo(r.left() + r.width() * 0.65, r.top() + r.height() * 0.7);
    hill.lineTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.55);
    hill.lineTo(r.right() - 1, r.bottom() - 1);
    hill.closeSubpath();
    p.drawPath(hill);
    p.setBrush(QColor(0xf2, 0xb6, 0x1b));
    // Both radii come from the width, so the sun stays round whatever the box's proportions.
    p.drawEllipse(QPointF(r.left() + r.width() * 0.72, r.top() + r.height() * 0.3), r.width() * 0.1,
                  r.width() * 0.1);
}

// A musical note.
void drawNote(QPainter& p, const QRectF& r, const QColor& ink) {
    p.setPen(QPen(ink, 2));
    p.setBrush(ink);
    const qreal headW = r.width() * 0.45, headH = r.height() * 0.3;
    // The head sits in the bottom-left corner; the stem rises from one unit inside its right edge
    // so it meets the filled ellipse, and the flag slopes down to a quarter of the height at the
    // right.
    const QRectF head(r.left(), r.bottom() - headH, headW, headH);
    p.drawEllipse(head);
    const qreal stemX = head.right() - 1;
    p.drawLine(QPointF(stemX, head.center().y()), QPointF(stemX, r.top()));
    p.drawLine(QPointF(stemX, r.top()), QPointF(r.right(), r.top() + r.height() * 0.25));
}

// An arrow pointing right.
void drawArrow(QPainter& p, const QRectF& r, const QColor& ink) {
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal y = r.center().y();
    p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    // Each head stroke starts 40% of the width back from the tip and 35% of the height above or
    // below the shaft.
    p.drawLine(QPointF(r.right() - r.width() * 0.4, y - r.height() * 0.35), QPointF(r.right(), y));
    p.drawLine(QPointF(r.right() - r.width() * 0.4, y + r.height() * 0.35), QPointF(r.right(), y));
}

// Scissors: two crossed blades with round handles.
void drawScissors(QPainter& p, const QRectF& r, const QColor& ink) {
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Ring diameter is 22% of the width; each blade runs from just above one ring to the opposite
    // top corner, so the two cross in the middle.
    const qreal ring = r.width() * 0.22;
    p.drawEllipse(QRectF(r.left(), r.bottom() - ring, ring, ring));
    p.drawEllipse(QRectF(r.right() - ring, r.bottom() - ring, ring, ring));
    p.drawLine(QPointF(r.left() + ring * 0.8, r.bottom() - ring * 0.9),
               QPointF(r.right() - ring * 0.3, r.top()));
    p.drawLine(QPointF(r.right() - ring * 0.8, r.bottom() - ring * 0.9),
               QPointF(r.left() + ring * 0.3, r.top()));
}

void drawGlyph(QPainter& p, TabGlyph glyph, const QRectF& box, const QColor& ink, const QColor& accent) {
    const qreal w = box.width(), h = box.height();
    // Two panels each 42% wide and 60% high, vertically centred, with a narrow middle slot for the
    // arrow or cross; for the 43.7 by 38 box at (3, 6), left is 18.35 by 22.8 at (3, 13.6) and
    // right starts at x 28.35.
    const QRectF left(box.left(), box.top() + h * 0.2, w * 0.42, h * 0.6);
    const QRectF right(box.left() + w * 0.58, box.top() + h * 0.2, w * 0.42, h * 0.6);
    const QRectF middle(box.left() + w * 0.43, box.top() + h * 0.38, w * 0.14, h * 0.24);
    // Draws a lighter copy shifted 3 left and 4 up behind the panel; used by Batch, VideosToImages
    // and ImagesToVideo.
    auto stacked = [&](auto draw, const QRectF& r) {
        draw(p, r.translated(-3, -4), ink.lighter(160));
        draw(p, r, ink);
    };
    switch (glyph) {
    case TabGlyph::Cut:
        // Cut overlaps a taller strip, 55% wide, with accent scissors starting at half the width
        // instead of the panel layout.
        drawFilm(p, QRectF(box.left(), box.top() + h * 0.1, w * 0.55, h * 0.8), ink);
        drawScissors(p, QRectF(box.left() + w * 0.5, box.top() + h * 0.2, w * 0.48, h * 0.6), accent);
        break;
    case TabGlyph::Batch:
        stacked(drawFilm, left);
        drawArrow(p, middle, accent);
        drawFilm(p, right, ink);
        break;
    case TabGlyph::VideoToImages:
        drawFilm(p, left, ink);
        drawArrow(p, middle, accent);
        drawPicture(p, right, ink);
        break;
    case TabGlyph::VideosToImages:
        stacked(drawFilm, left);
        drawArrow(p, middle, accent);
        drawPicture(p, right, ink);
        break;
    case TabGlyph::ImagesToVideo:
        stacked(drawPicture, left);
        drawArrow(p, middle, accent);
        drawFilm(p, right, ink);
        break;
    case TabGlyph::PairsToVideo:
        // Pairs stacks a short picture, raised two units, over a note in the left panel.
        drawPicture(p, QRectF(left.left(), left.top() - 2, left.width(), left.height() * 0.6), ink);
        drawNote(p,
                 QRectF(left.left() + 4, left.top() + left.height() * 0.55, left.width() * 0.6,
                        left.height() * 0.5),
                 ink);
        drawArrow(p, middle, accent);
        drawFilm(p, right, ink);
        break;
    case TabGlyph::Merge:
        drawFilm(p, left, ink);
        drawNote(p, QRectF(right.left() + 2, right.top(), right.width() * 0.8, right.height()), accent);
        // Merge draws a plus sign in the middle slot instead of an arrow.
        p.setPen(QPen(accent, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(middle.center().x(), middle.top()), QPointF(middle.center().x(), middle.bottom()));
        p.drawLine(QPointF(middle.left(), middle.center().y()), QPointF(middle.right(), middle.center().y()));
        break;
    }
}

QPixmap paintPicture(const QString& words, TabGlyph glyph, const QSize& size, qreal ratio, bool active) {
    // The pixmap has size * ratio device pixels but paints in logical units, so the same drawing
    // gives a 300 by 100 pixmap at ratio 2 for a 150 by 50 picture.
    QPixmap pm(size * ratio);
    pm.setDevicePixelRatio(ratio);
    // Transparent so the tab shape drawn by the style shows around the glyph and words.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QColor ink = active ? kInk : kMuted;
    // The glyph keeps a 6-unit margin above and below and is 1.15 times as wide as high: for a
    // 50-high picture it is 38 high and 43.7 wide.
    const qreal glyphHeight = size.height() - 12;
    const qreal glyphWidth = glyphHeight * 1.15;
    drawGlyph(p, glyph, QRectF(3, 6, glyphWidth, glyphHeight), ink, active ? kAccent : kMuted.lighter(130));

    // The words take at most two lines beside the glyph.
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(active ? kInk : QColor(0x30, 0x38, 0x40));
    // Text starts 7 units after the glyph, at 53.7 in a 150-wide picture, leaving 94.3 units
    // before the 2-unit right margin; word wrap breaks longer words over lines, centred
    // vertically.
    const qreal textLeft = 3 + glyphWidth + 7;
    const QRectF text(textLeft, 0, size.width() - textLeft - 2, size.height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, words);
    return pm;
}

} // namespace

QIcon tabPicture(const QString& words, TabGlyph glyph, const QSize& size) {
    QIcon icon;
    // Each ratio gets both modes, so the icon has sharp pixmaps for ordinary and double-density
    // screens; Normal is the muted picture and Active the inked one.
    for (qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(paintPicture(words, glyph, size, ratio, false), QIcon::Normal);
        icon.addPixmap(paintPicture(words, glyph, size, ratio, true), QIcon::Active);
    }
    return icon;
}

// --- PictureTabBar -----------------------------------------------------------

PictureTabBar::PictureTabBar(QWidget* parent) : QTabBar(parent) {
    // Tabs keep their own size instead of stretching, the base line is drawn, and there are no
    // scroll buttons, so all tabs must fit the bar.
    setObjectName("RzPageControl1_tabs");
    setExpanding(false);
    setDrawBase(true);
    setUsesScrollButtons(false);
}

QSize PictureTabBar::tabSizeHint(int) const {
    // Every tab is the icon size plus padding, whatever its index: with the main window's 150 by
    // 50 icons each tab is 166 by 62.
    return iconSize() + QSize(16, 12);
}

// Replaces QTabBar's painting: only the style's tab shape and the icon are drawn, so no tab text
// is ever painted here.
void PictureTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        const bool selected = option.state & QStyle::State_Selected;
        const QPixmap pm =
            tabIcon(i).pixmap(iconSize(), devicePixelRatioF(), selected ? QIcon::Active : QIcon::Normal);
        const QSize logical = pm.deviceIndependentSize().toSize();
        QRect target(QPoint(0, 0), logical);
        target.moveCenter(option.rect.center());
        // The selected tab joins its page on the right; keep the picture clear of that edge.
        if (!selected)
            target.translate(1, 0);
        painter.drawPixmap(target, pm);
    }
}

// --- PageControl -------------------------------------------------------------

PageControl::PageControl(QWidget* parent) : QTabWidget(parent), bar_(new PictureTabBar) {
    // The custom bar is set in the constructor, before any tab exists; West places the tabs in a
    // column to the left of the pages.
    setTabBar(bar_);
    setTabPosition(QTabWidget::West);
    setDocumentMode(false);
}
