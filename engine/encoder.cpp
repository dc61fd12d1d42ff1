/*
 * Runs a queue of conversion tasks, each as one ffmpeg child process, and reports on them through
 * OnProgress and OnTerminate. AddTask and AddInput probe every input with a private decoder and
 * store its facts; SetOutput resolves the muxer and keeps an output only if ffargs::buildArguments
 * accepts the task with it. StartTask marks the encoder working, and startQueued launches queued
 * tasks in index order up to maxRunning. Each run's progressed and ended signals come back queued
 * to reportProgress and taskEnded, which judge, rename or remove the outputs, start the next
 * queued task and emit OnTerminate. Tasks are addressed by their position in the vector, so
 * ClearTasks and RemoveTask refuse to run while working.
 */
#include "engine/encoder.h"

#include "engine/demuxers.h"
#include "engine/ffmpegargs.h"
#include "engine/ffmpegrun.h"
#include "engine/outputcheck.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// The ffmpeg every encoder of the process runs (set by loadLibraries).
QString& ffmpegProgram() {
    // A function-local static shared by every encoder of the process; only a successful
    // loadLibraries assigns it, and an empty value means no ffmpeg is loaded.
    static QString program;
    return program;
}

// How many numbers from the first one ffmpeg's image demuxer tries when it
// looks for the first file of a sequence.
constexpr int SequenceStartRange = 5;

// Makes the name absolute against the current directory and removes "." and ".." parts, so
// loadLibraries can compare the result with the stored program by plain string equality.
QString absolutePath(const QString& name) {
    return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
}

// Turns the priority into the niceness passed in the run's Setup. For example, Idle gives 19,
// while Normal and every level above it give 0.
int nicenessOf(TFFEncoder::TThreadPriority priority) {
    switch (priority) {
    case TFFEncoder::TThreadPriority::Idle:
        return 19;
    case TFFEncoder::TThreadPriority::Lowest:
        return 10;
    case TFFEncoder::TThreadPriority::Lower:
        return 5;
    default:
        return 0; // raising the priority needs privileges the program does not ask for
    }
}

// A temporary name for finalPath that no file has yet.
QString freshTemporaryName(const QString& finalPath) {
    // Each try draws a new random number, written in base 36 as the tag, and stops at the first
    // name lstat cannot find. lstat is used rather than stat, so a dangling symbolic link still
    // counts as a taken name.
    for (;;) {
        const QString tag = QString::number(QRandomGenerator::global()->generate(), 36);
        const QString name = outcheck::temporaryName(finalPath, tag);
        struct stat st {};
        if (::lstat(QFile::encodeName(name).constData(), &st) != 0)
            return name;
    }
}

// "Writing out.mp4 from a.mp4 failed:" and the reason, for a box that may be
// one of many in a batch.
QString failureText(const std::vector<ffargs::TaskInput>& inputs,
                    const std::vector<ffargs::TaskOutput>& outputs, const QString& reason) {
    // Example: inputs a.mp4, b.mp4 and c.mp4 with output out.mp4 and reason R give "Writing
    // out.mp4 from a.mp4 and 2 more files failed:\nR". With no outputs and no inputs, both name
    // parts stay empty.
    QString from;
    if (!inputs.empty()) {
        from = QStringLiteral(" from ") + QFileInfo(inputs.front().path).fileName();
        if (inputs.size() > 1)
            from += QStringLiteral(" and %1 more files").arg(inputs.size() - 1);
    }
    const QString to =
        outputs.empty() ? QString() : QLatin1Char(' ') + QFileInfo(outputs.front().path).fileName();
    return QStringLiteral("Writing%1%2 failed:\n%3").arg(to, from, reason);
}

} // namespace

