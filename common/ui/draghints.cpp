/*
 * Shows floating hint windows while the mouse moves over drop areas. DragHints keeps three maps:
 * hint kind to window, trigger to its kind, condition and placement, and each watched widget (a
 * trigger or its viewport) to its trigger. Its event filter turns mouse moves and leaves into
 * showing and hiding a hint. The Show event of a registered window hides every hint.
 * DragHintWindow only paints its frame, icon and text.
 */
#include "common/ui/draghints.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

DragHintWindow::DragHintWindow(const QString& formName, const QString& text)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), text_(text) {
    setObjectName(formName);
    setWindowTitle(text);
    // It shows without taking focus from the main window and cannot take focus itself.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(238, 37);
}

void DragHintWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel antialiased border on pixel centres, inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(0xff, 0xfb, 0xe6));
    fill.setColorAt(1, QColor(0xff, 0xef, 0xb8));
    p.setPen(QPen(QColor(0xc8, 0x8a, 0x12), 1));
    p.setBrush(fill);
    p.drawRect(r);

    // A downward arrow into a tray: "drop here".
    const QColor ink(0x8a, 0x4b, 0x08);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(19, 8), QPointF(19, 22));
    p.drawLine(QPointF(14, 17), QPointF(19, 22));
    p.drawLine(QPointF(24, 17), QPointF(19, 22));
    QPainterPath tray;
    tray.moveTo(10, 22);
    tray.lineTo(10, 28);
    tray.lineTo(28, 28);
    tray.lineTo(28, 22);
    p.drawPath(tray);

    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(QColor(0x5a, 0x33, 0x05));
    // The text starts right of the icon at x 36 and is clipped 4 px short of the right edge.
    p.drawText(QRectF(36, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

QPoint hintPosition(const QPoint& mainTopLeft, int dx, int dy, const QSize& sizeOf, const QSize& hintSize) {
    QPoint pos = mainTopLeft + QPoint(dx, dy);
    if (sizeOf.isValid())
        pos += QPoint((sizeOf.width() - hintSize.width()) / 2, (sizeOf.height() - hintSize.height()) / 2);
    return pos;
}

DragHints::DragHints(QWidget* mainWindow, QObject* parent) : QObject(parent), mainWindow_(mainWindow) {}

void DragHints::setWindow(HintKind kind, QWidget* window) {
    // A later call for the same kind replaces the window; the QPointer reads null once the window
    // is deleted.
    windows_.insert(kind, window);
}

void DragHints::registerTrigger(QWidget* trigger, HintKind kind, std::function<bool()> condition,
                                HintPlacement placement) {
    // Registering the same trigger again replaces its kind, condition and placement.
    triggers_.insert(trigger, Trigger{kind, std::move(condition), placement});
    QList<QWidget*> areas{trigger};
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(trigger))
        areas.append(scroll->viewport());
    for (QWidget* area : areas) {
        // Moves without a pressed button reach a widget only when it tracks the mouse.
        area->setMouseTracking(true);
        area->installEventFilter(this);
        watched_.insert(area, trigger);
    }
    // The trigger's entry and every watched entry that maps to it are removed together, so the
    // filter never resolves to a destroyed trigger.
    connect(trigger, &QObject::destroyed, this, [this, trigger] {
        triggers_.remove(trigger);
        for (auto it = watched_.begin(); it != watched_.end();)
            it = it.value() == trigger ? watched_.erase(it) : std::next(it);
    });
}

void DragHints::mouseMovedOver(QWidget* trigger) {
    const auto it = triggers_.constFind(trigger);
    if (it == triggers_.constEnd())
        return;
    QWidget* hint = windows_.value(it->kind);
    // With no window set or the condition false, nothing is shown, and a hint that is already
    // visible stays as it is.
    if (!hint || (it->condition && !it->condition()))
        return;
    const QSize sizeOf = it->placement.sizeOf ? it->placement.sizeOf->size() : QSize();
    // The position is worked out anew on each move from the main window's current position, so the
    // hint follows a main window that has moved.
    hint->move(hintPosition(mainWindow_->pos(), it->placement.dx, it->placement.dy, sizeOf, hint->size()));
    hint->show();
    // Raising keeps the hint above windows that opened since it was last shown.
    hint->raise();
}

void DragHints::mouseLeft(QWidget* trigger) {
    const auto it = triggers_.constFind(trigger);
    if (it == triggers_.constEnd())
        return;
    // Leaving the viewport for its own scroll area's frame is no leaving.
    if (trigger->isVisible() && trigger->rect().contains(trigger->mapFromGlobal(QCursor::pos())))
        return;
    if (QWidget* hint = windows_.value(it->kind))
        hint->hide();
}

void DragHints::hideWhenShown(QWidget* window) {
    if (!window)
        return;
    // Held by QPointer; a deleted window reads null and never matches in the filter.
    hiders_.append(window);
    window->installEventFilter(this);
}

void DragHints::hideAll() {
    for (const QPointer<QWidget>& hint : std::as_const(windows_))
        if (hint)
            hint->hide();
}

bool DragHints::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (QWidget* trigger = watched_.value(watched))
            mouseMovedOver(trigger);
    } else if (event->type() == QEvent::Leave) {
        if (QWidget* trigger = watched_.value(watched))
            mouseLeft(trigger);
    } else if (event->type() == QEvent::Show) {
        // Any registered window's Show event hides all hints.
        for (const QPointer<QWidget>& w : std::as_const(hiders_))
            if (w == watched)
                hideAll();
    }
    // The filter never consumes an event, so watched widgets still get every move, leave and show.
    return false;
}
