#pragma once
// Moving the main window by pressing any mouse button on one of its empty
// areas (the window background, the page control outside its tabs, the tab
// sheets, and the group boxes and panels the pages register), exactly as if
// the title bar had been pressed.

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

class WindowDragger : public QObject {
    Q_OBJECT
public:
    explicit WindowDragger(QWidget* window, QObject* parent = nullptr);

    // A press on area (not on a child control that takes the press itself)
    // moves the window. A tab bar's tabs keep their own clicks.
    void installDragArea(QWidget* area);

    // Hands the move to the window system; false when it cannot (then the
    // window follows the mouse by itself). Replaceable for tests.
    std::function<bool(QWindow*)> startSystemMove;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QPointer<QWidget> manualArea_; // the area of a move we carry out ourselves
    QPoint pressGlobal_;
    QPoint startPos_;
};