// All of the encoder's state sits behind the pointer. A task moves from Queued to Running to
// Ended, or from Queued straight to Ended when stopTasks runs first. Nothing sets an ended task
// back to Queued, so a second StartTask reruns nothing.
struct TFFEncoder::Impl {
    enum class State { Queued, Running, Ended };
    struct Task {
        std::vector<ffargs::TaskInput> inputs;
        std::vector<ffargs::TaskOutput> outputs;
        State state = State::Queued;
        // Set in startOne and cleared by taskEnded or the destructor; parenting the run to q means
        // it is also deleted with the encoder at the latest.
        FfmpegRun* run = nullptr; // child of the encoder while the task runs
        // In microseconds, as ffargs::expectedDuration computes it; -1 when no length is known. It
        // is forwarded in every progress report.
        qint64 totalTime = -1;
        // Per output: the temporary name it is written under ("" for an
        // image sequence, written in place).
        std::vector<QString> temporary;
    };

    explicit Impl(TFFEncoder* owner) : q(owner) {}

    TFFEncoder* q;
    TFFDecoder decoder; // the page's own, left as the page opened it
    TFFDecoder prober;  // opens inputs while tasks are added, never left open
    std::vector<Task> tasks;
    QString error;
    bool working = false;  // from StartTask until the final report
    bool stopping = false; // stopTasks asked: no queued task starts any more
    // At least 1, because StartTask clamps it.
    int maxRunning = 1;

    // Records the message and returns the failure value, so a caller can fail in one statement;
    // failIndex does the same for index-returning calls.
    bool fail(const QString& text) {
        error = text;
        return false;
    }
    int failIndex(const QString& text) {
        error = text;
        return -1;
    }
    bool validTask(int index) {
        if (index >= 0 && index < static_cast<int>(tasks.size()))
            return true;
        return fail(QStringLiteral("There is no task %1").arg(index));
    }
    bool probeInput(const QString& fileName, const TInputOptions& options, ffargs::TaskInput& in);
    QString firstOfSequence(const QString& pattern, const TInputOptions& options);

    // Counted anew on every call, so the loop condition in startQueued sees each task that
    // startOne has just marked Running.
    int running() const {
        return static_cast<int>(std::count_if(tasks.begin(), tasks.end(),
                                              [](const Task& t) { return t.state == State::Running; }));
    }
    bool anyQueued() const {
        return std::any_of(tasks.begin(), tasks.end(),
                           [](const Task& t) { return t.state == State::Queued; });
    }
    void startQueued();
    void startOne(int index);
    void reportProgress(int index);
    void taskEnded(int index, const RunOutcome& outcome);
    void checkWritten(const Task& task, const TProgressInfo& progress, RunOutcome& outcome, QString& warning);
    void commitOutputs(const Task& task, RunOutcome& outcome);
    static void discardOutputs(Task& task);
    void finishIfDone();
};

bool TFFEncoder::Impl::probeInput(const QString& fileName, const TInputOptions& options,
                                  ffargs::TaskInput& in) {
    // On failure, in may be left partly filled; AddTask then drops the whole task, and AddInput
    // drops the input.
    error.clear();
    if (fileName.isEmpty())
        return fail(QStringLiteral("No input file name given"));
    in.path = absolutePath(fileName);
    in.options = options;
    if (in.options.fileName.isEmpty())
        in.options.fileName = fileName;

    QString probed = in.path;
    if (options.isPattern && !options.sequenceStandIn.isEmpty()) {
        probed = absolutePath(options.sequenceStandIn);
    } else if (options.isPattern) {
        probed = firstOfSequence(in.path, in.options);
        if (probed.isEmpty())
            return false;
    }
    // A FIFO or a device would block the probe (and ffmpeg) for good.
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes. A missing file gives, for
    // example, the strerror text, then ": clip.mp4".
    if (::stat(QFile::encodeName(probed).constData(), &st) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + fileName);
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("Not a regular file: ") + fileName);
    // The probe reads the input the way ffmpeg will be told to: with the
    // caller's -f when there is one; ffmpeg is then given the demuxer found.
    const QString format = ffargs::optionValue(ffargs::splitOptions(options.options), QStringLiteral("-f"));
    if (!prober.openSource(probed, format))
        return fail(prober.lastError());
    if (!demuxers::isAllowed(prober.fileInfo().formatName)) {
        // The prober is closed before returning, on this path as on success, so that it is never
        // left open.
        prober.closeSource();
        return fail(QStringLiteral("Not a media file the program reads: ") + fileName);
    }

    ffargs::InputFacts& f = in.facts;
    f = prober.facts();
    f.duration = f.anyDuration();
    if (options.isPattern)
        f.duration = -1; // the probe saw one picture of the sequence
    prober.closeSource();
    return true;
}

