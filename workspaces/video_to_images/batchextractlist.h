#pragma once
// The batch video-to-images page's list of videos: full paths in one
// column, in the order they were added, with at most one selected row.
// Selecting a row probes its file in-process with the page's decoder and
// keeps the video's duration and frame estimate; a probe that fails shows
// why, removes the row and says "Get video file info error!".
//
// Many files (a folder) are added in steps driven by the event loop, a few
// rows per turn, so the window stays responsive; commands that come
// meanwhile wait for the last row (whenIdle).

#include "common/mediafacts.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class SteppedAdder;
class TFFDecoder;

class BatchVideoList : public QAbstractListModel {
    Q_OBJECT
public:
    // selectingForJob: the main window's flag; while it is set a probe only
    // updates duration() and frameCount() and reports nothing to the page.
    BatchVideoList(TFFDecoder& decoder, const bool& selectingForJob, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int count() const { return int(paths_.size()); }
    const QStringList& paths() const { return paths_; }
    QString path(int row) const { return paths_.at(row); }
    int selectedRow() const { return selected_; }
    bool changingRows() const { return changingRows_; }

    // batchDuration and batchFrameCount: the video probed last.
    qint64 duration() const { return duration_; }
    qint64 frameCount() const { return frameCount_; }

    // Queues files to be appended and selected one by one (no extension
    // test).
    void addFiles(const QStringList& paths);
    // The regular files of folder whose extension is a video input
    // extension, in the order the file system lists them; subfolders are
    // not searched.
    static QStringList folderVideoFiles(const QString& folder);
    // Asks for a folder (from lastAddFolder, which takes the choice) and
    // queues its video files. Returns the number queued.
    int addFolder(QString& lastAddFolder);
    bool adding() const;
    // Runs command now, or after the last queued file.
    void whenIdle(std::function<void()> command);

    // Removes the selected row and selects the one that took its place, or
    // the new last row. Nothing without a selection.
    void removeSelected();
    // Removes every row; the page's fields keep their values.
    void clearAll();

    // Makes row the selected row and probes its file; false when the probe
    // failed (the row is then gone and no row is selected).
    bool selectRow(int row);

signals:
    void selectedRowChanged(int row);
    // A probe outside a job succeeded: the page fills its fields from facts.
    void probed(const MediaFacts& facts);
    // The list became empty, or a probe failed: the memo is cleared (and,
    // when empty, the total label).
    void memoCleared();
    void emptied();
    void addingChanged(bool adding);
    // The queue is done.
    void addingFinished();

private:
    void appendRow(const QString& path);
    void removeRowAt(int row);
    void setSelected(int row);

    TFFDecoder& decoder_;
    const bool& selectingForJob_;
    QStringList paths_;
    int selected_ = -1;
    bool changingRows_ = false;
    qint64 duration_ = -1;
    qint64 frameCount_ = 0;

    QStringList pending_;
    SteppedAdder* adder_ = nullptr;
};
