#pragma once
// The subcommands over the pages' own settings records and job builders:
// each reads the command line into the record its page fills from its
// controls, makes the checks the page makes (with the page's messages, on
// stderr) and queues the tasks the page would queue.

#include "cli/cliargs.h"
#include "workspaces/batch/batchjob.h"
#include "workspaces/batch/batchsettings.h"
#include "workspaces/cut/cutsettings.h"

#include <QList>

class TFFEncoder;

// Makes encoder use the ffmpeg found on the search path, else the one in
// <program folder>/redist/ff. Prints why on failure.
bool loadFfmpeg(TFFEncoder& encoder);

// The batch page's record for convert and join.
BatchSettings batchSettingsFrom(const CliOptions& options);

// Queues the tasks of options' subcommand on encoder (which holds none).
// Returns -1 when tasks were queued, otherwise the exit status to end with
// (the reason was printed).
int queueCommand(TFFEncoder& encoder, const CliOptions& options);

// Convert: probes the files and plans the tasks as the batch page does,
// queuing nothing (for a cluster submission). Returns -1 when tasks were
// planned, otherwise the exit status.
int planConvert(TFFEncoder& encoder, const CliOptions& options, QList<BatchTask>& tasks);

// Runs a parsed command line; returns the exit status.
int runCommandLine(const CliOptions& options);
