#pragma once
// Helpers shared by the encoder tests: a recorder of the encoder's events and
// a look at the processes that run a task.

#include "engine/encoder.h"

#include "support/media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace enctest {

// Everything an encoder reported, in order.
struct EventLog {
    struct Progress {
        int taskIndex;
        qint64 currentTime;
        qint64 totalTime;
    };
    std::vector<Progress> progress;
    std::vector<TTerminateInfo> terminates; // the final report included
    QObject* lastSender = nullptr;

    explicit EventLog(TFFEncoder& encoder) {
        QObject::connect(&encoder, &TFFEncoder::OnProgress, &encoder, [this](QObject* s, PProgressInfo p) {
            lastSender = s;
            progress.push_back({p->taskIndex, p->currentTime, p->totalTime});
        });
        QObject::connect(&encoder, &TFFEncoder::OnTerminate, &encoder,
                         [this](QObject* s, const TTerminateInfo& info) {
                             lastSender = s;
                             terminates.push_back(info);
                         });
    }
    int finalReports() const {
        int n = 0;
        for (const TTerminateInfo& t : terminates)
            n += t.taskIndex < 0;
        return n;
    }
    bool waitFinal(int timeoutMs = 60000) {
        return media::waitUntil([this] { return finalReports() > 0; }, timeoutMs);
    }
    // The one report of task index (fails the test when there is not exactly one).
    TTerminateInfo reportOf(int index) const {
        TTerminateInfo found;
        int n = 0;
        for (const TTerminateInfo& t : terminates)
            if (t.taskIndex == index) {
                found = t;
                ++n;
            }
        EXPECT_EQ(n, 1) << "reports of task " << index;
        return found;
    }
};

// Ids of the processes whose command line holds an argument containing needle.
// A shell script's child that has been forked but has not yet started its own
// program (a fake ffmpeg's "sleep") carries the script's command line for a
// moment; such a child of a match is not counted again.
inline std::vector<qint64> processesWithArgument(const QString& needle) {
    const QByteArray n = needle.toUtf8();
    std::vector<std::pair<qint64, qint64>> found; // pid, parent pid
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile f(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        if (!f.open(QIODevice::ReadOnly) || !f.readAll().contains(n))
            continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        qint64 parent = -1;
        if (stat.open(QIODevice::ReadOnly)) {
            // "pid (name) state ppid ...": the name may hold spaces and ')'.
            const QByteArray text = stat.readAll();
            parent = text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
        }
        found.emplace_back(pid, parent);
    }
    std::vector<qint64> pids;
    for (const auto& [pid, parent] : found)
        if (std::none_of(found.begin(), found.end(),
                         [parent = parent](const auto& f) { return f.first == parent; }))
            pids.push_back(pid);
    return pids;
}

inline QString realFfmpegFolder() {
    return QFileInfo(QStandardPaths::findExecutable(QStringLiteral("ffmpeg"))).absolutePath();
}

inline TOutputOptions outputOptions(const QString& text, bool join = false) {
    TOutputOptions o;
    o.options = text;
    o.join = join;
    return o;
}

inline TInputOptions inputOptions(const QString& text) {
    TInputOptions o;
    o.options = text;
    return o;
}

} // namespace enctest
