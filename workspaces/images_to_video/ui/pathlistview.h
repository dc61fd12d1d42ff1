#pragma once
// The list control of a PathList: one line per row holding the whole path.
// The model drives the view (rows, the selected row, the focus); a click on
// a line selects that row in the model, which shows it; the Delete key
// removes the selected row. Files dropped on the view reach the list through
// the page's drop target.

#include <QListWidget>
#include <QStringList>

class PathList;

class PathListView : public QListWidget {
    Q_OBJECT
public:
    // The view takes the list's objectName (`ImageList`, `imagelist_i2vbb`, ...).
    explicit PathListView(PathList& list, QWidget* parent = nullptr);

    PathList& list() const { return list_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRows();
    void showSelection(int index);
    void currentRowMoved(int row);

    PathList& list_;
    bool syncing_ = false; // the model is setting the view: no new choice of the user
};
