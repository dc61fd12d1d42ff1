#pragma once
// The drop hints: small borderless windows reading "Drag Video File Here!"
// and the like, shown over an empty list or preview while the mouse moves
// over it, placed relative to the main window's screen position. A hint
// hides when the mouse leaves its area; all hide together when the main
// window is minimized, when the page changes and when a job's dialog shows.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

// One hint window (Tshowdragvideo, ...): a picture of one line of text.
class DragHintWindow : public QWidget {
    Q_OBJECT
public:
    DragHintWindow(const QString& formName, const QString& text);
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

enum class HintKind { Video, Videos, Image, Images, Audios };

// Where a hint goes: L + dx, T + dy for fixed rows; with sizeOf set,
// L + dx + (W - w) div 2 and T + dy + (H - h) div 2, W x H being sizeOf's
// size and w x h the hint's.
struct HintPlacement {
    int dx = 0;
    int dy = 0;
    QWidget* sizeOf = nullptr;
};

// The placement rule on plain numbers; "div" truncates toward zero, as C++'s
// integer division does. sizeOf invalid: a fixed offset.
QPoint hintPosition(const QPoint& mainTopLeft, int dx, int dy, const QSize& sizeOf, const QSize& hintSize);

class DragHints : public QObject {
    Q_OBJECT
public:
    explicit DragHints(QWidget* mainWindow, QObject* parent = nullptr);

    // The hint windows are created after the main window; until one is set,
    // its triggers show nothing.
    void setWindow(HintKind kind, QWidget* window);
    QWidget* window(HintKind kind) const { return windows_.value(kind); }

    // Moving the mouse over trigger shows the hint of kind at placement
    // while condition() holds. A scroll area's viewport counts as the area.
    void registerTrigger(QWidget* trigger, HintKind kind, std::function<bool()> condition,
                         HintPlacement placement);

    // What one mouse move over trigger does.
    void mouseMovedOver(QWidget* trigger);
    // The mouse left trigger's area: its hint goes.
    void mouseLeft(QWidget* trigger);
    void hideAll();
    // Every hint hides when window is shown (the progress dialog).
    void hideWhenShown(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Trigger {
        HintKind kind;
        std::function<bool()> condition;
        HintPlacement placement;
    };
    QWidget* mainWindow_;
    QHash<HintKind, QPointer<QWidget>> windows_;
    QHash<QWidget*, Trigger> triggers_;
    QHash<QObject*, QWidget*> watched_; // trigger or its viewport -> trigger
    QList<QPointer<QWidget>> hiders_;   // windows whose showing hides every hint
};
