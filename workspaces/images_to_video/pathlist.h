#pragma once
// An ordered list of file paths with at most one selected row: the image
// list of the slideshow page and the image and audio lists of the pairs
// page, each configured by a PathListConfig. Every operation of the lists'
// buttons lives here; dialogs and messages go through ui(), so the rules are
// testable without a window.
//
// A page binds a view to it:
// - rowsChanged(): show rows() again; selectionChanged(i): make row i current
//   (-1: none). select(i) is the view's click, removeSelected() its Delete key;
// - focusRequested(): give the list's view the keyboard focus;
// - totalTextChanged(text): the total label ("" clears it);
// - previewChanged(image): the slideshow preview shows image fitted (a null
//   image clears it); sizeFound(w, h): the size fields, already clamped to
//   20..10000;
// - buttons call addFiles(), addFolder(lastAddFolder), copySelected(),
//   insertFiles(), removeSelected(), clearAll(), moveUp(), moveDown(),
//   fillToMatch(otherList), loadList(), saveList(); a drop calls append(path)
//   for each accepted file, then select(count() - 1) and requestFocus().
//
// Every change of the rows or of the selection ends in one showSelected():
// within one operation the checks and loads are made once, for the row
// selected at its end, not once per row added.

#include "workspaces/images_to_video/pathlistconfig.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

class PathList : public QObject {
    Q_OBJECT
public:
    explicit PathList(PathListConfig config, QObject* parent = nullptr);

    const PathListConfig& config() const { return config_; }
    const QStringList& rows() const { return rows_; }
    int count() const { return static_cast<int>(rows_.size()); }
    QString row(int index) const { return rows_.value(index); }
    int selected() const { return selected_; }
    // The total label's text for the present row count.
    QString totalText() const;
    // Width and height of the picture the last showSelected read (invalid
    // when it read none): the slideshow's "The First Image" size.
    QSize shownSize() const { return shownSize_; }

    // The main window's selectingForJob flag (not owned). While it is true,
    // showSelected on a pairs list stops after the existence check.
    void setSelectingForJob(const bool* flag) { selectingForJob_ = flag; }

    // Adds path as the last row, without a test of its extension and
    // without selecting it. A path holding a line break cannot be kept in a
    // list file and is refused with a message naming it; false then.
    bool append(const QString& path);
    // Asks for files; appends them up to the first one not accepted.
    void addFiles();
    // Asks for a folder (starting at lastAddFolder, which takes the choice
    // with a trailing "/"), appends its accepted files in natural order.
    void addFolder(QString& lastAddFolder);
    void copySelected();
    // Asks for files and inserts each before the selected row.
    void insertFiles();
    void removeSelected();
    void clearAll();
    void moveUp();
    void moveDown();
    // Asks for one file and appends it until this list has as many rows as
    // other. Nothing is asked when this list is not shorter.
    void fillToMatch(const PathList& other);
    // Asks for a list file and replaces the rows by its accepted lines. The
    // file is read before the rows are cleared: a file that cannot be read
    // leaves the list as it was, with the system's reason in a message.
    void loadList();
    // Asks for a name and writes the rows there. A failed save reports the
    // system's reason and leaves an existing file as it was.
    void saveList();

    // Makes index the selected row (out of range: none) and shows it.
    void select(int index);
    // Checks, shows and counts the selected row: a missing file or a
    // picture that does not load removes the row with the list's messages.
    void showSelected();
    void requestFocus() { emit focusRequested(); }

signals:
    void rowsChanged();
    void selectionChanged(int index);
    void focusRequested();
    void totalTextChanged(const QString& text);
    void previewChanged(const QImage& image);
    void sizeFound(int width, int height);

private:
    // Appends the storable paths; reports the others in one message.
    int appendStorable(const QStringList& paths);
    void setSelected(int index);
    void rowsDidChange();
    void clearShown();
    // The recovery of a row that could not be shown.
    void dropSelected();
    static void reportUnstorable(const QStringList& paths);

    PathListConfig config_;
    QStringList rows_;
    int selected_ = -1;
    QSize shownSize_;
    const bool* selectingForJob_ = nullptr;
};
