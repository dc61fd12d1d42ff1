#pragma once
// Building the argument list of one ffmpeg run from a task's inputs and
// outputs. Pure functions: no process, no file access, so every rule is
// testable from tables.

#include "common/mediafacts.h"
#include "engine/records.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ffargs {

// What the in-process probe found out about one input.
// What the probe of one input found: the decoder's record of media facts,
// except that duration is the input's usable length (the container's, else
// its longest stream's; -1 for an image sequence, whose probe saw one picture).
using InputFacts = MediaFacts;

struct TaskInput {
    QString path; // absolute
    TInputOptions options;
    InputFacts facts;
};

struct TaskOutput {
    QString path;  // absolute
    QString muxer; // short name of the muxer ffmpeg will use ("mp4", "image2")
    TOutputOptions options;
    bool muxerHoldsVideo = true;    // the muxer has a picture codec
    bool muxerHasTimestamps = true; // false for single-picture formats
};

// The flags every run starts with: quiet banner, no keyboard, warnings and
// errors marked with their level, machine-readable progress on stdout twice a
// second.
QStringList globalFlags();

// An option text (" -y -t 00:00:02.000") split at blanks.
QStringList splitOptions(const QString& text);
// The value after the last occurrence of name in tokens ("" when absent).
QString optionValue(const QStringList& tokens, const QString& name);
// An ffmpeg time ("90", "1:30", "00:01:30.5", "1500ms") in microseconds; -1
// when the text is not a time.
qint64 parseTimeUs(const QString& text);

// The options and the name of one input: the caller's options, the demuxer
// the probe found (-f; the image sequence demuxer for a pattern), plain files
// as the only protocol, then -i and the path. On false, error says why: the
// probed format is not one the program reads.
bool inputArguments(const TaskInput& in, QStringList& args, QString& error);

// The full argument list (without the program) for inputs and outputs. On
// false, error says why the task cannot run (a join of files with different
// kinds of streams).
bool buildArguments(const std::vector<TaskInput>& inputs, const std::vector<TaskOutput>& outputs,
                    QStringList& args, QString& error);

// The filter graph that concatenates all inputs for one join output, and the
// output labels to map. outputOptions are the output's tokens; the -vf/-af
// chains among them are folded into the graph (ffmpeg refuses -vf on a stream
// fed by a complex graph) and removed from outputOptions. Every label of the
// graph starts with prefix.
struct JoinGraph {
    QString graph;
    QStringList maps; // "[<prefix>v]", "[<prefix>a]"
};
bool buildJoinGraph(const std::vector<TaskInput>& inputs, QStringList& outputOptions, const QString& prefix,
                    JoinGraph& out, QString& error);

// How much a speed change stretches an output: the setpts factors of its -vf
// chain and the inverse atempo factors of its -af chain (the longer of the two
// when the output has both kinds of stream); 1 without a change.
double retimeFactor(const QStringList& outputTokens);

// Microseconds the task is expected to write: an output's -t when given,
// otherwise the inputs' length after their -ss (summed for a join, the
// longest otherwise) stretched by the output's speed change; the longest over
// all outputs; -1 when unknown.
qint64 expectedDuration(const std::vector<TaskInput>& inputs, const std::vector<TaskOutput>& outputs);

} // namespace ffargs
