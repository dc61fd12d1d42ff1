/*
 * Installs a shell script as dir/ffmpeg. Each run of the script records its arguments to a file
 * named after its process id, and runs() reads those records back. withFinalNames maps temporary
 * output names to their final ones, and ranCommandLines joins both steps into sorted shell lines
 * through shellCommandLine.
 */
#include "support/argvffmpeg.h"

#include "common/shellquote.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace argvfake {

namespace {

// A second argument of "-version" prints a version line and exits without recording. Otherwise the
// NUL-terminated arguments go to a ".part" file that is renamed to ".run", so runs() never reads a
// half-written record. The last argument gets the text "data" as its output.
const char* kScript = R"(#!/bin/sh
if [ "$2" = "-version" ]; then echo "ffmpeg version fake"; exit 0; fi
record="$(dirname "$0")/argv-$$"
for a in "$@"; do printf '%s\0' "$a"; done > "$record.part" && mv "$record.part" "$record.run"
for a in "$@"; do out="$a"; done
echo data > "$out"
printf 'frame=50\nout_time_us=100000000\nprogress=end\n'
exit 0
)";

} // namespace

QString install(const QString& dir) {
    QFile f(dir + "/ffmpeg");
    // An unopenable file yields an empty path.
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(kScript);
    f.close();
    // The owner execute bit is what lets the program start the script.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return f.fileName();
}

QList<QStringList> runs(const QString& dir) {
    QList<QStringList> out;
    for (const QString& name : QDir(dir).entryList({QStringLiteral("argv-*.run")}, QDir::Files)) {
        QFile f(dir + "/" + name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QStringList args;
        // Every argument ends in NUL, so "a\0b\0" splits into "a", "b" and a trailing "".
        for (const QByteArray& a : f.readAll().split('\0'))
            args << QString::fromUtf8(a);
        if (!args.isEmpty())
            args.removeLast(); // after the last terminator
        out << args;
    }
    return out;
}

QStringList withFinalNames(QStringList args) {
    // For example, "/out/.clip.krv-3f9a.mp4" becomes "/out/clip.mp4": group 1 keeps the slash,
    // group 2 the name and group 3 the extension. Arguments without the pattern stay unchanged.
    static const QRegularExpression temporary(QStringLiteral("(^|/)\\.([^/]*)\\.krv-[0-9a-z]+(\\.[^/.]*)?$"));
    for (QString& a : args)
        a.replace(temporary, QStringLiteral("\\1\\2\\3"));
    return args;
}

QStringList ranCommandLines(const QString& dir) {
    QStringList lines;
    for (const QStringList& args : runs(dir))
        lines << shellCommandLine(dir + "/ffmpeg", withFinalNames(args));
    // Sorting makes the result independent of the order in which records were written or listed.
    lines.sort();
    return lines;
}

} // namespace argvfake
