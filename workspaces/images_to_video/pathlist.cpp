/*
 * Carries out every list operation: a handler asks through ui() for files, filters them by
 * extension and by fitsListFile, changes rows_, then sets the selection and ends in showSelected.
 * showSelected checks the selected file, reads its picture or size as the config says, and emits
 * the preview, the size and the total text; a row it cannot show is removed by dropSelected.
 * setSelected emits selectionChanged only when the index really changes, so handlers that keep an
 * index but change its row clear selected_ first.
 */
#include "workspaces/images_to_video/pathlist.h"

#include "common/extlists.h"
#include "common/folders.h"
#include "common/paths.h"
#include "common/uiservices.h"
#include "media/imageload.h"
#include "workspaces/images_to_video/listfile.h"
#include "workspaces/images_to_video/naturalorder.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kErrorCaption = QStringLiteral("Error");

} // namespace

PathList::PathList(PathListConfig config, QObject* parent) : QObject(parent), config_(std::move(config)) {
    setObjectName(config_.objectName);
}

QString PathList::totalText() const {
    return config_.totalPrefix + QString::number(count());
}

void PathList::reportUnstorable(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    // The names are shown with their line breaks written as "\n", so that
    // each stays on one line of the message.
    QStringList shown;
    // p is taken by value, so the replacements edit a copy and never the caller's paths.
    for (QString p : paths)
        shown.append(p.replace(QLatin1Char('\r'), QLatin1String("\\r"))
                         .replace(QLatin1Char('\n'), QLatin1String("\\n")));
    ui().message(QStringLiteral("A list cannot keep a file name holding a line break. Not added:\n") +
                     shown.join(QLatin1Char('\n')),
                 QString(), MsgIcon::Error);
}

// rowsChanged is emitted once for the whole batch and not at all when nothing is added; the
// refusal message comes after it.
int PathList::appendStorable(const QStringList& paths) {
    QStringList refused;
    int added = 0;
    for (const QString& p : paths) {
        if (fitsListFile(p)) {
            rows_.append(p);
            ++added;
        } else {
            refused.append(p);
        }
    }
    if (added > 0)
        emit rowsChanged();
    reportUnstorable(refused);
    return added;
}

bool PathList::append(const QString& path) {
    return appendStorable({path}) == 1;
}

void PathList::setSelected(int index) {
    // Out-of-range indices become -1, and an unchanged index emits nothing: setSelected(5) on
    // three rows with none selected does nothing.
    if (index < 0 || index >= count())
        index = -1;
    if (index == selected_)
        return;
    selected_ = index;
    emit selectionChanged(index);
}

void PathList::rowsDidChange() {
    emit rowsChanged();
}

void PathList::clearShown() {
    emit totalTextChanged(QString());
    if (config_.hasPreview)
        emit previewChanged(QImage());
}

void PathList::addFiles() {
    OpenFileRequest request;
    request.filter = config_.addFilter;
    request.multiSelect = true;
    const QStringList files = ui().openFiles(request);
    if (files.isEmpty())
        return;
    QStringList accepted;
    // Choosing a.jpg, b.txt, c.jpg adds only a.jpg, then shows the refusal; c.jpg is never looked
    // at.
    for (const QString& f : files) {
        if (!hasListedExt(f, config_.exts)) {
            // The files before it stay; nothing is selected anew.
            if (appendStorable(accepted) > 0)
                showSelected();
            ui().message(config_.refusedMessage, QString(), MsgIcon::Error);
            return;
        }
        accepted.append(f);
    }
    appendStorable(accepted);
    // The last row is selected even when every chosen path was refused as unstorable; on an empty
    // list that is -1, and showSelected then does nothing.
    setSelected(count() - 1);
    showSelected();
    emit focusRequested();
}

