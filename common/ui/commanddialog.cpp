/*
 * Builds a read-only window that lists command lines, one per line, with an optional note below
 * and Copy and Close buttons. The constructor creates and lays out every widget and keeps them in
 * public members so callers can reach them.
 */
#include "common/ui/commanddialog.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CommandDialog::CommandDialog(const QStringList& commands, const QString& note, QWidget* parent)
    : QDialog(parent) {
    setObjectName("CommandDialog");
    setWindowTitle("Show Command");
    resize(640, 300);

    commandNote = new QLabel(note, this);
    commandNote->setObjectName("commandNote");
    // Plain text makes angle brackets in a note, as in "<output>", appear as written instead of
    // being taken as markup.
    commandNote->setTextFormat(Qt::PlainText);
    commandNote->setWordWrap(true);
    // An empty note hides the label so it takes no room.
    commandNote->setVisible(!note.isEmpty());

    commandText = new QPlainTextEdit(this);
    commandText->setObjectName("commandText");
    commandText->setReadOnly(true);
    commandText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    commandText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    commandText->setPlainText(commands.join(QLatin1Char('\n')));

    copyButton = new QPushButton("Copy", this);
    copyButton->setObjectName("copyButton");
    // An empty list leaves nothing to copy, as when a build refused.
    copyButton->setEnabled(!commands.isEmpty());
    closeButton = new QPushButton("Close", this);
    closeButton->setObjectName("closeButton");
    // As the default button, Close answers Enter.
    closeButton->setDefault(true);
    connect(copyButton, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(commandText->toPlainText()); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copyButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the command text all the spare height.
    layout->addWidget(commandText, 1);
    layout->addWidget(commandNote);
    layout->addLayout(buttons);
}
