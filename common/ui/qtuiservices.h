#pragma once
// The UI services shown with Qt: message boxes, Yes/No questions, open and
// save dialogs, the folder picker and opening URLs with their default program.
// With a settings store, each kind of file dialog starts in the folder it
// was last used in (when the caller names no folder) and remembers it.

#include "common/uiservices.h"

#include <QPointer>
#include <QWidget>

class QSettings;

class QtUiServices final : public UiServices {
public:
    // parent owns the boxes and dialogs (the main window). Without one the
    // first top-level main window found is used, else none.
    explicit QtUiServices(QWidget* parent = nullptr);
    void setParentWindow(QWidget* parent) { parent_ = parent; }
    // Where the last folders are kept; nullptr: nowhere.
    void rememberFoldersIn(QSettings* settings) { settings_ = settings; }

    // The settings key of a dialog's last folder: "folders/open-video" for an
    // open dialog of "Video Files|...", "folders/save", "folders/pick".
    static QString folderKey(const QString& kind, const QString& filter = QString());

    void message(const QString& text, const QString& caption, MsgIcon icon) override;
    bool report(const MessageReport& report) override;
    bool confirm(const QString& text, const QString& caption, MsgIcon icon) override;
    QStringList openFiles(const OpenFileRequest& request) override;
    QString saveFile(const SaveFileRequest& request) override;
    bool pickFolder(const QString& caption, const QString& root, QString& folder) override;
    bool openUrl(const QUrl& url) override;

private:
    QWidget* parentWindow() const;
    // requested when set, else the folder last used under key.
    QString startFolder(const QString& key, const QString& requested) const;
    void rememberFolder(const QString& key, const QString& folder);

    QPointer<QWidget> parent_;
    QSettings* settings_ = nullptr;
};
