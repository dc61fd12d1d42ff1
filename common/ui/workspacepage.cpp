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
    parts_.append({std::move(save), std::move(restore)});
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
