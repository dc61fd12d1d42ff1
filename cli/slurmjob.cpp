/*
 * Runs a conversion as one Slurm array job and, on each node, one element of it. Submission plans
 * the tasks, writes the manifest and a shell script into a new work folder, and gives sbatch an
 * array with one element per task. Each element's script runs this program again with
 * --from-manifest and its array index. Elements report back through the work folder: each writes
 * its exit status to status/<index>, and Slurm writes its output to logs/<index>.log. With --wait,
 * the submitter polls those status files and squeue, then summarises from the same files, so the
 * path helpers and the sbatch --output pattern must agree.
 */
#include "cli/slurmjob.h"

#include "cli/commands.h"
#include "cli/interrupts.h"
#include "cli/manifest.h"
#include "cli/stderrui.h"
#include "cli/taskrun.h"
#include "common/shellquote.h"
#include "common/uiservices.h"
#include "engine/encoder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>

namespace {

// A minute for an external command to start, and another minute for it to finish.
constexpr int kCommandTimeoutMs = 60000;
// Interval of the wait loop, and also the step by which the unreachable time grows, so 120 failed
// polls in a row end the wait.
constexpr int kPollMs = 1000;
// How long squeue may keep failing before the wait gives up.
constexpr int kUnreachableLimitMs = 120000;

// The outcome of one external command: started is false when it never ran, and exitCode stays -1
// when it did not end normally or did not answer in time.
struct CommandResult {
    bool started = false;
    int exitCode = -1;
    QString out;
    QString err;
};

CommandResult runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    CommandResult r;
    r.started = p.waitForStarted(kCommandTimeoutMs);
    if (!r.started) {
        r.err = p.errorString();
        return r;
    }
    // A command that hangs is killed and reaped before the return, so no child outlives the call;
    // its partial output is dropped.
    if (!p.waitForFinished(kCommandTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("no answer within a minute");
        return r;
    }
    // A crashed command counts as -1, so callers can tell it apart from a real exit code.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return r;
}

// The status file of element index; runManifestElement writes it, and the wait and the summary
// read it.
QString statusPath(const QString& workDir, int index) {
    return workDir + "/status/" + QString::number(index);
}

// Matches the %a.log pattern that sbatchArguments passes to --output, so summarise finds the
// element's own output.
QString logPath(const QString& workDir, int index) {
    return workDir + "/logs/" + QString::number(index) + ".log";
}

// The lines of an element's log from its first failure on (at most a few),
// or its last lines when it names none.
QString logExcerpt(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no log at ") + path + ")";
    // Empty lines are dropped before counting, so the six and the twelve count only lines with
    // text.
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
    qsizetype from = -1;
    for (qsizetype i = 0; i < lines.size() && from < 0; ++i) {
        if (lines.at(i).startsWith(QLatin1String("Failed: ")))
            from = i;
    }
    if (from < 0)
        from = qMax<qsizetype>(0, lines.size() - 6);
    return lines.mid(from, 12).join('\n');
}

// Whether squeue still lists an element of job: 1 yes, 0 no, -1 unknown.
int arrayStillQueued(const QString& squeue, const QString& jobId) {
    // -h drops the header line, so any output at all means Slurm still knows an element of the
    // job.
    const CommandResult r = runTool(squeue, {"-h", "-j", jobId, "-o", "%i %T"});
    if (!r.started || r.exitCode < 0)
        return -1;
    // squeue exits with an error for a job it has forgotten; that message means the job is gone,
    // and any other error means unknown.
    if (r.exitCode != 0)
        return r.err.contains(QLatin1String("Invalid job id")) ? 0 : -1;
    return r.out.trimmed().isEmpty() ? 0 : 1;
}

// Only presence is checked: a status file with any content means that element ended.
bool allStatusesWritten(const QString& workDir, int count) {
    for (int i = 0; i < count; ++i) {
        if (!QFileInfo::exists(statusPath(workDir, i)))
            return false;
    }
    return true;
}

// Waits until the array has ended; false when Slurm cannot be reached or on
// an interrupt (interrupted is then the signal).
bool waitForArray(const QString& jobId, const QString& workDir, int count, int& interrupted) {
    const QString squeue = QStandardPaths::findExecutable(QStringLiteral("squeue"));
    if (squeue.isEmpty()) {
        printErr(QStringLiteral("squeue not found: cannot wait for the job"));
        return false;
    }
    QEventLoop loop;
    InterruptWatch interrupts;
    QTimer poll;
    bool ended = false;
    int unreachableMs = 0;
    // A signal leaves ended false, so the caller learns of the interrupt through interrupted being
    // nonzero.
    QObject::connect(&interrupts, &InterruptWatch::interrupted, &loop, [&](int signal) {
        interrupted = signal;
        loop.quit();
    });
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Every element writes its status as it ends; squeue tells about
        // elements that ended without (killed, never started).
        const int queued = allStatusesWritten(workDir, count) ? 0 : arrayStillQueued(squeue, jobId);
        if (queued == 0) {
            ended = true;
            loop.quit();
        } else if (queued < 0 && (unreachableMs += kPollMs) >= kUnreachableLimitMs) {
            printErr(QStringLiteral("Slurm does not answer: stopped waiting for job ") + jobId);
            loop.quit();
        } else if (queued > 0) {
            unreachableMs = 0;
        }
    });
    poll.start(kPollMs);
    loop.exec();
    return ended;
}

