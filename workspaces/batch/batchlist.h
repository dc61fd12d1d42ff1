#pragma once
// The batch page's list of source videos: one row per file, in the order
// they were added, with at most one selected row. Making a row the selected
// row probes its file with the batch encoder's decoder and fills the row's
// information cells; the batch job relies on that, since it selects each row
// in turn so that the decoder describes the file it queues next.
//
// A table model, so the page's list view shows it directly; the rules live
// here and are testable without any widget.

#include "workspaces/batch/batchcells.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class SteppedAdder;
class TFFDecoder;

struct BatchRow {
    QString path;     // exactly as added; the caption in column "Files"
    BatchCells cells; // empty until the row's first probe
};

// How the probe of one file ended.
struct BatchProbe {
    enum class Outcome { Ok, OpenFailed, NoVideo, Failed };
    Outcome outcome = Outcome::Failed;
    BatchRowFacts facts; // filled when Ok
};

// Opens path with decoder and reads the facts the cells are made from.
// The decoder stays open on the file when the result is Ok.
BatchProbe probeBatchFile(TFFDecoder& decoder, const QString& path);

class BatchList : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FilesColumn, FrameSizeColumn, FileSizeColumn, TimeColumn, FormatColumn, ColumnCount };

    // decoder: the batch encoder's. selectingForJob: the main window's flag,
    // set by the batch job while it selects a row; such a selection leaves
    // the custom size fields and the total label alone.
    BatchList(TFFDecoder& decoder, bool& selectingForJob, QObject* parent = nullptr);

    // "Files", "Frame Size", "File Size", "Time", "Format".
    static QStringList columnTitles();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int count() const { return int(rows_.size()); }
    const BatchRow& row(int index) const { return rows_.at(index); }
    QStringList paths() const;
    int selectedRow() const { return selected_; }
    // True while rows are being inserted or removed: a view's own reaction to
    // that (moving its current row) is not a selection by the user.
    bool changingRows() const { return changingRows_; }

    // Appends path and selects it, when its extension is one of the video
    // input extensions; otherwise "Please load video file" and nothing is
    // added. False when nothing was added or the new row's probe removed it
    // again. Files queued by addFiles or addPaths go first.
    bool addFile(const QString& path);

    // Many files are added in steps driven by the event loop, a few rows per
    // turn, so the window repaints and can be moved meanwhile, and no other
    // command runs in the middle of adding one row. adding() is true from
    // the first queued file to the last; addingFinished reports the rows
    // that stayed.
    //
    // Queues paths to be added as addFile adds one: a path whose extension
    // is not a video input extension shows "Please load video file".
    void addFiles(const QStringList& paths);
    // Asks for a folder (starting at lastAddFolder, which takes the choice)
    // and queues every file in it with a video input extension, selecting
    // each in turn. Subfolders are not searched. Returns the files queued.
    int addFolder(QString& lastAddFolder);
    // The files addFolder takes from folder, in the order the file system
    // lists them: regular entries whose extension is listed, without "/" doubled.
    static QStringList folderVideoFiles(const QString& folder);
    // Queues the given paths as addFolder does, without asking.
    void addPaths(const QStringList& paths);
    bool adding() const;
    // Runs command at once when no files are being added, otherwise right
    // after the last queued file, in the order the commands came.
    void whenIdle(std::function<void()> command);

    // Removes the selected row and selects the one that took its place, or
    // the new last row. Does nothing without a selection.
    void removeSelected();
    void clearAll();

    // Makes index the selected row and probes its file. A file that cannot be
    // opened ("File load error: " + path) or has no video stream ("No video
    // stream: " + path) is removed, as is one whose probe fails otherwise
    // (without a message); the result is then false and no row is selected.
    bool selectRow(int index);

    // The total label's text for the present row count.
    QString totalText() const;

signals:
    // The selected row changed (-1: none).
    void selectedRowChanged(int index);
    // A probe outside a job found this video size: the custom size fields take it.
    void sourceSizeFound(int width, int height);
    // The total label's new text ("" when the list became empty).
    void totalTextChanged(const QString& text);
    // Adding queued files started (true) or ended (false).
    void addingChanged(bool adding);
    // The queue is done: added rows stayed of the files queued since adding began.
    void addingFinished(int added);

private:
    struct Pending {
        QString path;
        bool checkExtension = false; // show "Please load video file" for others
    };
    void enqueue(const QList<Pending>& items);
    bool addOne(const Pending& item);
    void appendRow(const QString& path);
    void removeRowAt(int index);
    void setSelected(int index);

    TFFDecoder& decoder_;
    bool& selectingForJob_;
    QList<BatchRow> rows_;
    int selected_ = -1;
    bool changingRows_ = false;

    QList<Pending> pending_;
    SteppedAdder* adder_ = nullptr;
};
