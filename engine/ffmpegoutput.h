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

// Keeps the last lines of ffmpeg's log and notices write errors.
class StderrLog {
public:
    void feed(const QByteArray& bytes);
    // Ends a last line that had no line break.
    void flush();

    // The first line that reports a failed write of an output ("Error writing
    // trailer of x.mp4: No space left on device"); ffmpeg exits 0 after some
    // of these, so they are looked for in every line, not only in the tail.
    QString writeError() const { return writeError_; }
    // The last meaningful lines, preferring those that report an error, with
    // the "@ 0x..." addresses removed; "" when the log says nothing useful.
    QString summary() const;
    const std::deque<QString>& tail() const { return lines_; }

private:
    void line(QByteArray text);

    QByteArray partial_;
    std::deque<QString> lines_;
    QString writeError_;
};
