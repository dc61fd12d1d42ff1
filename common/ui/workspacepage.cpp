/*
 * Gives every page defaults for the hooks the main window calls, and saves or restores settings by
 * running the registered parts and then the remembered controls. Tab order is set once, on the
 * first show, and jobRunning reads the visibility of the job runner's shared progress dialog.
 */
#include "common/ui/workspacepage.h"

#include "common/ui/droprouter.h"
#include "common/ui/jobrunner.h"
#include "common/ui/progressdialog.h"
#include "common/ui/taborder.h"

WorkspacePage::WorkspacePage(const PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    // encoder(), jobs() and shared() dereference these without checks, so the context must name at
    // least one encoder, a job runner and the shared values.
    Q_ASSERT(!context_.encoders.isEmpty() && context_.jobs && context_.shared);
}

void WorkspacePage::attachForms(const FormLookup&) {}

void WorkspacePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag limits the reordering to the first show, so an order the page sets later is not
    // overwritten.
    if (!tabsOrdered_) {
        tabsOrdered_ = true;
        orderTabsByReading(this);
    }
}

void WorkspacePage::registerHints(DragHints&) {}

QList<QWidget*> WorkspacePage::dragAreas() const {
    return {};
}

bool WorkspacePage::takeDroppedFile(DropTarget, const QString&) {
    // True by default, so the drop goes on to its next file.
    return true;
}

void WorkspacePage::finishDrop(DropTarget) {}

void WorkspacePage::acceptDropsOn(DropTarget target, QWidget* widget) {
    // The router singleton keeps the page with the target and hands dropped files back to it.
    DropRouter::instance().addTarget(target, widget, this);
}

bool WorkspacePage::openPrimary() {
    return false;
}

void WorkspacePage::saveSettings(QSettings& s) const {
    for (const auto& part : parts_)
        part.first(s);
    remembered_.save(s);
}

void WorkspacePage::restoreSettings(const QSettings& s) {
    // The parts first: a page's own lists may follow them (the batch
    // page's formats follow the output kind).
    for (const auto& part : parts_)
        part.second(s);
    remembered_.restore(s);
}

void WorkspacePage::rememberControls(std::initializer_list<QWidget*> controls) {
    for (QWidget* c : controls)
        remembered_.add(c);
}

void WorkspacePage::rememberPart(std::function<void(QSettings&)> save,
                                 std::function<void(const QSettings&)> restore) {
    // Parts are kept in registration order; one registered twice is saved and restored twice.
    parts_.append({std::move(save), std::move(restore)});
}

QStringList WorkspacePage::commandPreview(QString* note) {
    if (note)
        *note = QStringLiteral("The commands of this page are decided when the job runs.");
    return {};
}

bool WorkspacePage::jobRunning() const {
    // One job at a time: the shared progress dialog is modal while it runs.
    const Tbatchaudioc* dialog = context_.jobs->dialog();
    // No dialog yet, or a hidden one, means no job is running.
    return dialog && dialog->isVisible();
}
