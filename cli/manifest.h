#pragma once
// The manifest of a cluster conversion: the tasks planned once at
// submission (inputs, the output name chosen then, the option text), and
// what each source looked like, so that an element can tell when a file
// changed since.

#include "workspaces/batch/batchjob.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct ManifestSource {
    QString path; // absolute
    qint64 size = -1;
    QDateTime modified;
};

struct ManifestTask {
    BatchTask task;
    QList<ManifestSource> sources; // one per input
};

struct Manifest {
    int jobs = 3;
    QList<ManifestTask> tasks;
};

// The manifest of tasks, describing each input as it is on disk now.
Manifest manifestOf(const QList<BatchTask>& tasks, int jobs);

// Writes manifest to path as JSON; false with error set on failure.
bool writeManifest(const QString& path, const Manifest& manifest, QString& error);
// Reads path; false with error set when it cannot be read or is not a
// manifest of this program.
bool readManifest(const QString& path, Manifest& manifest, QString& error);

// Empty when every input of task is still the file it was at submission,
// otherwise the text naming the first that is not.
QString sourceMismatch(const ManifestTask& task);
