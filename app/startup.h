#pragma once
// The program's start: splash, application title, every form, then the event
// loop until the main window closes.

#include "app/libraries.h"

// Needs the QApplication (and the UI services) in place; returns the event
// loop's exit code. Ends the process at once when the media libraries
// cannot be loaded.
int runProgram(const LibraryFolders& folders);
