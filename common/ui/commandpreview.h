#pragma once
// The ffmpeg command lines a job would run, shown before it runs: the job's
// own build function queues its tasks on a scratch encoder, which starts
// nothing, and each queued task becomes one shell-quoted line.

#include <QString>
#include <QStringList>

#include <functional>

class TFFEncoder;

// What every preview says about the outputs' names.
inline constexpr char kTemporaryOutputNote[] =
    "An output of one file is written under a hidden temporary name in its folder and takes the name shown "
    "once its task has succeeded.";

// The queued tasks of encoder in the order they start, each as the ffmpeg
// in use followed by its arguments, shell-quoted.
QStringList commandLines(const TFFEncoder& encoder);
// Runs build on a scratch encoder and returns its command lines; empty when
// build refused (after its own message). Nothing is started or written.
QStringList previewCommands(const std::function<bool(TFFEncoder&)>& build);