void PathList::addFolder(QString& lastAddFolder) {
    QString folder = lastAddFolder;
    if (!browseForFolder(QString(), QString(), folder))
        return;
    folder = withTrailingSlash(folder.trimmed());
    // lastAddFolder keeps the choice even when it is not a folder, so the next dialog starts
    // there.
    lastAddFolder = folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // Files only (hidden and system ones included); subfolders are not entered.
    QStringList names;
    const QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& name : entries)
        if (hasListedExt(name, config_.exts))
            names.append(name);
    // Sorting before the folder is prepended orders by file name alone.
    sortNaturally(names);
    for (QString& name : names)
        name.prepend(folder);
    appendStorable(names);
    setSelected(count() - 1);
    showSelected();
    emit focusRequested();
}

void PathList::copySelected() {
    if (selected_ < 0)
        return;
    // The copy is the same path again, added at the end and selected.
    rows_.append(rows_.at(selected_));
    rowsDidChange();
    setSelected(count() - 1);
    showSelected();
    emit focusRequested();
}

void PathList::insertFiles() {
    OpenFileRequest request;
    request.title = config_.insertTitle;
    request.filter = config_.insertFilter;
    request.multiSelect = true;
    const QStringList files = ui().openFiles(request);
    QStringList unstorable;
    bool changed = false;
    for (const QString& f : files) {
        if (config_.insertChecksExt && !hasListedExt(f, config_.exts)) {
            // Paths already found unstorable are reported before the refusal, and rows inserted so
            // far stay.
            reportUnstorable(unstorable);
            unstorable.clear();
            if (changed)
                showSelected();
            ui().message(config_.refusedMessage, QString(), MsgIcon::Error);
            return;
        }
        if (!fitsListFile(f)) {
            unstorable.append(f);
            continue;
        }
        // Each new row becomes the selected one, so files chosen together
        // end up in reverse order before the row selected at the start.
        if (selected_ < 0) {
            // With none selected the file goes first and the last row is selected: rows [x], files
            // a, b give [a, x] with x selected, then b goes before x, giving [a, b, x].
            rows_.prepend(f);
            rowsDidChange();
            setSelected(count() - 1);
        } else {
            const int at = selected_;
            rows_.insert(at, f);
            rowsDidChange();
            // Without this the index would look unchanged and no selectionChanged would tell the
            // view that a new row sits there.
            selected_ = -1; // the same index now holds the new row
            setSelected(at);
        }
        changed = true;
    }
    reportUnstorable(unstorable);
    if (changed)
        showSelected();
    emit focusRequested();
}

void PathList::removeSelected() {
    if (rows_.isEmpty() || selected_ < 0)
        return;
    const int s = selected_;
    rows_.removeAt(s);
    // Cleared so that setSelected(s) signals the row now at s: removing row 2 of 5 selects the
    // former row 3; removing the last of 3 selects row 1. With the list emptied, setSelected(-1)
    // would see no change, so the signal is emitted directly.
    selected_ = -1;
    rowsDidChange();
    if (s < count())
        setSelected(s);
    else if (count() > 0)
        setSelected(s - 1);
    else
        emit selectionChanged(-1);
    if (rows_.isEmpty())
        clearShown();
    else
        showSelected();
}

void PathList::clearAll() {
    rows_.clear();
    rowsDidChange();
    setSelected(-1);
    // The size of the last picture is forgotten, so shownSize() is invalid until a row is shown
    // again.
    shownSize_ = QSize();
    clearShown();
}

void PathList::moveUp() {
    const int s = selected_;
    if (s > 0) {
        rows_.move(s, s - 1);
        rowsDidChange();
        setSelected(s - 1);
        showSelected();
    }
    // Focus is asked for even when the selected row cannot move.
    emit focusRequested();
}

void PathList::moveDown() {
    const int s = selected_;
    if (s >= 0 && s < count() - 1) {
        rows_.move(s, s + 1);
        rowsDidChange();
        setSelected(s + 1);
        showSelected();
    }
    emit focusRequested();
}

