#pragma once
// Running the tasks queued on an encoder from the command line: progress on
// stderr, every failure named with ffmpeg's reason, Ctrl+C stopping every
// task as the progress dialog's Cancel does.

#include <QString>
#include <QStringList>

class TFFEncoder;

struct TaskRunOptions {
    int jobs = 3;       // tasks at once
    bool quiet = false; // no progress lines
};

// Starts the queued tasks and returns when the encoder's final report came:
// 0 when every task finished, 1 when any failed or did not run to its end,
// 130 after SIGINT (143 after SIGTERM); no ffmpeg is left running then.
int runQueuedTasks(TFFEncoder& encoder, const TaskRunOptions& options);

// The first input and the output of an ffmpeg argument list: the value after
// the first "-i", and the last argument.
struct TaskNames {
    QString input;
    QString output;
};
TaskNames taskNames(const QStringList& ffmpegArguments);

// "hh:mm:ss" for a number of seconds; "--:--:--" when negative.
QString clockText(qint64 seconds);