QString TFFEncoder::Impl::firstOfSequence(const QString& pattern, const TInputOptions& options) {
    bool ok = false;
    // optionValue returns the last -start_number. A value that is missing or not a number falls
    // back to 0.
    int first = ffargs::optionValue(ffargs::splitOptions(options.options), QStringLiteral("-start_number"))
                    .toInt(&ok);
    if (!ok)
        first = 0;
    const QByteArray encoded = QFile::encodeName(pattern);
    QByteArray name(4096, '\0');
    // Example: -start_number 10 with "img%03d.png" tries img010.png to img014.png and returns the
    // first that exists. av_get_frame_filename fails on a pattern without a number placeholder it
    // accepts.
    for (int n = first; n < first + SequenceStartRange; ++n) {
        if (av_get_frame_filename(name.data(), static_cast<int>(name.size()), encoded.constData(), n) < 0) {
            fail(QStringLiteral("Not an image sequence pattern: ") + options.fileName);
            return {};
        }
        const QString candidate = QFile::decodeName(name.constData());
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    fail(QStringLiteral("No file of the image sequence exists: ") + options.fileName);
    return {};
}

void TFFEncoder::Impl::startQueued() {
    // Does nothing before StartTask or after stopTasks. It is called from StartTask and again
    // after each task ends, which keeps up to maxRunning tasks busy.
    if (!working || stopping)
        return;
    // Scans from index 0 each time, so queued tasks start in queue order.
    for (int i = 0; i < static_cast<int>(tasks.size()) && running() < maxRunning; ++i)
        if (tasks[i].state == State::Queued)
            startOne(i);
}

void TFFEncoder::Impl::startOne(int index) {
    Task& task = tasks[index];
    // Marked Running before any check, so a task that fails here still counts toward maxRunning
    // until its queued end arrives.
    task.state = State::Running;
    task.temporary.assign(task.outputs.size(), QString());
    // A copy of the outputs that ffmpeg is told to write. Single-file outputs get temporary names
    // here, while task.outputs keeps the real names for the later rename and for messages.
    std::vector<ffargs::TaskOutput> written = task.outputs;
    QStringList args;
    QString problem;
    if (ffmpegProgram().isEmpty())
        problem = QStringLiteral("ffmpeg is not loaded");
    else if (task.outputs.empty())
        problem = QStringLiteral("The task has no output file");
    // Stops at the first problem. Pattern outputs keep an empty temporary entry and are written in
    // place.
    for (size_t k = 0; k < written.size() && problem.isEmpty(); ++k) {
        if (written[k].options.isPattern)
            continue;
        // ffmpeg itself refuses to replace a file without -y.
        if (!outcheck::replacesExisting(written[k]) && QFileInfo::exists(written[k].path)) {
            problem = QStringLiteral("File '%1' already exists").arg(written[k].path);
            break;
        }
        task.temporary[k] = freshTemporaryName(written[k].path);
        written[k].path = task.temporary[k];
    }
    if (problem.isEmpty())
        ffargs::buildArguments(task.inputs, written, args, problem);
    // Index capture stays valid because tasks cannot be removed or cleared while working. The
    // failed outcome, being unfinished, makes taskEnded remove any temporaries already named.
    if (!problem.isEmpty()) {
        // Reported from the event loop like every other end of a task.
        QMetaObject::invokeMethod(
            q,
            [this, index, problem] {
                taskEnded(index, RunOutcome{false, true, problem});
            },
            Qt::QueuedConnection);
        return;
    }
    // Computed from the real outputs' options; the temporary names do not affect it.
    task.totalTime = ffargs::expectedDuration(task.inputs, task.outputs);

    FfmpegRun::Setup setup;
    setup.program = ffmpegProgram();
    setup.arguments = args;
    // Every output name, temporary ones included, plus every input goes into fileNames; only
    // single-file outputs go into outputFiles.
    for (const ffargs::TaskOutput& out : written) {
        setup.fileNames << out.path;
        if (!out.options.isPattern)
            setup.outputFiles << out.path;
    }
    for (const ffargs::TaskInput& in : task.inputs)
        setup.fileNames << in.path;
    setup.niceness = nicenessOf(q->ThreadPriority);
    setup.graceMs = q->stopGraceMs;
    task.run = new FfmpegRun(setup, q);
    // Queued, so that no frame of the run is on the stack while our events
    // run the program's handlers: one of them may stop the tasks and wait,
    // and the run may end and be deleted meanwhile.
    QObject::connect(
        task.run, &FfmpegRun::progressed, q, [this, index] { reportProgress(index); }, Qt::QueuedConnection);
    QObject::connect(
        task.run, &FfmpegRun::ended, q,
        [this, index](const RunOutcome& outcome) { taskEnded(index, outcome); }, Qt::QueuedConnection);
    task.run->start();
}

void TFFEncoder::Impl::reportProgress(int index) {
    // A progress event still queued after taskEnded cleared run, or after the task vector shrank,
    // is dropped here.
    if (index >= static_cast<int>(tasks.size()) || !tasks[index].run)
        return;
    const Task& task = tasks[index];
    // info lives in this stack frame, so the pointer given to OnProgress points at it only while
    // the emit runs.
    TProgressInfo info = task.run->progress();
    info.taskIndex = index;
    info.totalTime = task.totalTime;
    emit q->OnProgress(q, &info);
}

void TFFEncoder::Impl::taskEnded(int index, const RunOutcome& ended) {
    // Only a Running task is handled, so a second or late end for the same index does nothing.
    if (index >= static_cast<int>(tasks.size()) || tasks[index].state != State::Running)
        return;
    Task& task = tasks[index];
    task.state = State::Ended;
    TProgressInfo progress;
    TTerminateInfo info;
    if (task.run) {
        // Progress, log tail and command line are copied before the run is released; checkWritten
        // and the report need them.
        progress = task.run->progress();
        info.logTail = task.run->logTail();
        info.program = task.run->setup().program;
        info.arguments = task.run->setup().arguments;
        task.run->deleteLater();
        task.run = nullptr;
    }
    RunOutcome outcome = ended;
    QString warning;
    // checkWritten may turn a finished outcome into a failure, and commitOutputs then runs only if
    // it is still finished. If a rename fails, the outcome becomes unfinished, so discardOutputs
    // below removes the temporaries that were not yet renamed.
    if (outcome.finished)
        checkWritten(task, progress, outcome, warning);
    if (outcome.finished)
        commitOutputs(task, outcome);
    if (outcome.failed) {
        // The user knows the output by its own name, not the temporary one.
        for (size_t k = 0; k < task.temporary.size(); ++k)
            if (!task.temporary[k].isEmpty())
                outcome.errorText.replace(task.temporary[k], task.outputs[k].path)
                    .replace(QFileInfo(task.temporary[k]).fileName(),
                             QFileInfo(task.outputs[k].path).fileName());
        outcome.errorText = failureText(task.inputs, task.outputs, outcome.errorText);
    }
    if (!outcome.finished)
        discardOutputs(task);
    // Runs before OnTerminate, so the next queued task is already running when handlers see this
    // end.
    startQueued();
    info.taskIndex = index;
    info.finished = outcome.finished;
    info.failed = outcome.failed;
    info.errorText = outcome.errorText;
    info.warningText = warning;
    // A handler may destroy the encoder; without this check, finishIfDone would use the freed
    // Impl.
    const QPointer<TFFEncoder> alive(q);
    emit q->OnTerminate(q, info);
    if (alive)
        finishIfDone();
}

void TFFEncoder::Impl::checkWritten(const Task& task, const TProgressInfo& progress, RunOutcome& outcome,
                                    QString& warning) {
    // The first Empty verdict turns the outcome into a failure and stops the loop. A Short verdict
    // only sets the warning, so with several short outputs the last one's warning is kept. Every
    // output is judged against the same progress time and frame count.
    for (const ffargs::TaskOutput& out : task.outputs) {
        if (out.options.isPattern)
            continue; // image sequences are judged as they always were
        outcheck::Written w;
        w.expected = outcheck::checkedLength(task.inputs, out);
        w.length = progress.currentTime;
        w.frames = progress.frameNumber;
        w.video = outcheck::outputHasVideo(task.inputs, out, out.muxerHoldsVideo);
        w.timed = outcheck::outputIsTimed(out, out.muxerHasTimestamps);
        const QString name = QFileInfo(out.path).fileName();
        switch (outcheck::judgeWritten(w)) {
        case outcheck::Verdict::Empty:
            outcome = RunOutcome{false, true, outcheck::emptyError(name, w)};
            return;
        case outcheck::Verdict::Short:
            warning = outcheck::shortWarning(name, w);
            break;
        case outcheck::Verdict::Whole:
            break;
        }
    }
}

// Existence is checked again at commit, because a file of that name may have appeared while ffmpeg
// ran. POSIX rename replaces an existing target. On the first failure the loop returns, and
// outputs already renamed keep their names.
void TFFEncoder::Impl::commitOutputs(const Task& task, RunOutcome& outcome) {
    for (size_t k = 0; k < task.temporary.size(); ++k) {
        const QString& temp = task.temporary[k];
        if (temp.isEmpty())
            continue;
        const ffargs::TaskOutput& out = task.outputs[k];
        QString problem;
        if (!outcheck::replacesExisting(out) && QFileInfo::exists(out.path))
            problem = QStringLiteral("File '%1' already exists").arg(out.path);
        else if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(out.path).constData()) !=
                 0)
            problem = QStringLiteral("Cannot give the output its name %1: %2")
                          .arg(out.path, QString::fromLocal8Bit(std::strerror(errno)));
        if (!problem.isEmpty()) {
            outcome = RunOutcome{false, true, problem};
            return; // the rest is removed with the outputs not yet renamed
        }
    }
}