void PathList::fillToMatch(const PathList& other) {
    // With other at 5 rows and this at 2, the chosen file is appended 3 times.
    if (other.count() == 0 || count() >= other.count())
        return;
    OpenFileRequest request;
    request.filter = config_.fillFilter;
    const QStringList files = ui().openFiles(request);
    if (files.isEmpty())
        return;
    const QString path = files.first();
    if (!fitsListFile(path)) {
        reportUnstorable({path});
        return;
    }
    while (count() < other.count())
        rows_.append(path);
    rowsDidChange();
    setSelected(count() - 1);
    showSelected();
    emit focusRequested();
}

void PathList::loadList() {
    OpenFileRequest request;
    request.title = config_.loadTitle;
    request.filter = QString::fromLatin1(listLoadFilter);
    request.fileName = config_.loadFileName;
    const QStringList files = ui().openFiles(request);
    if (files.isEmpty())
        return;
    QByteArray bytes;
    QString error;
    if (!readListFile(files.first(), bytes, error)) {
        ui().message(QStringLiteral("Cannot read the list file ") + files.first() + QStringLiteral(": ") +
                         error,
                     kErrorCaption, MsgIcon::Error);
        return;
    }
    // The old rows go even when the file yields no accepted line; the list then ends empty with
    // nothing shown.
    clearAll();
    const QStringList lines = listFileRows(bytes, config_.exts);
    if (!lines.isEmpty()) {
        // No fitsListFile check is needed: listFileRows splits at LF and drops every CR.
        rows_ = lines;
        rowsDidChange();
        setSelected(count() - 1);
        showSelected();
    }
    if (config_.focusAfterLoad)
        emit focusRequested();
}

void PathList::saveList() {
    SaveFileRequest request;
    request.title = QString::fromLatin1(listSaveTitle);
    request.filter = QString::fromLatin1(listSaveFilter);
    request.defaultExt = QString::fromLatin1(listDefaultExt);
    const QString path = ui().saveFile(request);
    if (path.isEmpty())
        return;
    QString error;
    if (!saveListFile(path, rows_, error))
        ui().message(QStringLiteral("Cannot save the list file ") + path + QStringLiteral(": ") + error,
                     kErrorCaption, MsgIcon::Error);
}

void PathList::select(int index) {
    setSelected(index);
    showSelected();
}

void PathList::dropSelected() {
    if (config_.hasPreview)
        emit previewChanged(QImage());
    emit totalTextChanged(QString());
    shownSize_ = QSize();
    // Reached only from showSelected, which returns first when selected_ is negative, so a row is
    // always selected here.
    rows_.removeAt(selected_);
    selected_ = -1;
    rowsDidChange();
    emit selectionChanged(-1);
    // After a missing file this is the second message, following missingMessage.
    ui().message(config_.failedMessage, QString(), MsgIcon::Error);
}

void PathList::showSelected() {
    if (selected_ < 0)
        return;
    const QString path = rows_.at(selected_);
    if (!QFileInfo::exists(path)) {
        ui().message(config_.missingMessage + path, kErrorCaption, MsgIcon::Error);
        dropSelected();
        return;
    }
    // Under the job flag, a pairs list keeps its row but emits no preview, size or total.
    if (config_.honoursJobFlag && selectingForJob_ && *selectingForJob_)
        return;
    if (config_.show == PathListConfig::Show::Preview) {
        // Preview decodes the whole picture; SizeOnly reads only the size; Nothing reads neither
        // and leaves shownSize_ as it was.
        const ImageLoad loaded = loadImage(path);
        if (!loaded.ok()) {
            dropSelected();
            return;
        }
        shownSize_ = loaded.image.size();
        emit previewChanged(loaded.image);
    } else if (config_.show == PathListConfig::Show::SizeOnly) {
        const ImageSize size = readImageSize(path);
        if (!size.ok()) {
            dropSelected();
            return;
        }
        shownSize_ = size.size;
    }
    if (config_.show != PathListConfig::Show::Nothing)
        emit sizeFound(clampListSize(shownSize_.width()), clampListSize(shownSize_.height()));
    // The total follows every show that got this far, so it always matches the rows after a
    // change.
    emit totalTextChanged(totalText());
}
