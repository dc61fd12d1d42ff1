#pragma once
// The program's start: splash, application title, every form, then the event
// loop until the main window closes.

#include "app/libraries.h"

#include <QStringList>

class QSettings;

// Needs the QApplication (and the UI services) in place; returns the event
// loop's exit code. Ends the process at once when the media libraries
// cannot be loaded. With settings, the main window starts with what they
// remember and writes its choices back when the loop ends. files (named on
// the command line) go where a drop of them would, once the main window shows.
int runProgram(const LibraryFolders& folders, QSettings* settings = nullptr, const QStringList& files = {});

// Removes "--reset-settings" from arguments; true when it was there.
bool takeResetSettingsSwitch(QStringList& arguments);
