#pragma once
// The program's start: splash, application title, every form, then the event
// loop until the main window closes.

#include "app/libraries.h"

#include <QStringList>

// Needs the QApplication (and the UI services) in place; returns the event
// loop's exit code. Ends the process at once when the media libraries
// cannot be loaded. files (named on the command line) go where a drop of
// them would, once the main window shows.
int runProgram(const LibraryFolders& folders, const QStringList& files = {});
