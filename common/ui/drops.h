#pragma once
// Files dropped from the system's file manager on a page or list.

#include <QStringList>

#include <functional>

class QDropEvent;
class QMimeData;
class QObject;

// The local files of a drop, full paths in the order the system gives them.
QStringList droppedFiles(const QMimeData* mime);

// Accepts a drop and hands its files to handle once the drop has returned to
// the system: the loaders show message boxes, and a modal box inside the
// drag-and-drop exchange would hold the file manager until it is answered.
// Nothing happens when context is gone by then.
void takeDroppedFiles(QDropEvent* event, QObject* context, std::function<void(const QStringList&)> handle);