// The summary of an ended array, as a local run ends.
int summarise(const Manifest& m, const QString& workDir, bool quiet) {
    // Reads each element's status in manifest order; a missing, unreadable or non-numeric file
    // counts as ended without a status.
    int finished = 0;
    int worst = kExitOk;
    QStringList failed;
    for (int i = 0; i < m.tasks.size(); ++i) {
        QFile file(statusPath(workDir, i));
        bool ok = false;
        const int code = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt(&ok) : -1;
        if (ok && code == kExitOk) {
            ++finished;
            continue;
        }
        const QString source = m.tasks.at(i).task.inputs.constFirst();
        failed.append(source);
        printErr(QStringLiteral("Failed: index %1: %2 -> %3 (%4)")
                     .arg(i)
                     .arg(source, m.tasks.at(i).task.output,
                          ok ? QStringLiteral("exit status %1").arg(code)
                             : QStringLiteral("ended without a status")));
        printErr(logExcerpt(logPath(workDir, i)));
        // An element that ended with the usage status sets worst to that status; any other failure
        // makes worst at least kExitFailed, keeping a larger value already there.
        worst = (ok && code == kExitUsage) ? kExitUsage : qMax(worst, kExitFailed);
    }
    if (!failed.isEmpty()) {
        printErr(QStringLiteral("%1 of %2 tasks finished; failed: %3")
                     .arg(finished)
                     .arg(m.tasks.size())
                     .arg(failed.join(QStringLiteral(", "))));
        return worst;
    }
    if (!quiet)
        printErr(
            QStringLiteral("Process is finished! %1 of %2 tasks finished").arg(finished).arg(m.tasks.size()));
    return kExitOk;
}

// The script that each element runs replaces the shell with this program's own executable path;
// false when the file cannot be opened, written or made executable.
bool writeJobScript(const QString& path, const QString& manifestPath) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Both paths are shell-quoted and the array index variable is double-quoted, so spaces in them
    // survive the shell.
    const QString script = "#!/bin/sh\n# One element of a korvanta-cli convert array job.\nexec " +
                           shellQuote(QCoreApplication::applicationFilePath()) +
                           " convert --quiet --from-manifest " + shellQuote(manifestPath) +
                           " --index \"$SLURM_ARRAY_TASK_ID\"\n";
    return file.write(script.toUtf8()) > 0 &&
           file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup);
}

} // namespace

// Example: count 5 and jobs 3 give --array=0-4%3, indexes 0 to 4 with at most three running; in
// the arg template %% is not a marker, so only %1 and %2 are replaced.
QStringList sbatchArguments(int count, int jobs, const QString& logDir, const QStringList& extraOptions,
                            const QString& script) {
    QStringList args{QStringLiteral("--parsable"), QStringLiteral("--job-name=korvanta-convert"),
                     QStringLiteral("--array=0-%1%%2").arg(count - 1).arg(jobs),
                     "--output=" + logDir + "/%a.log"};
    // One extra option may hold several words; splitCommand splits it with shell-like quoting, so
    // "--time=1:00 --mem=4G" becomes two arguments.
    for (const QString& option : extraOptions)
        args += QProcess::splitCommand(option);
    args.append(script);
    return args;
}

QString parseJobId(const QString& sbatchOutput) {
    // Accepts a bare id, an id with an _index suffix, and either one followed by ;cluster; only
    // the leading number is kept, from the first matching line, so stray lines around it are
    // skipped.
    static const QRegularExpression id(QStringLiteral("^\\s*(\\d+)(?:_\\d+)?(?:;\\S*)?\\s*$"));
    const QStringList lines = sbatchOutput.split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = id.match(line);
        if (m.hasMatch())
            return m.captured(1);
    }
    return {};
}

