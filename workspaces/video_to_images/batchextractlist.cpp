/*
 * Keeps an ordered list of video paths as a flat Qt list model and probes each selected file with
 * the shared decoder. Queued paths move into the list through a SteppedAdder, one row per step,
 * and each new row is selected at once, so it is probed as soon as it appears. Rows change only
 * through appendRow, removeRowAt and clearAll, which raise changingRows_ around the model
 * notifications. The selection changes only through setSelected, which signals only a real change.
 * A probe that fails removes its own row.
 */
#include "workspaces/video_to_images/batchextractlist.h"

#include "common/extlists.h"
#include "common/folders.h"
#include "common/paths.h"
#include "common/steppedadder.h"
#include "common/uiservices.h"
#include "engine/decoder.h"
#include "media/videoprobe.h"

#include <QDirIterator>
#include <QFileInfo>

#include <exception>

BatchVideoList::BatchVideoList(TFFDecoder& decoder, const bool& selectingForJob, QObject* parent)
    : QAbstractListModel(parent), decoder_(decoder), selectingForJob_(selectingForJob) {
    // Each step moves the first pending path into the list and selects it; the second lambda tells
    // the adder whether any paths are still queued.
    adder_ = new SteppedAdder(
        [this] {
            appendRow(pending_.takeFirst());
            // Selecting probes the file, and a failed probe removes the row again, so an
            // unreadable file does not stay listed.
            selectRow(count() - 1);
            return true;
        },
        [this] { return !pending_.isEmpty(); }, this);
    connect(adder_, &SteppedAdder::addingChanged, this, &BatchVideoList::addingChanged);
    connect(adder_, &SteppedAdder::addingFinished, this, [this] { emit addingFinished(); });
}

int BatchVideoList::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : count();
}

QVariant BatchVideoList::data(const QModelIndex& index, int role) const {
    // Rows past the end and every role but DisplayRole give an empty QVariant.
    if (!index.isValid() || index.row() >= count() || role != Qt::DisplayRole)
        return {};
    return paths_.at(index.row());
}

void BatchVideoList::addFiles(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    // Paths are queued as given: no extension test and no duplicate check.
    pending_.append(paths);
    adder_->queued();
}

QStringList BatchVideoList::folderVideoFiles(const QString& folder) {
    QStringList files;
    // The trailing slash lets dir + fileName form the full path.
    const QString dir = withTrailingSlash(folder);
    // Without QDirIterator::Subdirectories only the top level is listed; Hidden and System add
    // those files, and QDir::Files leaves out directories.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (hasListedExt(it.fileName(), videoInputExts))
            files.append(dir + it.fileName());
    }
    return files;
}

int BatchVideoList::addFolder(QString& lastAddFolder) {
    QString folder = lastAddFolder;
    // A cancelled dialog returns 0 and leaves lastAddFolder as it was.
    if (!browseForFolder(QString(), QString(), folder))
        return 0;
    lastAddFolder = folder;
    // A name with blanks at its ends is taken as it is when such a folder
    // exists; only otherwise are the blanks dropped.
    QString dir = folder;
    if (!QFileInfo(dir).isDir())
        dir = dir.trimmed();
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return 0;
    const QStringList files = folderVideoFiles(dir);
    addFiles(files);
    // This counts queued files, not rows kept: files whose probe later fails are removed again.
    return int(files.size());
}

bool BatchVideoList::adding() const {
    return adder_->adding();
}

void BatchVideoList::whenIdle(std::function<void()> command) {
    adder_->whenIdle(std::move(command));
}

void BatchVideoList::removeSelected() {
    if (paths_.isEmpty() || selected_ < 0)
        return;
    // With rows 0..3: removing row 1 selects the new row 1 (the old row 2); removing row 3 leaves
    // 3 rows, so row 2 is selected.
    const int i = selected_;
    removeRowAt(i);
    if (i < count())
        selectRow(i);
    else if (count() > 0)
        selectRow(i - 1);
    if (paths_.isEmpty())
        emit emptied();
}

void BatchVideoList::clearAll() {
    // setSelected runs after the reset, so selectedRowChanged(-1) arrives once the model is
    // already empty.
    changingRows_ = true;
    beginResetModel();
    paths_.clear();
    endResetModel();
    changingRows_ = false;
    setSelected(-1);
    emit emptied();
}

bool BatchVideoList::selectRow(int row) {
    if (row < 0 || row >= count())
        return false;
    // The row is selected before the probe, so selectedRow() names it during the probe and the
    // check further down can tell whether it is still selected.
    setSelected(row);
    QString message;
    try {
        // selectingForJob_ is a reference, so the flag's value at this moment decides whether
        // probed is emitted.
        if (!decoder_.openSource(paths_.at(row)))
            message = "File load error: " + decoder_.lastError();
        else if (decoder_.videoStreamIndex() < 0)
            message = "***No video stream " + decoder_.lastError();
        else {
            duration_ = decoder_.fileInfo().duration;
            frameCount_ = estimateFrames(decoder_);
            if (!selectingForJob_)
                emit probed(decoder_.facts());
            return true;
        }
    } catch (const std::exception&) {
        // Any other failure of the probe ends like a refused file.
    }
    // After an exception the message is empty, so only the generic error below is shown.
    if (!message.isEmpty())
        ui().message(message, QString(), MsgIcon::Error);
    emit memoCleared();
    // The row of the selection goes (a message box may have let other
    // commands run: it is found again by its index only if still selected).
    if (selected_ == row)
        removeRowAt(row);
    ui().message(QStringLiteral("Get video file info error!"), QString(), MsgIcon::Error);
    return false;
}

void BatchVideoList::appendRow(const QString& path) {
    changingRows_ = true;
    beginInsertRows(QModelIndex(), count(), count());
    paths_.append(path);
    endInsertRows();
    changingRows_ = false;
}

void BatchVideoList::removeRowAt(int row) {
    changingRows_ = true;
    beginRemoveRows(QModelIndex(), row, row);
    paths_.removeAt(row);
    endRemoveRows();
    changingRows_ = false;
    // Keeps the selection on the same path: with row 4 selected, removing row 2 makes it row 3.
    if (selected_ == row)
        setSelected(-1);
    else if (selected_ > row)
        setSelected(selected_ - 1);
}

void BatchVideoList::setSelected(int row) {
    // Selecting the current row again emits nothing.
    if (selected_ == row)
        return;
    selected_ = row;
    emit selectedRowChanged(row);
}
