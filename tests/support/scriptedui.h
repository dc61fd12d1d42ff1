#pragma once
// UI services for tests: answers come from queues the test fills, and every
// call is recorded with its texts so that tests can check captions and icons.

#include "common/uiservices.h"

#include <QList>
#include <QQueue>
#include <functional>

struct UiCall {
    QString kind; // "message" (reports too), "confirm", "open", "save", "folder", "url"
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::None;
    bool isReport = false; // a message shown with report()
    QString informativeText;
    QString detailedText;
    QString openFolder;
    OpenFileRequest open;
    SaveFileRequest save;
    QString folderIn;
    QUrl url;
};

class ScriptedUi final : public UiServices {
public:
    ScriptedUi() { setUi(this); }
    ~ScriptedUi() override { setUi(nullptr); }

    QQueue<bool> confirmAnswers;     // empty queue: answer No
    QQueue<QStringList> openAnswers; // empty queue: cancel
    QQueue<QString> saveAnswers;     // empty queue: cancel
    QQueue<QString> folderAnswers;   // empty queue: cancel; "" also cancels
    QQueue<bool> openFolderAnswers;  // reports: Open Folder pressed; empty queue: OK
    // Called after each recorded message (for example to end an event loop).
    std::function<void(const UiCall&)> onCall;

    QList<UiCall> calls;

    QList<UiCall> messages() const;
    // Texts of all message boxes, in order.
    QStringList messageTexts() const;
    void clear() { calls.clear(); }

    void message(const QString& text, const QString& caption, MsgIcon icon) override;
    bool report(const MessageReport& report) override;
    bool confirm(const QString& text, const QString& caption, MsgIcon icon) override;
    QStringList openFiles(const OpenFileRequest& request) override;
    QString saveFile(const SaveFileRequest& request) override;
    bool pickFolder(const QString& caption, const QString& root, QString& folder) override;
    bool openUrl(const QUrl& url) override;

private:
    void record(UiCall call);
};
