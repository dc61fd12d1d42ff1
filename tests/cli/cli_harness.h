#pragma once
// Running korvanta-cli as a user would: a child process without any display
// setting, its exit status and its output.

#include "support/media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace clitest {

inline std::string str(const QString& s) {
    return s.toStdString();
}

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// The environment of a shell without a display; PATH replaced when given.
inline QProcessEnvironment headlessEnvironment(const QString& path = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    if (!path.isEmpty())
        env.insert("PATH", path);
    return env;
}

inline CliResult runCli(const QStringList& args, const QString& path = QString(), int timeoutMs = 120000) {
    QProcess p;
    p.setProcessEnvironment(headlessEnvironment(path));
    p.start(QStringLiteral(KRV_CLI_PROGRAM), args);
    CliResult r;
    if (!p.waitForStarted() || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "korvanta-cli did not end: " << str(args.join(' '));
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// A copy of a fixture in dir under name.
inline QString copyTo(const QString& fixture, const QString& dir, const QString& name) {
    const QString path = dir + "/" + name;
    EXPECT_TRUE(QFile::copy(fixture, path)) << str(path);
    return path;
}

// A folder holding only a link to ffmpeg (and the given extra programs):
// a search path on which sbatch is missing.
inline QString pathWithOnly(const QString& dir, const QStringList& programs) {
    QDir().mkpath(dir);
    for (const QString& program : programs) {
        const QString target = QStandardPaths::findExecutable(program);
        EXPECT_FALSE(target.isEmpty()) << str(program);
        QFile::link(target, dir + "/" + program);
    }
    return dir;
}

// Files of dir with this extension, by name.
inline QStringList filesWithExt(const QString& dir, const QString& ext) {
    return QDir(dir).entryList({"*." + ext}, QDir::Files, QDir::Name);
}

} // namespace clitest