// Static, so the destructor can call it. Clearing the entries makes a second call remove nothing.
void TFFEncoder::Impl::discardOutputs(Task& task) {
    for (QString& temp : task.temporary) {
        if (!temp.isEmpty())
            QFile::remove(temp);
        temp.clear();
    }
}

void TFFEncoder::Impl::finishIfDone() {
    // Waits while any task runs, and while queued tasks remain unless stopping. The flags are
    // reset before the final report, so a handler may call StartTask again.
    if (!working || running() > 0 || (!stopping && anyQueued()))
        return;
    working = false;
    stopping = false;
    TTerminateInfo info;
    info.taskIndex = -1;
    info.finished = true;
    emit q->OnTerminate(q, info);
}

TFFEncoder::TFFEncoder(QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this)) {}

TFFEncoder::~TFFEncoder() {
    // The receivers of our events may already be half destroyed.
    blockSignals(true);
    d->stopping = true;
    std::vector<FfmpegRun*> runs;
    for (Impl::Task& task : d->tasks)
        if (task.run) {
            // Disconnected first, so a run's ended signal queues no taskEnded for an Impl that is
            // about to be freed.
            task.run->disconnect();
            task.run->stop();
            runs.push_back(task.run);
            task.run = nullptr;
        }
    for (FfmpegRun* run : runs)
        delete run; // waits for the end within the grace period, then kills
    // Tasks still Running never reach taskEnded, so their temporaries are removed here.
    for (Impl::Task& task : d->tasks)
        if (task.state == Impl::State::Running)
            Impl::discardOutputs(task);
}

