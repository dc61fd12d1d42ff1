#include "common/ui/processingdialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

Tprocessing2::Tprocessing2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("Tprocessing2");
    setWindowTitle("Processing...");
    setFixedSize(350, 90);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setFixedHeight(18);

    Button1 = new QPushButton("Cancel", this);
    Button1->setObjectName("Button1");
    Button1->setFixedSize(88, 26);
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &Tprocessing2::Button1Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 10);
    layout->setSpacing(10);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);

    // The tick only has work while the dialog is up or an abort is pending,
    // so the timer runs just then; an idle program does not wake up a
    // thousand times a second for nothing.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &Tprocessing2::Timer1Timer);
}

void Tprocessing2::blockProgress(int percent) {
    if (abortRequested) {
        if (abortOperation)
            abortOperation();
        return;
    }
    // The editor runs its blocks from the event loop, so clicks (Cancel)
    // arrive between reports without any help from here.
    show();
    ProgressBar1->setValue(percent);
    updateTimer();
}

void Tprocessing2::Button1Click() {
    abortRequested = true;
    hide();
    updateTimer();
}

void Tprocessing2::Timer1Timer() {
    const bool busy = editorBusy && editorBusy();
    if (!busy) {
        hide();
        abortRequested = false;
    }
    updateTimer();
}

void Tprocessing2::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
    updateTimer();
}

void Tprocessing2::reject() {
    // No close button; Escape acts as Cancel.
    Button1->click();
}

void Tprocessing2::updateTimer() {
    const bool needed = isVisible() || abortRequested;
    if (needed && !Timer1->isActive())
        Timer1->start();
    else if (!needed && Timer1->isActive())
        Timer1->stop();
}
