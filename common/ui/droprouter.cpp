/*
 * Routes file drops across the application to registered targets and feeds their files to pages
 * one at a time. The singleton's application-wide filter finds the target that owns the widget
 * under a drag and refuses the drag while that page's job runs. On the drop it turns the URLs into
 * a DropPlan and queues it with its page. schedule and step then work through the queue on
 * zero-delay timers, one file per turn, and end each plan with its refusal message or finishDrop.
 */
#include "common/ui/droprouter.h"

#include "common/ui/workspacepage.h"
#include "common/uiservices.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <exception>

DropRouter& DropRouter::instance() {
    // Built on first use and parented to the application, so it is deleted with it. It filters
    // events application-wide, so it sees the drag events of every widget.
    static DropRouter* router = [] {
        auto* r = new DropRouter;
        r->setParent(qApp);
        qApp->installEventFilter(r);
        return r;
    }();
    return *router;
}

void DropRouter::addTarget(DropTarget target, QWidget* widget, WorkspacePage* page) {
    widget->setAcceptDrops(true);
    // Adding a widget again replaces its entry, while pages_ holds each page only once.
    targets_.insert(widget, Target{target, page});
    // Removal on destruction keeps targetOf from matching a stale pointer.
    connect(widget, &QObject::destroyed, this, [this, widget] { targets_.remove(widget); });
    if (!pages_.contains(page))
        pages_.append(page);
}

QWidget* DropRouter::findTarget(DropTarget target, const QWidget* root) const {
    for (auto it = targets_.cbegin(); it != targets_.cend(); ++it) {
        if (it.value().id != target || !it.value().page)
            continue;
        auto* widget = const_cast<QWidget*>(it.key());
        // When several targets of this id lie under root, the hash's iteration order decides which
        // is returned.
        if (widget == root || root->isAncestorOf(widget))
            return widget;
    }
    return nullptr;
}

const QWidget* DropRouter::targetOf(const QWidget* widget) const {
    // Walking up from the widget under the drag resolves a line edit inside a target to the target
    // itself.
    for (; widget; widget = widget->parentWidget())
        if (targets_.contains(widget))
            return widget;
    return nullptr;
}

bool DropRouter::onPage(const QWidget* widget) const {
    for (const QPointer<WorkspacePage>& page : pages_)
        if (page && (page == widget || page->isAncestorOf(widget)))
            return true;
    return false;
}

bool DropRouter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    // The static_cast below needs a widget; drag events sent to other objects pass through.
    if (!watched->isWidgetType())
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    // Drags without URLs, such as plain text, are left to the widget.
    if (!drop->mimeData() || !drop->mimeData()->hasUrls())
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    const QWidget* target = targetOf(widget);
    if (!target) {
        // A widget that is not on any registered page, such as one in another window, keeps its
        // own drag handling.
        if (!onPage(widget))
            return false;
        // A field outside every target: a file is not text to type.
        drop->ignore();
        return true;
    }
    const Target& entry = targets_[target];
    // Ignoring the drop and returning true stops the widget underneath from accepting it while the
    // job runs or after the page is gone.
    if (!entry.page || entry.page->jobRunning()) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    // Enter and move events only accept; only the drop itself routes files.
    if (type == QEvent::Drop)
        route(const_cast<QWidget*>(target), localDropPaths(drop->mimeData()->urls()));
    return true;
}

bool DropRouter::route(QWidget* widget, const QStringList& paths) {
    const auto it = targets_.constFind(widget);
    if (it == targets_.cend() || !it->page || it->page->jobRunning())
        return false;
    DropPlan plan = routeDrop(it->id, paths);
    // A plan with no files, no refusal and no last step has nothing to do, yet the drop counts as
    // handled.
    if (plan.files.isEmpty() && plan.refusal.isEmpty() && !plan.lastStep)
        return true;
    queue_.append(Pending{it->id, it->page, std::move(plan)});
    schedule();
    return true;
}

void DropRouter::schedule() {
    if (scheduled_ || queue_.isEmpty())
        return;
    scheduled_ = true;
    // Because of scheduled_, at most one timer is pending however many drops arrive.
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        step();
    });
}

void DropRouter::step() {
    // A message box of the file being handled runs the event loop: the next
    // file waits for it to close.
    if (stepping_ || queue_.isEmpty())
        return;
    stepping_ = true;
    // Taken out while it runs; a drop arriving meanwhile queues behind it.
    Pending current = queue_.takeFirst();
    WorkspacePage* page = current.page;
    // A page that is gone, or whose job started meanwhile, takes no more.
    bool more = page && !page->jobRunning();
    // For files a and b: the first step takes a (next 0→1) and the second takes b (1→2). The third
    // sees next equal to the size, shows the refusal or calls finishDrop, and drops the plan.
    if (more && current.next < current.plan.files.size()) {
        try {
            more = page->takeDroppedFile(current.id, current.plan.files.at(current.next++));
        } catch (const std::exception&) {
            more = false; // an error while handling ignores the rest of the drop
        }
        // Putting the plan back at the front keeps later drops behind it, so their files never
        // interleave. A false result discards the rest of the plan, its last step included.
        if (more)
            queue_.prepend(std::move(current));
    } else if (more) {
        if (!current.plan.refusal.isEmpty())
            ui().message(current.plan.refusal, QString(), MsgIcon::Error);
        else if (current.plan.lastStep)
            page->finishDrop(current.id);
    }
    stepping_ = false;
    // Clearing stepping_ before scheduling lets the next file or plan run on a later turn.
    schedule();
}
