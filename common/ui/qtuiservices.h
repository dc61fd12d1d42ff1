#pragma once
// The UI services shown with Qt: message boxes, Yes/No questions, open and
// save dialogs, the folder picker and opening URLs with their default program.

#include "common/uiservices.h"

#include <QPointer>
#include <QWidget>

class QtUiServices final : public UiServices {
public:
    // parent owns the boxes and dialogs (the main window). Without one the
    // first top-level main window found is used, else none.
    explicit QtUiServices(QWidget* parent = nullptr);
    void setParentWindow(QWidget* parent) { parent_ = parent; }

    void message(const QString& text, const QString& caption, MsgIcon icon) override;
    bool report(const MessageReport& report) override;
    bool confirm(const QString& text, const QString& caption, MsgIcon icon) override;
    QStringList openFiles(const OpenFileRequest& request) override;
    QString saveFile(const SaveFileRequest& request) override;
    bool pickFolder(const QString& caption, const QString& root, QString& folder) override;
    bool openUrl(const QUrl& url) override;

private:
    QWidget* parentWindow() const;

    QPointer<QWidget> parent_;
};
