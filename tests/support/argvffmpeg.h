#pragma once
// A fake ffmpeg for tests that compare what the program would run with what
// it runs: each run records its arguments, writes its last argument as the
// output and reports a finished run of 100 s.

#include <QList>
#include <QString>
#include <QStringList>

namespace argvfake {

// Writes the fake as dir/ffmpeg; returns its path.
QString install(const QString& dir);
// The argument lists recorded by the runs of the fake in dir (in no
// particular order).
QList<QStringList> runs(const QString& dir);
// args with each temporary output name (".name.krv-TAG.ext") turned back
// into the name it takes once written ("name.ext").
QStringList withFinalNames(QStringList args);
// The runs of the fake in dir as shell command lines with their final
// output names, sorted (to compare with a preview's lines, sorted too).
QStringList ranCommandLines(const QString& dir);

} // namespace argvfake
