#pragma once
// A conversion spread over a Slurm cluster: the submission writes a manifest
// and a job script into a work folder every node can read and submits one
// array job with sbatch, one element per file; each element runs this
// program on the node that gets it for one index of the manifest.

#include "cli/cliargs.h"

#include <QString>
#include <QStringList>

// convert --slurm: plans the tasks as a local run would, writes the work
// folder, submits, prints the job id on stdout; with --wait, waits for the
// array to end and returns the exit status a local run would. A missing
// sbatch, a refused submission or a work folder that cannot be written give
// exit status 2.
int submitToSlurm(const CliOptions& options);

// convert --from-manifest M --index I: runs task I of the manifest and
// records its exit status beside the manifest. A manifest that cannot be
// read, an index outside it or a source that changed since submission give
// exit status 2.
int runManifestElement(const CliOptions& options);

// The sbatch arguments of a submission: the array of count elements, at most
// jobs at once, each writing its log into logDir, then the user's extra
// options (each split as a shell would), then the script.
QStringList sbatchArguments(int count, int jobs, const QString& logDir, const QStringList& extraOptions,
                            const QString& script);

// The job id in sbatch --parsable output ("1234" or "1234;cluster"); empty
// when there is none.
QString parseJobId(const QString& sbatchOutput);
