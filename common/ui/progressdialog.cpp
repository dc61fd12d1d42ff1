/*
 * The progress dialog of conversion jobs, with a caption line, a task line, a percentage bar, and
 * a time line beside Cancel. During a measured run the time line shows the elapsed time, the time
 * left as estimated from the bar, and the speed. It refreshes every second and whenever the bar
 * moves. begin, step and end instead cycle the bar as a busy indicator, with Cancel disabled and
 * no time line.
 */
#include "common/ui/progressdialog.h"

#include "common/timeleft.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

Tbatchaudioc::Tbatchaudioc(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("Tbatchaudioc");
    setFixedSize(350, 112);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");

    progresstotal = new QProgressBar(this);
    progresstotal->setObjectName("progresstotal");
    progresstotal->setRange(0, 100);
    progresstotal->setValue(0);
    progresstotal->setTextVisible(true);
    progresstotal->setFormat(QStringLiteral("%p %"));
    progresstotal->setFixedHeight(16);

    Button1 = new QPushButton("Cancel", this);
    Button1->setObjectName("Button1");
    Button1->setFixedSize(88, 26);
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &Tbatchaudioc::cancelClicked);

    labelTask = new QLabel(this);
    labelTask->setObjectName("labelTask");
    labelTask->setTextFormat(Qt::PlainText);
    labelTime = new QLabel(this);
    labelTime->setObjectName("labelTime");
    for (QLabel* label : {Label1, labelTask, labelTime})
        label->setMinimumWidth(1); // long names are cut, the dialog keeps its size

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(labelTime, 1);
    buttons->addWidget(Button1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(4);
    layout->addWidget(Label1);
    layout->addWidget(labelTask);
    layout->addWidget(progresstotal);
    layout->addLayout(buttons);

    // The tick keeps the elapsed time moving between progress reports, and bar changes refresh the
    // line at once.
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, &Tbatchaudioc::refreshFigures);
    connect(progresstotal, &QProgressBar::valueChanged, this, &Tbatchaudioc::refreshFigures);
}

void Tbatchaudioc::restartFigures() {
    clock_.start();
    estimating_ = true;
    speed_ = 0;
    labelTask->clear();
    refreshFigures();
}

void Tbatchaudioc::setTaskText(const QString& text) {
    labelTask->setText(text);
}

void Tbatchaudioc::setSpeed(double timesRealTime) {
    // An unchanged speed skips the refresh.
    if (speed_ == timesRealTime)
        return;
    speed_ = timesRealTime;
    refreshFigures();
}

void Tbatchaudioc::refreshFigures() {
    // After begin() clears estimating_, or before the clock has started, the time line stays
    // empty.
    if (!estimating_ || !clock_.isValid()) {
        labelTime->clear();
        return;
    }
    const qint64 elapsed = clock_.elapsed();
    QString text = elapsedText(elapsed) + QStringLiteral(" running");
    // The percentage is taken relative to the bar's range: with a range of 0..100 and a value of
    // 40 it is 40.0. A zero span skips the estimate rather than dividing by zero.
    const int span = progresstotal->maximum() - progresstotal->minimum();
    if (span > 0) {
        const double percent = 100.0 * (progresstotal->value() - progresstotal->minimum()) / span;
        // When secondsLeft yields no value, only the elapsed time and the speed are shown.
        if (const std::optional<qint64> left = secondsLeft(elapsed, percent))
            text += QStringLiteral(", ") + timeLeftText(*left);
    }
    if (const QString speed = speedText(speed_); !speed.isEmpty())
        text += QStringLiteral(", ") + speed;
    labelTime->setText(text);
}

void Tbatchaudioc::closeDialog() {
    // done() ends a modal exec() as well as hiding a modeless show().
    QDialog::done(QDialog::Accepted);
}

void Tbatchaudioc::begin(const QString& label) {
    // The bar goes round while a folder is emptied: it measures nothing.
    estimating_ = false;
    speed_ = 0;
    labelTask->clear();
    progresstotal->setValue(0);
    Label1->setText(label);
    Button1->setEnabled(false);
}

void Tbatchaudioc::step() {
    // Pending events are handled on each step, so the dialog repaints and its buttons respond
    // between steps.
    QCoreApplication::processEvents();
    const int next = progresstotal->value() + 1;
    // The bar wraps around: at 99 the next step gives 100, which becomes 0.
    progresstotal->setValue(next >= 100 ? 0 : next);
}

void Tbatchaudioc::end() {
    closeDialog();
}

void Tbatchaudioc::showEvent(QShowEvent* event) {
    // Only shows requested by the program restart the clock and tick. A spontaneous show from the
    // window system keeps the elapsed time.
    progresstotal->setValue(0);
    if (!event->spontaneous()) {
        clock_.start();
        tick_.start();
        refreshFigures();
    }
    if (!event->spontaneous()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void Tbatchaudioc::hideEvent(QHideEvent* event) {
    // The tick stops so that a hidden dialog no longer refreshes every second.
    if (!event->spontaneous())
        tick_.stop();
    QDialog::hideEvent(event);
}

void Tbatchaudioc::reject() {
    // While begin() has Cancel disabled, Escape does nothing.
    if (Button1->isEnabled())
        Button1->click();
}
