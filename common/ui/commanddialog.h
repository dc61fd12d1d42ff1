#pragma once
// The "Show Command" window: the command lines a page's job would run, one
// per task in the order they run, read-only, with a note on what is decided
// only when the job runs and a Copy button.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class CommandDialog : public QDialog {
    Q_OBJECT
public:
    CommandDialog(const QStringList& commands, const QString& note, QWidget* parent = nullptr);

    QPlainTextEdit* commandText = nullptr; // the lines, one per task
    QLabel* commandNote = nullptr;
    QPushButton* copyButton = nullptr; // "Copy": every line to the clipboard
    QPushButton* closeButton = nullptr;
};
