/*
 * Filters mouse events of registered areas. A press first asks the window system to move the
 * window; when that fails, the filter remembers the press point and the window position and moves
 * the window itself on each later move until no button is held.
 */
#include "app/windowdrag.h"

#include <QMouseEvent>
#include <QTabBar>
#include <QWidget>
#include <QWindow>

WindowDragger::WindowDragger(QWidget* window, QObject* parent) : QObject(parent), window_(window) {
    startSystemMove = [](QWindow* handle) { return handle && handle->startSystemMove(); };
}

void WindowDragger::installDragArea(QWidget* area) {
    if (area)
        area->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
    auto* area = qobject_cast<QWidget*>(watched);
    if (!area)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Presses on an actual tab pass through so the tab still switches; presses on the bar's
        // empty part drag.
        if (auto* bar = qobject_cast<QTabBar*>(area); bar && bar->tabAt(mouse->position().toPoint()) >= 0)
            return false;
        if (startSystemMove && startSystemMove(window_->windowHandle()))
            return true;
        manualArea_ = area;
        pressGlobal_ = mouse->globalPosition().toPoint();
        startPos_ = window_->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (manualArea_ == area) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() == Qt::NoButton) {
                manualArea_ = nullptr; // the release went elsewhere
                return false;
            }
            // Example: press at global (500, 300) with the window at (100, 100), mouse now at
            // (520, 310): the window moves to (120, 110).
            window_->move(startPos_ + mouse->globalPosition().toPoint() - pressGlobal_);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (manualArea_ == area) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // With another button still down, the manual drag keeps going.
            if (mouse->buttons() == Qt::NoButton)
                manualArea_ = nullptr;
            return true;
        }
        return false;
    default:
        return false;
    }
}
