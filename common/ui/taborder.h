#pragma once
// Tab order in reading order. A page's controls are created in whatever
// order its code finds convenient; the order a reader meets them is the
// order of its layouts: a box layout from its start to its end, a grid row
// by row and, in a row, column by column, a form row by row. A control that
// holds a layout of its own (a group box, a panel) is read as one block at
// its place, its own controls in the same way. A grid cell spanning several
// rows (a button standing beside them) is read with the last of its rows.

#include <QList>

class QWidget;

// w is a stop of Tab itself (not through a focus proxy).
bool takesTabFocus(const QWidget* w);

// The controls under root that take the keyboard focus with Tab, in reading
// order, hidden or disabled ones included (they keep their place for when
// they are shown). Controls outside every layout are left out.
QList<QWidget*> controlsInReadingOrder(QWidget* root);

// Chains the focus of controlsInReadingOrder(root) one after the other.
void orderTabsByReading(QWidget* root);
