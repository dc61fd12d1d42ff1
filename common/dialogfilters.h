#pragma once
// Conversion of the program's dialog filter texts into Qt file-dialog
// filters, and the completion of a typed save name. Kept apart from the
// dialogs so that the rules can be tested without showing one.

#include <QString>
#include <QStringList>

// A filter text of the program into Qt name filters, one per pair of
// description and patterns ("|" between all parts, ";" between patterns):
//   open dialogs: "Video Files|*.AVI;*.MPG;" -> "Video Files (*.AVI *.avi *.MPG *.mpg)"
//   save dialogs: "*.AVI|*.avi|*.MPG|*.mpg|" -> "*.AVI (*.avi *.AVI)", "*.MPG (*.mpg *.MPG)"
// Every pattern is offered in its own, upper and lower case, because names
// on Linux are case-sensitive. Empty patterns, pairs without patterns and a
// description without a pattern part are dropped.
QStringList qtNameFilters(const QString& filter);

// The extension a Qt name filter stands for ("*.AVI (*.avi *.AVI)" -> "avi"):
// the lower-case extension of its first pattern when that pattern is "*."
// plus a plain extension, otherwise "".
QString filterExtension(const QString& qtFilter);

// The name a save dialog returns: name as typed when its file name has an
// extension; otherwise name plus the extension of the selected filter, or
// plus defaultExt when that filter names no single extension. Nothing is
// added when both are empty.
QString completeSaveName(const QString& name, const QString& selectedFilterExt, const QString& defaultExt);
