#pragma once
// Takes every file drop of the application and hands the files to the drop
// target under it: one event filter on the application, installed with the
// first target. A drop on a target's child goes to the target, so the line
// edits and spin boxes inside a page (which take text drops of their own)
// never type a dropped file's URL. A file drop elsewhere on a page is
// refused.
//
// The files of a drop are handled after the drop has returned to the
// system (a loader's message box must not hold the file manager), one file
// per turn of the event loop, so the window repaints between files. A drop
// that comes meanwhile waits for the ones before it; rows never interleave.

#include "common/droprouting.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class WorkspacePage;

class DropRouter : public QObject {
    Q_OBJECT
public:
    static DropRouter& instance();

    // widget takes drops for target on page (widget may be page itself).
    void addTarget(DropTarget target, QWidget* widget, WorkspacePage* page);
    // The widget registered for target inside root (root itself counts);
    // nullptr when there is none.
    QWidget* findTarget(DropTarget target, const QWidget* root) const;

    // Hands paths to the target widget as a drop there does; false when
    // widget is not a target or its page's job is running (nothing happens).
    bool route(QWidget* widget, const QStringList& paths);
    // Drops are still being handled.
    bool busy() const { return !queue_.isEmpty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Target {
        DropTarget id;
        QPointer<WorkspacePage> page;
    };
    struct Pending {
        DropTarget id;
        QPointer<WorkspacePage> page;
        DropPlan plan;
        int next = 0; // the next file of plan.files
    };

    DropRouter() = default;
    // The target the widget belongs to: itself or its nearest ancestor.
    const QWidget* targetOf(const QWidget* widget) const;
    bool onPage(const QWidget* widget) const;
    void schedule();
    void step();

    QHash<const QWidget*, Target> targets_;
    QList<QPointer<WorkspacePage>> pages_;
    QList<Pending> queue_;
    bool scheduled_ = false;
    bool stepping_ = false;
};
