/*
 * Implements the batch list's table model. rows_ holds each path with its cells, and selected_
 * holds the selected index, or -1. selectRow is the one place where files are probed:
 * probeBatchFile opens the file on the shared decoder, and a failing file's row is removed before
 * any message shows. Queued additions run through a SteppedAdder that takes items from pending_
 * one at a time through addOne. appendRow and removeRowAt set changingRows_ around each model
 * change, and setSelected reports only real index changes.
 */
#include "workspaces/batch/batchlist.h"

#include "common/extlists.h"
#include "common/folders.h"
#include "common/paths.h"
#include "common/steppedadder.h"
#include "common/uiservices.h"
#include "engine/decoder.h"

#include <QDirIterator>
#include <QFileInfo>

#include <exception>

// The order of checks sets the outcome: open first, then the video stream, then the facts. An
// exception from any of these steps becomes Failed, which selectRow removes without a message.
BatchProbe probeBatchFile(TFFDecoder& decoder, const QString& path) {
    BatchProbe probe;
    try {
        if (!decoder.openSource(path)) {
            probe.outcome = BatchProbe::Outcome::OpenFailed;
            return probe;
        }
        if (decoder.videoStreamIndex() < 0) {
            probe.outcome = BatchProbe::Outcome::NoVideo;
            return probe;
        }
        probe.facts = decoder.facts();
        probe.outcome = BatchProbe::Outcome::Ok;
    } catch (const std::exception&) {
        probe.outcome = BatchProbe::Outcome::Failed;
    }
    return probe;
}

BatchList::BatchList(TFFDecoder& decoder, bool& selectingForJob, QObject* parent)
    : QAbstractTableModel(parent), decoder_(decoder), selectingForJob_(selectingForJob) {
    // The adder gets two callbacks: one adds the oldest pending item through addOne, the other
    // tells whether any item is left; takeFirst keeps the order in which items were queued.
    adder_ = new SteppedAdder([this] { return addOne(pending_.takeFirst()); },
                              [this] { return !pending_.isEmpty(); }, this);
    connect(adder_, &SteppedAdder::addingChanged, this, &BatchList::addingChanged);
    connect(adder_, &SteppedAdder::addingFinished, this, &BatchList::addingFinished);
}

QStringList BatchList::columnTitles() {
    return {QStringLiteral("Files"), QStringLiteral("Frame Size"), QStringLiteral("File Size"),
            QStringLiteral("Time"), QStringLiteral("Format")};
}

int BatchList::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent means a child level, which has no rows or columns.
    return parent.isValid() ? 0 : count();
}

int BatchList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BatchList::data(const QModelIndex& index, int role) const {
    // Only the display role has text; every other role and out-of-range row gets an empty variant.
    if (!index.isValid() || index.row() >= count() || role != Qt::DisplayRole)
        return {};
    const BatchRow& r = rows_.at(index.row());
    switch (index.column()) {
    case FilesColumn:
        return r.path;
    case FrameSizeColumn:
        return r.cells.frameSize;
    case FileSizeColumn:
        return r.cells.fileSize;
    case TimeColumn:
        return r.cells.time;
    case FormatColumn:
        return r.cells.format;
    default:
        return {};
    }
}

QVariant BatchList::headerData(int section, Qt::Orientation orientation, int role) const {
    // The section is range-checked before at(), which would fail on a bad index.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return columnTitles().at(section);
}

QStringList BatchList::paths() const {
    QStringList out;
    out.reserve(count());
    for (const BatchRow& r : rows_)
        out.append(r.path);
    return out;
}

QString BatchList::totalText() const {
    return "Total Video Files: " + QString::number(count());
}

bool BatchList::addFile(const QString& path) {
    // While a queue is being worked off, but not from inside one of its steps, the file goes to
    // the end of the queue and false is returned, although it may still be added later.
    if (adder_->adding() && !adder_->stepping()) {
        // Rows keep the order they were asked for: this one after the queue.
        enqueue({Pending{path, true}});
        return false;
    }
    return addOne(Pending{path, true});
}

bool BatchList::addOne(const Pending& item) {
    // Items from addPaths skip this check, since folderVideoFiles has already filtered them by
    // extension.
    if (item.checkExtension && !hasListedExt(item.path, videoInputExts)) {
        ui().message(QStringLiteral("Please load video file"), QString(), MsgIcon::Error);
        return false;
    }
    appendRow(item.path);
    // The new row is selected at once so that its cells are filled; when its probe fails, the row
    // is removed again and the result is false.
    return selectRow(count() - 1);
}

void BatchList::addFiles(const QStringList& paths) {
    QList<Pending> items;
    for (const QString& path : paths)
        items.append(Pending{path, true});
    enqueue(items);
}