// Returns kExitUsage for problems with Slurm or the work folder and kExitFailed when ffmpeg cannot
// be loaded; otherwise it returns what the wait and the summary give, and without --wait it ends
// once the job id is printed.
int submitToSlurm(const CliOptions& o) {
    const QString sbatch = QStandardPaths::findExecutable(QStringLiteral("sbatch"));
    if (sbatch.isEmpty()) {
        printErr(QStringLiteral("sbatch not found: Slurm's commands are not installed on this machine"));
        return kExitUsage;
    }
    TFFEncoder encoder;
    if (!loadFfmpeg(encoder))
        return kExitFailed;
    QList<BatchTask> tasks;
    // A negative result means planning succeeded; any other value is already the exit status.
    if (const int code = planConvert(encoder, o, tasks); code >= 0)
        return code;
    const Manifest manifest = manifestOf(tasks, o.jobs);

    const QString base = QFileInfo(o.workDir.isEmpty() ? o.outDir : o.workDir).absoluteFilePath();
    // The time stamp and the process id give each submission its own folder, so two submissions in
    // the same second from different processes do not share one.
    const QString workDir = base + "/korvanta-job-" +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")) + "-" +
                            QString::number(QCoreApplication::applicationPid());
    const QString manifestPath = workDir + "/manifest.json";
    const QString script = workDir + "/job.sh";
    QString error;
    if (!QDir().mkpath(workDir + "/logs") || !QDir().mkpath(workDir + "/status")) {
        printErr(workDir + ": cannot make the work folder");
        return kExitUsage;
    }
    // writeManifest sets error itself and writeJobScript does not, so an empty error means the
    // script was what failed.
    if (!writeManifest(manifestPath, manifest, error) || !writeJobScript(script, manifestPath)) {
        printErr(error.isEmpty() ? script + ": cannot write the job script" : error);
        return kExitUsage;
    }

    const QStringList args =
        sbatchArguments(int(manifest.tasks.size()), o.jobs, workDir + "/logs", o.slurmOptions, script);
    const CommandResult r = runTool(sbatch, args);
    // The output is searched for an id only after a zero exit; otherwise, or when no id is found,
    // the refusal prints sbatch's own message and the full command line.
    const QString jobId = r.exitCode == 0 ? parseJobId(r.out) : QString();
    if (jobId.isEmpty()) {
        printErr("sbatch refused the job: " + (r.err.isEmpty() ? r.out.trimmed() : r.err));
        printErr(shellCommandLine(sbatch, args));
        return kExitUsage;
    }
    printOut(jobId + "\n");
    if (!o.quiet)
        printErr(QStringLiteral("Submitted array job %1: %2 tasks, at most %3 at once; logs in %4/logs")
                     .arg(jobId)
                     .arg(manifest.tasks.size())
                     .arg(o.jobs)
                     .arg(workDir));
    if (!o.wait)
        return kExitOk;

    int interrupted = 0;
    // A false return without a signal means squeue was missing or Slurm stopped answering; the job
    // is not cancelled then.
    if (!waitForArray(jobId, workDir, int(manifest.tasks.size()), interrupted)) {
        if (interrupted == 0)
            return kExitFailed;
        // Ctrl+C while waiting cancels the array, as Cancel stops a local run.
        printErr("Interrupted: cancelling job " + jobId);
        const QString scancel = QStandardPaths::findExecutable(QStringLiteral("scancel"));
        if (!scancel.isEmpty())
            runTool(scancel, {jobId});
        // Example: SIGTERM (15) gives 143.
        return interrupted == SIGINT ? kExitInterrupted : 128 + interrupted;
    }
    const int code = summarise(manifest, workDir, o.quiet);
    if (code != kExitOk)
        return code;
    // The work folder and its logs are removed only when every element succeeded; after any
    // failure they stay.
    QDir(workDir).removeRecursively();
    // Files refused at submission were named there; the run still failed them.
    const StderrUi* messages = dynamic_cast<StderrUi*>(&ui());
    if (messages && messages->problemCount() > 0) {
        printErr(QStringLiteral("Not every file was taken: see the messages above"));
        return kExitFailed;
    }
    return kExitOk;
}

// Runs on a node as one array element. Every path leaves code set, so the status file is written
// even when the manifest cannot be read, and the waiting submitter still sees the element as
// ended.
int runManifestElement(const CliOptions& o) {
    // The work folder is the manifest's own folder, where status/ was made at submission.
    const QString workDir = QFileInfo(o.manifest).absolutePath();
    int code = kExitUsage;
    Manifest manifest;
    QString error;
    if (!readManifest(o.manifest, manifest, error)) {
        printErr(error);
    } else if (o.index >= manifest.tasks.size()) {
        printErr(QStringLiteral("%1: no task %2 (the manifest holds %3)")
                     .arg(o.manifest)
                     .arg(o.index)
                     .arg(manifest.tasks.size()));
    } else if (const QString mismatch = sourceMismatch(manifest.tasks.at(o.index)); !mismatch.isEmpty()) {
        printErr("The manifest does not match its files: " + mismatch);
    } else {
        // The element's task is queued alone and run one at a time, with the same progress and
        // exit statuses as a local run.
        TFFEncoder encoder;
        if (!loadFfmpeg(encoder))
            code = kExitFailed;
        else if (!queueBatchTasks(encoder, {manifest.tasks.at(o.index).task}))
            code = kExitFailed;
        else
            code = runQueuedTasks(encoder, {1, o.quiet});
    }
    // A negative index, or a manifest with no status folder beside it, writes no status; otherwise
    // the file is truncated first, so a rerun element overwrites its earlier status.
    if (o.index >= 0 && QDir(workDir + "/status").exists()) {
        QFile status(statusPath(workDir, o.index));
        if (status.open(QIODevice::WriteOnly | QIODevice::Truncate))
            status.write(QByteArray::number(code) + "\n");
    }
    return code;
}
