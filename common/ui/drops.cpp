/*
 * Pulls the local file paths out of a drop and hands them to a handler on a later turn of the
 * event loop.
 */
#include "common/ui/drops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

QStringList droppedFiles(const QMimeData* mime) {
    QStringList paths;
    if (!mime)
        return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

void takeDroppedFiles(QDropEvent* event, QObject* context, std::function<void(const QStringList&)> handle) {
    const QStringList paths = droppedFiles(event->mimeData());
    event->acceptProposedAction();
    // The paths are captured by value; the context ties the call to its lifetime.
    QTimer::singleShot(0, context, [paths, handle = std::move(handle)] { handle(paths); });
}
