#pragma once
// Reading what a running ffmpeg writes: the key=value blocks of
// `-progress pipe:1` on stdout, and its log on stderr, of which a bounded tail
// is kept for error texts. Both take the bytes as they arrive, in pieces of
// any size, and never grow without bound whatever the process writes.

#include "engine/records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// Parses the progress blocks. A block is a run of key=value lines ending with
// "progress=continue" or "progress=end".
class ProgressParser {
public:
    // Feeds bytes; returns the number of blocks completed by them.
    int feed(const QByteArray& bytes);
    // The values of the last completed block (values reading "N/A" keep the
    // previous ones; a negative time counts as 0). taskIndex and totalTime
    // are left for the caller.
    const TProgressInfo& info() const { return done_; }
    bool ended() const { return ended_; } // the last block said "progress=end"

private:
    void line(const QByteArray& text);

    QByteArray partial_;
    TProgressInfo current_;
    TProgressInfo done_;
    bool ended_ = false;
    bool haveTimeUs_ = false; // out_time_us seen in this block
};

// Keeps the last lines of ffmpeg's log and notices write errors. ffmpeg runs
// with "-loglevel level+...", so each of its lines carries its level
// ("[error] ...", "[libx264 @ 0x55] [error] ..."); only lines ffmpeg itself
// marked as errors count as errors. A line without a level continues the one
// before it: a name with a line break, echoed in a message, goes on in a line
// of its own, and whatever that piece of the name says is not judged.
class StderrLog {
public:
    // ffmpeg's levels, as its log numbers them.
    enum Level {
        Panic = 0,
        Fatal = 8,
        Error = 16,
        Warning = 24,
        Info = 32,
        Verbose = 40,
        Debug = 48,
        Trace = 56
    };
    struct Line {
        QString text; // without the level, with the "[name @ 0x...]" prefixes
        int level = Info;
        bool marked = false; // the level came with the line itself
        qint64 number = 0;   // position in the whole log
    };

    // File names the run passes to ffmpeg. A line that begins with what
    // follows a line break in one of them is such an echo, and continues the
    // line before it even when it looks like a line of its own.
    void setEchoedNames(const QStringList& names);
    void feed(const QByteArray& bytes);
    // Ends a last line that had no line break.
    void flush();

    // The first error line that reports a failed write of an output ("Error
    // writing trailer of x.mp4: No space left on device"); ffmpeg exits 0
    // after some of these, so they are looked for in every line, not only in
    // the tail.
    QString writeError() const { return writeError_; }
    // The error lines that say what went wrong: the first few of the whole
    // log (where the real reason stands, such as an encoder's own complaint)
    // and the last few; without error lines the last meaningful ones. Levels
    // and "@ 0x..." addresses are removed; "" when the log says nothing useful.
    QString summary() const;
    const std::deque<Line>& tail() const { return lines_; }
    // The kept tail (the last 200 lines at most, each cut at 500 characters),
    // one line each, without their levels: the whole log a user sees of a
    // failed run.
    QString tailText() const;

private:
    void line(const QByteArray& text);

    QByteArray partial_;
    QStringList echoes_;
    std::deque<Line> lines_;
    std::vector<Line> firstErrors_;
    QString writeError_;
    int lastLevel_ = Info;
    qint64 count_ = 0;
};
