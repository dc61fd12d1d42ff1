#pragma once
// The user-interface services of the command line: every box text goes to
// stderr as the window would show it, questions are answered without asking
// (the names on the command line are the user's choice), and dialogs that
// would pick a file answer "cancel".

#include "common/uiservices.h"

#include <QStringList>

class StderrUi final : public UiServices {
public:
    void message(const QString& text, const QString& caption, MsgIcon icon) override;
    // Prints the question and answers Yes: replacing an output named on the
    // command line is what was asked for.
    bool confirm(const QString& text, const QString& caption, MsgIcon icon) override;
    QStringList openFiles(const OpenFileRequest&) override { return {}; }
    QString saveFile(const SaveFileRequest&) override { return {}; }
    bool pickFolder(const QString&, const QString&, QString&) override { return false; }
    bool openUrl(const QUrl&) override { return false; }

    // Messages shown with the error or warning icon so far.
    int problemCount() const { return problems_; }

private:
    int problems_ = 0;
};

// Writes text and a newline to stderr at once.
void printErr(const QString& text);
// Writes text (as given) to stdout.
void printOut(const QString& text);
