/*
 * Mirrors a PathList in a single-selection list widget. The model's rowsChanged and
 * selectionChanged signals rebuild the lines and move the highlight, while the user's row changes
 * and the Delete key go back to the model. The syncing_ flag marks the updates the view makes for
 * the model, so the currentRowChanged they cause is not sent back as a new choice.
 */
#include "workspaces/images_to_video/ui/pathlistview.h"

#include "workspaces/images_to_video/pathlist.h"

#include <QKeyEvent>

PathListView::PathListView(PathList& list, QWidget* parent) : QListWidget(parent), list_(list) {
    setObjectName(list_.objectName());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideMiddle);
    // The selected row stays highlighted when the list loses the focus.
    QPalette palette = this->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    setPalette(palette);

    connect(&list_, &PathList::rowsChanged, this, &PathListView::showRows);
    connect(&list_, &PathList::selectionChanged, this, &PathListView::showSelection);
    connect(&list_, &PathList::focusRequested, this, [this] { setFocus(Qt::OtherFocusReason); });
    connect(this, &QListWidget::currentRowChanged, this, &PathListView::currentRowMoved);
    showRows();
}

void PathListView::showRows() {
    syncing_ = true;
    // clear() emits currentRowChanged(-1), and syncing_ keeps that out of the model.
    clear();
    addItems(list_.rows());
    syncing_ = false;
    showSelection(list_.selected());
}

void PathListView::showSelection(int index) {
    syncing_ = true;
    if (index >= 0 && index < count()) {
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        scrollToItem(item(index));
    } else {
        clearSelection();
        setCurrentRow(-1);
    }
    syncing_ = false;
}

void PathListView::currentRowMoved(int row) {
    // Besides syncing_, the match with the model's selection stops a repeated select of the row
    // already chosen.
    if (syncing_ || row < 0 || row == list_.selected())
        return;
    list_.select(row);
}

void PathListView::keyPressEvent(QKeyEvent* event) {
    // Only a bare Delete removes the row; with any modifier the key goes on to QListWidget.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        list_.removeSelected();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