QStringList BatchList::folderVideoFiles(const QString& folder) {
    QStringList files;
    const QString dir = withTrailingSlash(folder);
    // Entries as the file system lists them; folders (and links to folders)
    // are left out, so subfolders are not searched.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (hasListedExt(name, videoInputExts))
            files.append(dir + name);
    }
    return files;
}

int BatchList::addFolder(QString& lastAddFolder) {
    QString folder = lastAddFolder;
    if (!browseForFolder(QString(), QString(), folder))
        return 0;
    lastAddFolder = folder;
    // A name with blanks at its ends is taken as it is when such a folder
    // exists; only otherwise are the blanks dropped.
    QString dir = folder;
    // A folder named " Clips " is kept as it is when it exists; otherwise " Clips " is trimmed and
    // tried as "Clips".
    if (!QFileInfo(dir).isDir())
        dir = dir.trimmed();
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return 0;
    const QStringList files = folderVideoFiles(dir);
    addPaths(files);
    // Counts the files queued, not the rows that stay after their probes.
    return int(files.size());
}

void BatchList::addPaths(const QStringList& paths) {
    QList<Pending> items;
    for (const QString& path : paths)
        items.append(Pending{path, false});
    enqueue(items);
}

void BatchList::enqueue(const QList<Pending>& items) {
    pending_.append(items);
    // Tells the adder that work is waiting; the adder then drives addOne until pending_ is empty.
    adder_->queued();
}

bool BatchList::adding() const {
    return adder_->adding();
}

void BatchList::whenIdle(std::function<void()> command) {
    adder_->whenIdle(std::move(command));
}

void BatchList::removeSelected() {
    if (rows_.isEmpty() || selected_ < 0)
        return;
    const int i = selected_;
    removeRowAt(i);
    // With five rows, removing row 4 selects the new last row, 3; removing row 2 selects the row
    // that moved into index 2. That selection probes again and may remove a further row.
    if (i < count())
        selectRow(i);
    else if (count() > 0)
        selectRow(i - 1);
    // Only the empty list needs this: otherwise selectRow has already sent the new total, unless a
    // job is selecting.
    if (rows_.isEmpty())
        emit totalTextChanged(QString());
}

void BatchList::clearAll() {
    // Set around the reset so that the view's own current-row move is not taken as the user's
    // choice.
    changingRows_ = true;
    beginResetModel();
    rows_.clear();
    endResetModel();
    changingRows_ = false;
    // The selection is cleared after the reset, once the view holds no rows.
    setSelected(-1);
    emit totalTextChanged(QString());
}

bool BatchList::selectRow(int index) {
    if (index < 0 || index >= count())
        return false;
    setSelected(index);
    const QString path = rows_.at(index).path;
    const BatchProbe probe = probeBatchFile(decoder_, path);
    // Every outcome other than Ok removes the row, Failed included, though Failed shows no
    // message.
    if (probe.outcome != BatchProbe::Outcome::Ok) {
        // The row goes before the message is shown: the box runs an event
        // loop, and the list must already be in its final state then.
        removeRowAt(index);
        if (probe.outcome == BatchProbe::Outcome::OpenFailed)
            ui().message("File load error: " + path, QString(), MsgIcon::Error);
        else if (probe.outcome == BatchProbe::Outcome::NoVideo)
            ui().message("No video stream: " + path, QString(), MsgIcon::Error);
        return false;
    }
    // Cells are written only on success and replace those of an earlier probe.
    rows_[index].cells = batchCells(probe.facts);
    // Only the four information columns change; the path column stays as it was.
    emit dataChanged(this->index(index, FrameSizeColumn), this->index(index, FormatColumn));
    // During a job the custom size fields and the total label are left as they are.
    if (!selectingForJob_) {
        emit sourceSizeFound(probe.facts.width, probe.facts.height);
        emit totalTextChanged(totalText());
    }
    return true;
}

void BatchList::appendRow(const QString& path) {
    changingRows_ = true;
    // The new row goes at index count(), the end, between the begin and end calls the model
    // requires.
    beginInsertRows(QModelIndex(), count(), count());
    rows_.append(BatchRow{path, {}});
    endInsertRows();
    changingRows_ = false;
}

void BatchList::removeRowAt(int index) {
    changingRows_ = true;
    beginRemoveRows(QModelIndex(), index, index);
    rows_.removeAt(index);
    endRemoveRows();
    changingRows_ = false;
    // The selection index follows the removal: with row 3 selected, removing row 1 makes it 2;
    // removing the selected row itself leaves no selection.
    if (selected_ == index)
        setSelected(-1);
    else if (selected_ > index)
        setSelected(selected_ - 1);
}

void BatchList::setSelected(int index) {
    // The same index again sends no signal.
    if (selected_ == index)
        return;
    selected_ = index;
    emit selectedRowChanged(index);
}
