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

// Stands for an output folder the job asks for when it starts.
inline constexpr char kFolderPlaceholder[] = "/<output folder>";
// What a preview says while its list is still being filled (it shows nothing then).
inline constexpr char kListStillAddingNote[] =
    "Files are still being added; ask again when the list is complete.";

// The output the save dialog would offer: "<output>.ext" in folder.
QString placeholderOutput(const QString& folder, const QString& ext);
// "The output name is a placeholder: \"Cut\" asks for it." for what
// ("output name", "output folder") and the button whose dialog asks for it.
QString placeholderNote(const QString& what, const QString& button);

// The queued tasks of encoder in the order they start, each as the ffmpeg
// in use followed by its arguments, shell-quoted.
QStringList commandLines(const TFFEncoder& encoder);
// Runs build on a scratch encoder and returns its command lines; empty when
// build refused (after its own message). Nothing is started or written.
QStringList previewCommands(const std::function<bool(TFFEncoder&)>& build);
