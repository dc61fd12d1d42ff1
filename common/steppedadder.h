#pragma once
// Rows queued for a list are added from the event loop, in steps of about
// one frame's time: the window repaints and answers between steps, without
// drawing the growing list again for each of hundreds of quick rows. The
// list owns its queue; this drives it. A message box shown while a row is
// added runs an event loop of its own, and the adding goes on after it,
// never inside it.

#include <QList>
#include <QObject>

#include <functional>

class QTimer;

class SteppedAdder : public QObject {
    Q_OBJECT
public:
    // takeOne adds the next queued row and says whether it stayed; hasMore
    // says whether rows are still queued.
    SteppedAdder(std::function<bool()> takeOne, std::function<bool()> hasMore, QObject* parent);

    // Rows were queued: adding begins at the next turn of the event loop,
    // after the command that queued them has returned.
    void queued();
    // From the first queued row to the last.
    bool adding() const { return adding_; }
    // A row is being added right now (takeOne runs).
    bool stepping() const { return stepping_; }
    // Runs command now when nothing is being added, else once the last row
    // is in; commands keep their order, and one of them may queue rows
    // again, which the rest then wait for.
    void whenIdle(std::function<void()> command);

signals:
    void addingChanged(bool adding);
    // The queue is done: added rows stayed of those queued since adding began.
    void addingFinished(int added);

private:
    void step();

    std::function<bool()> takeOne_;
    std::function<bool()> hasMore_;
    QTimer* timer_ = nullptr;
    bool adding_ = false;
    bool stepping_ = false;
    int added_ = 0;
    QList<std::function<void()>> idleCommands_;
};
