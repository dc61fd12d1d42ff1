#include "common/ui/workspacepage.h"

#include "common/ui/droprouter.h"
#include "common/ui/jobrunner.h"
#include "common/ui/progressdialog.h"

WorkspacePage::WorkspacePage(const PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    Q_ASSERT(!context_.encoders.isEmpty() && context_.jobs && context_.shared);
}

void WorkspacePage::attachForms(const FormLookup&) {}

void WorkspacePage::registerHints(DragHints&) {}

QList<QWidget*> WorkspacePage::dragAreas() const {
    return {};
}

bool WorkspacePage::takeDroppedFile(DropTarget, const QString&) {
    return true;
}

void WorkspacePage::finishDrop(DropTarget) {}

void WorkspacePage::acceptDropsOn(DropTarget target, QWidget* widget) {
    DropRouter::instance().addTarget(target, widget, this);
}

bool WorkspacePage::jobRunning() const {
    // One job at a time: the shared progress dialog is modal while it runs.
    const Tbatchaudioc* dialog = context_.jobs->dialog();
    return dialog && dialog->isVisible();
}
