#pragma once
// The list control of a PathList: one line per row holding the whole path.
// The list drives what is shown and selected; a click selects through the
// list (which checks and shows the row), the Delete key removes the selected
// row, and files dropped on it are handed on once the drop has returned.

#include <QListWidget>
#include <QStringList>

class PathList;

class PathListView : public QListWidget {
    Q_OBJECT
public:
    // Takes the list's objectName ("imagelist_i2vbb", ...).
    explicit PathListView(PathList& list, QWidget* parent = nullptr);

    PathList& list() const { return list_; }

signals:
    // Local files dropped on the view, in the order the system gave them.
    void filesDropped(const QStringList& paths);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showRows();
    void showSelection(int index);
    void rowClicked(int row);

    PathList& list_;
    bool syncing_ = false; // the list is moving the view's selection
};
