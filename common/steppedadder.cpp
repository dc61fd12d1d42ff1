/*
 * queued starts a single-shot, zero-interval timer. Its step adds rows until about 16 ms have
 * passed, then restarts the timer while rows remain. When the queue is empty, step signals the end
 * and runs the commands that whenIdle put aside.
 */
#include "common/steppedadder.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// The longest a step takes before window events are handled again.
constexpr qint64 kStepMs = 16;

} // namespace

SteppedAdder::SteppedAdder(std::function<bool()> takeOne, std::function<bool()> hasMore, QObject* parent)
    : QObject(parent), takeOne_(std::move(takeOne)), hasMore_(std::move(hasMore)) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &SteppedAdder::step);
}

void SteppedAdder::queued() {
    if (!hasMore_())
        return;
    if (!adding_) {
        adding_ = true;
        added_ = 0;
        emit addingChanged(true);
    }
    if (!stepping_)
        timer_->start();
}

void SteppedAdder::step() {
    // takeOne may open a nested event loop. A timer firing inside it must not add rows from within
    // the row being added.
    if (stepping_)
        return;
    stepping_ = true;
    QElapsedTimer elapsed;
    elapsed.start();
    while (hasMore_() && elapsed.elapsed() < kStepMs) {
        if (takeOne_())
            ++added_;
    }
    stepping_ = false;
    if (hasMore_()) {
        timer_->start();
        return;
    }
    adding_ = false;
    emit addingChanged(false);
    emit addingFinished(added_);
    // adding_ is checked again on each pass because a command may call queued, which sets it. The
    // remaining commands then wait for the next finish.
    while (!adding_ && !idleCommands_.isEmpty())
        idleCommands_.takeFirst()();
}

void SteppedAdder::whenIdle(std::function<void()> command) {
    if (!adding_) {
        command();
        return;
    }
    idleCommands_.append(std::move(command));
}
