#pragma once
// The one seam through which the program talks to the user outside its own
// windows: message boxes, confirmations, open/save dialogs, the folder picker
// and opening a URL or file with its default program. The program uses ui();
// the Qt implementation (common/ui/qtuiservices.h) is installed at start-up,
// tests install a scripted one.

#include <QString>
#include <QStringList>
#include <QUrl>

enum class MsgIcon { None, Error, Warning, Information, Question };

struct OpenFileRequest {
    QString title;
    QString filter;   // "Video Files|*.AVI;*.MPG;..." (description, "|", patterns)
    QString fileName; // initial file name ("" = cleared)
    QString initialDir;
    bool multiSelect = false;
};

struct SaveFileRequest {
    QString title;
    QString filter;     // "*.AVI|*.avi|*.MPG|*.mpg|" pairs of description and pattern
    QString defaultExt; // without dot; appended when the name has no extension
    QString fileName;   // initial file name ("" = cleared)
    QString initialDir;
    int filterIndex = 0; // entry selected when the dialog opens
};

// A message box with more than its text: a line under it, details behind
// "Show Details...", and an "Open Folder" button beside OK.
struct MessageReport {
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::None;
    QString informativeText; // "" = none
    QString detailedText;    // "" = no details
    QString openFolder;      // "" = no Open Folder button
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // A box with an OK button.
    virtual void message(const QString& text, const QString& caption, MsgIcon icon) = 0;
    // A box with the report's parts; true when Open Folder was pressed (the
    // caller opens it). By default only the text, caption and icon are
    // shown, with message().
    virtual bool report(const MessageReport& report);
    // A Yes/No question; true for Yes.
    virtual bool confirm(const QString& text, const QString& caption, MsgIcon icon) = 0;
    // Chosen files in order; empty when cancelled.
    virtual QStringList openFiles(const OpenFileRequest& request) = 0;
    // The chosen file name (with defaultExt added when it had no extension);
    // empty when cancelled.
    virtual QString saveFile(const SaveFileRequest& request) = 0;
    // Folder picker. folder is the starting folder in and the choice out;
    // true when the user picked a folder.
    virtual bool pickFolder(const QString& caption, const QString& root, QString& folder) = 0;
    // Opens a URL (web page, file or folder) with its default program.
    virtual bool openUrl(const QUrl& url) = 0;
};

// The services in use. Never null: before anything is installed a silent
// implementation answers (No, cancel) so that nothing blocks.
UiServices& ui();
// Installs services (not owned); nullptr restores the silent default.
void setUi(UiServices* services);
