#include "common/ui/workspacepage.h"

#include "common/ui/drops.h"
#include "common/ui/jobrunner.h"
#include "common/ui/progressdialog.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

WorkspacePage::WorkspacePage(const PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    Q_ASSERT(!context_.encoders.isEmpty() && context_.jobs && context_.shared);
}

void WorkspacePage::attachForms(const FormLookup&) {}

void WorkspacePage::registerHints(DragHints&) {}

QList<QWidget*> WorkspacePage::dragAreas() const {
    return {};
}

void WorkspacePage::loadDroppedFiles(const QStringList&) {}

QStringList WorkspacePage::commandPreview(QString* note) {
    if (note)
        *note = QStringLiteral("The commands of this page are decided when the job runs.");
    return {};
}

bool WorkspacePage::jobRunning() const {
    // One job at a time: the shared progress dialog is modal while it runs.
    const Tbatchaudioc* dialog = context_.jobs->dialog();
    return dialog && dialog->isVisible();
}

void WorkspacePage::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void WorkspacePage::dropEvent(QDropEvent* event) {
    if (jobRunning())
        return;
    takeDroppedFiles(event, this, [this](const QStringList& paths) { loadDroppedFiles(paths); });
}
