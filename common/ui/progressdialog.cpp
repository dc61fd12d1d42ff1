#include "common/ui/progressdialog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

Tbatchaudioc::Tbatchaudioc(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("Tbatchaudioc");
    setFixedSize(350, 90);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");

    progresstotal = new QProgressBar(this);
    progresstotal->setObjectName("progresstotal");
    progresstotal->setRange(0, 100);
    progresstotal->setValue(0);
    progresstotal->setTextVisible(false);
    progresstotal->setFixedHeight(16);

    Button1 = new QPushButton("Cancel", this);
    Button1->setObjectName("Button1");
    Button1->setFixedSize(88, 26);
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &Tbatchaudioc::cancelClicked);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(6);
    layout->addWidget(Label1);
    layout->addWidget(progresstotal);
    layout->addLayout(buttons);
}

void Tbatchaudioc::closeDialog() {
    // done() ends a modal exec() as well as hiding a modeless show().
    QDialog::done(QDialog::Accepted);
}

void Tbatchaudioc::begin(const QString& label) {
    progresstotal->setValue(0);
    Label1->setText(label);
    Button1->setEnabled(false);
}

void Tbatchaudioc::step() {
    QCoreApplication::processEvents();
    const int next = progresstotal->value() + 1;
    progresstotal->setValue(next >= 100 ? 0 : next);
}

void Tbatchaudioc::end() {
    closeDialog();
}

void Tbatchaudioc::showEvent(QShowEvent* event) {
    progresstotal->setValue(0);
    if (!event->spontaneous()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void Tbatchaudioc::reject() {
    if (Button1->isEnabled())
        Button1->click();
}
