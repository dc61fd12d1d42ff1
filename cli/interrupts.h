#pragma once
// Ctrl+C and termination requests as a Qt signal: the handlers only write
// the signal number into a pipe, and a socket notifier reads it on the
// event loop, where stopping the tasks is safe.

#include <QObject>

class QSocketNotifier;

class InterruptWatch : public QObject {
    Q_OBJECT
public:
    // Installs handlers for SIGINT and SIGTERM. One watch at a time.
    explicit InterruptWatch(QObject* parent = nullptr);
    // Restores the default handlers.
    ~InterruptWatch() override;

    // The last signal received, 0 when none.
    int lastSignal() const { return last_; }

signals:
    void interrupted(int signal);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
    int last_ = 0;
};
