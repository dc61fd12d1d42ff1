/*
 * Walks a widget's layout tree depth first, putting each layout's items into reading order and
 * collecting every widget that takes Tab focus before descending into its own layout.
 * controlsInReadingOrder drops repeats, and orderTabsByReading links neighbouring pairs with
 * QWidget::setTabOrder, so the first collected control starts the chain.
 */
#include "common/ui/taborder.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <numeric>

bool takesTabFocus(const QWidget* w) {
    // A widget that hands its focus to a proxy is not a stop of its own.
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

namespace {

void readLayout(QLayout* layout, QList<QWidget*>& out);

void readWidget(QWidget* w, QList<QWidget*>& out) {
    // The container is added before its children, so a focusable group box comes before the
    // controls inside it.
    if (takesTabFocus(w))
        out.append(w);
    if (w->layout())
        readLayout(w->layout(), out);
}

void readItem(QLayoutItem* item, QList<QWidget*>& out) {
    if (!item)
        return;
    // Spacer items have neither a widget nor a layout and are passed over.
    if (QWidget* w = item->widget())
        readWidget(w, out);
    else if (QLayout* inner = item->layout())
        readLayout(inner, out);
}

// A layout's items in the order they are read.
QList<QLayoutItem*> itemsInReadingOrder(QLayout* layout) {
    QList<QLayoutItem*> items;
    for (int i = 0; i < layout->count(); ++i)
        items.append(layout->itemAt(i));
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        auto cell = [grid](int index) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            // The key is (last row, column): an item at row 2, column 0 spanning 3 rows gives (4,
            // 0) and is read with row 4. A span under 1 counts as 1.
            return std::pair(row + std::max(rowSpan, 1) - 1, column);
        };
        QList<int> order(items.size());
        std::iota(order.begin(), order.end(), 0);
        // stable_sort keeps the layout's own order among items with equal keys.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cell(a) < cell(b); });
        QList<QLayoutItem*> sorted;
        for (int i : order)
            sorted.append(items[i]);
        return sorted;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        QList<QLayoutItem*> sorted;
        // Each form row is read label, field, then spanning item; itemAt gives null for an empty
        // role.
        for (int row = 0; row < form->rowCount(); ++row)
            for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                if (QLayoutItem* item = form->itemAt(row, role))
                    sorted.append(item);
        return sorted;
    }
    // Other layouts, and box layouts running left to right or top to bottom, keep their item index
    // order.
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        if (box->direction() == QBoxLayout::BottomToTop || box->direction() == QBoxLayout::RightToLeft)
            std::reverse(items.begin(), items.end());
    return items;
}

void readLayout(QLayout* layout, QList<QWidget*>& out) {
    for (QLayoutItem* item : itemsInReadingOrder(layout))
        readItem(item, out);
}

} // namespace

QList<QWidget*> controlsInReadingOrder(QWidget* root) {
    QList<QWidget*> out;
    if (root && root->layout())
        readLayout(root->layout(), out);
    // A control placed twice (it cannot be, but a layout can be handed the
    // same widget again) is read at its first place.
    QList<QWidget*> unique;
    for (QWidget* w : out)
        if (!unique.contains(w))
            unique.append(w);
    return unique;
}

void orderTabsByReading(QWidget* root) {
    const QList<QWidget*> controls = controlsInReadingOrder(root);
    // Each control is chained after the one before it; fewer than two controls change nothing.
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}