bool TFFEncoder::librariesLoaded() {
    return !ffmpegProgram().isEmpty();
}

QString TFFEncoder::ffmpegPath() {
    return ffmpegProgram();
}

bool TFFEncoder::loadLibraries(const QString& folder) {
    d->error.clear();
    if (folder.isEmpty())
        return d->fail(QStringLiteral("No folder given for ffmpeg"));
    // Example: folder "/opt/ff" gives "/opt/ff/ffmpeg".
    const QString program = absolutePath(QDir(folder).filePath(QStringLiteral("ffmpeg")));
    const QFileInfo fi(program);
    if (!fi.exists())
        return d->fail(QStringLiteral("There is no ffmpeg in ") + folder);
    if (!fi.isFile() || !fi.isExecutable())
        return d->fail(QStringLiteral("Not an executable program: ") + program);
    // The same program is not run again.
    if (program == ffmpegProgram())
        return true;
    QProcess probe;
    probe.setStandardInputFile(QProcess::nullDevice());
    // stdin comes from the null device, so the probe cannot wait on the terminal. It has 15
    // seconds and must exit normally with code 0.
    probe.start(program, {QStringLiteral("-hide_banner"), QStringLiteral("-version")});
    if (!probe.waitForFinished(15000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        probe.kill();
        return d->fail(QStringLiteral("Cannot run %1: %2")
                           .arg(program, probe.error() == QProcess::UnknownError
                                             ? QString::fromLocal8Bit(probe.readAllStandardError()).trimmed()
                                             : probe.errorString()));
    }
    // Process-wide: every encoder now runs this program.
    ffmpegProgram() = program;
    return true;
}

int TFFEncoder::taskCount() const {
    return static_cast<int>(d->tasks.size());
}

void TFFEncoder::ClearTasks() {
    if (d->working)
        throw EEngineError("Cannot ClearTasks while working.");
    d->tasks.clear();
}

int TFFEncoder::AddTask(const QString& fileName, const TInputOptions& options) {
    Impl::Task task;
    task.inputs.emplace_back();
    // The probe runs before the task is stored, so a failed probe adds nothing and returns -1.
    if (!d->probeInput(fileName, options, task.inputs.back()))
        return -1;
    d->tasks.push_back(std::move(task));
    // The index is the task's position; RemoveTask moves every later task down by one.
    return taskCount() - 1;
}

int TFFEncoder::AddInput(int taskIndex, const QString& fileName, const TInputOptions& options) {
    if (!d->validTask(taskIndex))
        return -1;
    ffargs::TaskInput in;
    // The task is changed only after the probe succeeds.
    if (!d->probeInput(fileName, options, in))
        return -1;
    std::vector<ffargs::TaskInput>& inputs = d->tasks[taskIndex].inputs;
    inputs.push_back(std::move(in));
    return static_cast<int>(inputs.size()) - 1;
}

// Appends one more output each time it is called. The output is kept only if the whole task still
// builds arguments with it.
int TFFEncoder::SetOutput(int taskIndex, const QString& fileName, const TOutputOptions& options) {
    d->error.clear();
    if (!d->validTask(taskIndex))
        return -1;
    if (fileName.isEmpty())
        return d->failIndex(QStringLiteral("No output file name given"));
    ffargs::TaskOutput out;
    out.path = absolutePath(fileName);
    out.options = options;
    if (out.options.fileName.isEmpty())
        out.options.fileName = fileName;

    // The muxer ffmpeg will choose: the one named by -f, else the one the
    // name's extension calls for.
    const QString forced = ffargs::optionValue(ffargs::splitOptions(options.options), QStringLiteral("-f"));
    const AVOutputFormat* format = nullptr;
    if (!forced.isEmpty()) {
        // With -f, the muxer is looked up by its short name; without it, by the file name's
        // extension.
        format = av_guess_format(forced.toUtf8().constData(), nullptr, nullptr);
        if (!format)
            return d->failIndex(QStringLiteral("Unknown output format: ") + forced);
    } else {
        format = av_guess_format(nullptr, QFile::encodeName(out.path).constData(), nullptr);
        if (!format)
            return d->failIndex(QStringLiteral("No output format matches the file name: ") + fileName);
    }
    out.muxer = QString::fromUtf8(format->name);
    // The muxer holds video when its default video codec is not NONE, and it has timestamps unless
    // it sets AVFMT_NOTIMESTAMPS; checkWritten relies on both.
    out.muxerHoldsVideo = format->video_codec != AV_CODEC_ID_NONE;
    out.muxerHasTimestamps = !(format->flags & AVFMT_NOTIMESTAMPS);

    Impl::Task& task = d->tasks[taskIndex];
    task.outputs.push_back(out);
    QStringList args;
    QString problem;
    // A trial build: a join output whose inputs differ in kinds of streams fails here and is
    // removed again, leaving the task as it was.
    if (!ffargs::buildArguments(task.inputs, task.outputs, args, problem)) {
        task.outputs.pop_back();
        return d->failIndex(problem);
    }
    return static_cast<int>(task.outputs.size()) - 1;
}

void TFFEncoder::RemoveTask(int taskIndex) {
    if (d->working)
        throw EEngineError("Cannot RemoveTask while working.");
    if (taskIndex >= 0 && taskIndex < taskCount())
        d->tasks.erase(d->tasks.begin() + taskIndex);
}

void TFFEncoder::StartTask(int maxRunning) {
    // Zero or a negative value runs one task at a time.
    d->maxRunning = std::max(1, maxRunning);
    d->working = true;
    d->stopping = false;
    if (d->anyQueued()) {
        d->startQueued();
        return;
    }
    // Nothing to run: the final report still comes, from the event loop.
    QMetaObject::invokeMethod(
        this, [this] { d->finishIfDone(); }, Qt::QueuedConnection);
}

void TFFEncoder::stopTasks(bool wait) {
    if (!d->working)
        return;
    d->stopping = true;
    const QPointer<TFFEncoder> alive(this);
    // Tasks that never started end here, as stopped.
    for (int i = 0; i < taskCount(); ++i) {
        // Each queued task becomes Ended and gets a report carrying only its index. The alive
        // check stops at once if a handler destroyed the encoder.
        if (d->tasks[i].state != Impl::State::Queued)
            continue;
        d->tasks[i].state = Impl::State::Ended;
        TTerminateInfo info;
        info.taskIndex = i;
        emit OnTerminate(this, info);
        if (!alive)
            return;
    }
    for (Impl::Task& task : d->tasks)
        if (task.run)
            task.run->stop();
    if (d->running() == 0) {
        // With nothing running, the final report is emitted here, before stopTasks returns.
        d->finishIfDone();
        return;
    }
    if (!wait)
        return;
    // Reports keep arriving while we wait; the final one ends the wait.
    QEventLoop loop;
    // The loop also ends if the encoder is destroyed while waiting. User input is excluded, so the
    // interface takes no clicks during the wait.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(this, &TFFEncoder::OnTerminate, &loop, [&loop](QObject*, const TTerminateInfo& info) {
        if (info.taskIndex < 0)
            loop.quit();
    });
    if (d->working)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool TFFEncoder::isWorking() const {
    return d->working;
}

QString TFFEncoder::lastError() const {
    return d->error;
}

TFFDecoder& TFFEncoder::decoder() {
    return d->decoder;
}

QStringList TFFEncoder::taskOutputs(int taskIndex) const {
    QStringList names;
    if (taskIndex < 0 || taskIndex >= taskCount())
        return names;
    for (const ffargs::TaskOutput& out : d->tasks[taskIndex].outputs)
        names << out.path;
    return names;
}

QStringList TFFEncoder::taskArguments(int taskIndex) const {
    if (taskIndex < 0 || taskIndex >= taskCount())
        return {};
    const Impl::Task& task = d->tasks[taskIndex];
    QStringList args;
    QString problem;
    // Built with the real output names, not the temporary ones startOne passes; empty when the
    // task cannot build arguments.
    if (!ffargs::buildArguments(task.inputs, task.outputs, args, problem))
        return {};
    return args;
}
