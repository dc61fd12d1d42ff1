#pragma once
// Files named on the command line (`korvanta FILE...`, as the desktop entry
// starts it): routed as if dropped on the page or list they belong to, whose
// page is brought to the front.

#include <QStringList>

class Tmain;

// The file arguments of the program's argument list (the first item is the
// program), made absolute.
QStringList commandLineFiles(const QStringList& arguments);

// Hands files to their target in main as a drop there would; false when
// there are none or the target is missing.
bool openCommandLineFiles(Tmain& main, const QStringList& files);
