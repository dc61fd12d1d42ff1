#pragma once
// Where the program keeps its working files, the folder picker, and emptying
// a working folder. Folders are written with "/" and kept with one trailing
// "/" (the root is "/").

#include <QString>

// The per-user folder for working files (crop frames, merge files, "tmp"),
// with one trailing "/". Created (with its parents) when asked for.
QString workingFolder();
// workingFolder() + "tmp/": the image workspaces' scratch folder. Not created
// here; the workspaces create it before use and report their own failure.
QString tmpFolder();

// Asks for a folder through ui().pickFolder. When folder is not an existing
// directory it is cleared first, so the picker starts without a selection.
// On a choice folder becomes the chosen path without a trailing "/" (the
// root stays "/") and the result is true; otherwise folder keeps the value
// of the first step and the result is false.
bool browseForFolder(const QString& caption, const QString& root, QString& folder);

// Progress while a folder is emptied. The UI implements it with the shared
// progress dialog; the deletion itself stays free of widgets.
class FolderProgress {
public:
    virtual ~FolderProgress() = default;
    // Before the first entry: show label with the bar at 0 and Cancel disabled.
    virtual void begin(const QString& label) = 0;
    // After each entry: let the UI process pending events, then advance the
    // bar by 1, back to 0 when it reaches 100.
    virtual void step() = 0;
    // After the last entry: close the progress display.
    virtual void end() = 0;
};

// The label emptyFolder passes to FolderProgress::begin.
inline constexpr const char* emptyFolderLabel = "Gather Images Information";

// Deletes every file under path, recursively, and keeps the folders. Refuses
// (returns false and deletes nothing) an empty path and any path that is not
// strictly inside the working folder, compared by canonical paths. While it
// walks it never follows a symbolic link (a link is deleted as a link, its
// target stays) and never enters a folder on another file system. Entries
// that cannot be deleted are skipped. A path inside the working folder that
// does not exist holds nothing to delete: progress begins and ends, true.
bool emptyFolder(const QString& path, FolderProgress* progress = nullptr);
