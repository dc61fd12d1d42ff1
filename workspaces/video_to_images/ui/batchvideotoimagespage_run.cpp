// The batch extraction run: the start checks, one video queued per turn of
// timer_vclbb, the encoder's reports, the composite pass per video, and
// after the last video the padding pass and the end message. Every step is
// a timer handler inside the progress dialog, which stays shown for the
// whole run; a failure that stops the run shows its message and closes it.

#include "common/folders.h"
#include "common/ui/jobrunner.h"
#include "common/ui/progressdialog.h"
#include "common/uiservices.h"
#include "engine/decoder.h"
#include "engine/encoder.h"
#include "media/videoprobe.h"
#include "workspaces/video_to_images/batchextractlist.h"
#include "workspaces/video_to_images/compositepass.h"
#include "workspaces/video_to_images/ui/batchvideotoimagespage.h"
#include "workspaces/video_to_images/ui/extractrunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// Runs the batch extraction as a phase machine driven by timers and encoder reports. "Extract
// Images" checks the settings, asks for a folder and starts timer_vclbb. Each tick opens, probes
// and names one video, builds its job and hands its tasks to FFVCLbb, Express tasks one per turn
// of the event loop. The encoder's final report leads to the composite pass or the next video.
// After the last video, the optional padding pass renames files in short slices before the end
// message. phase_ makes stale reports and timer ticks do nothing, and stopRun is the common exit.
const QString kError = QStringLiteral("Error");
const QString kProcessError = QStringLiteral("Process Error! Please try again!");
const QString kTmpError =
    QStringLiteral("Can not create tmp folder. Please be sure the installation folder is NOT read only!");
// The longest a padding step renames before window events are handled again.
constexpr qint64 kPadStepMs = 16;

} // namespace

// The timers and queueTimer_ must already exist here, since connect needs their objects.
void BatchVideoToImagesPage::connectRun() {
    connect(timer_vclbb, &QTimer::timeout, this, &BatchVideoToImagesPage::timer_vclbbTimer);
    connect(queueTimer_, &QTimer::timeout, this, &BatchVideoToImagesPage::queueStep);
    connect(timer_ffvclbb_composite, &QTimer::timeout, this,
            &BatchVideoToImagesPage::timer_ffvclbb_compositeTimer);
    connect(timer_ffvclbb_padzero, &QTimer::timeout, this,
            &BatchVideoToImagesPage::timer_ffvclbb_padzeroTimer);
    connect(timer_padzero2, &QTimer::timeout, this, &BatchVideoToImagesPage::timer_padzero2Timer);
    connect(timer_ffvclbb_end, &QTimer::timeout, this, &BatchVideoToImagesPage::timer_ffvclbb_endTimer);
    connect(&FFVCLbb, &TFFEncoder::OnProgress, this, &BatchVideoToImagesPage::FFVCLbbProgress);
    connect(&FFVCLbb, &TFFEncoder::OnTerminate, this, &BatchVideoToImagesPage::FFVCLbbTerminate);
    // Cancel stops this encoder's tasks; while Express tasks are queued it
    // just closes the dialog.
    jobs().registerTag(QString::fromLatin1(batchExtractJobTag), &FFVCLbb);
}

void BatchVideoToImagesPage::btn_extract2Click() {
    // A click while files are still being added is deferred and replayed once the list is idle, so
    // the checks see the final list.
    if (list_->adding()) {
        list_->whenIdle([this] { btn_extract2Click(); });
        return;
    }
    const BatchExtractSettings s = settings();
    if (!startChecksPass(s))
        return;
    // A cancelled folder dialog ends the click before any run state changes; the chosen folder is
    // kept in shared().batchOutputFolder.
    if (!browseForFolder(QStringLiteral("Select an output folder for output files"), QString(),
                         shared().batchOutputFolder))
        return;

    batchIndex = 0;
    padTargets.clear();
    // With padding on, each listed video gets one empty target, filled in by queueVideo as it is
    // named. A video that never runs keeps an empty folder, and the pass skips it.
    if (s.padZero)
        padTargets = QList<PadTarget>(list_->count());
    runNames_ = std::make_unique<BatchRunNames>();
    phase_ = Phase::Queuing;
    // The first video is queued on this timer's tick, not here, after the dialog has been shown.
    timer_vclbb->start();
    const bool express = s.mode == ExtractMode::Express;
    JobState& state = jobs().state();
    // The tag decides what Cancel does. Express runs carry the queue tag while their tasks are
    // handed over, and startVideo switches it.
    state.activeJob = QString::fromLatin1(express ? batchExtractQueueJobTag : batchExtractJobTag);
    state.cancelRequested = false;
    jobs().showDialogModal(QString::fromLatin1(express ? batchPreparingCaption : batchProcessingCaption));
}

// Each failing check shows its own message and returns false. The preview calls this too, so the
// same messages appear there.
bool BatchVideoToImagesPage::startChecksPass(const BatchExtractSettings& s) {
    if (list_->count() == 0) {
        ui().message(QStringLiteral("Please add video files!"), QString(), MsgIcon::Error);
        return false;
    }
    if (batchExpressAboveLimit(s)) {
        ui().message(QStringLiteral("The Express Total Frames can not be more than 100"), kError,
                     MsgIcon::Error);
        return false;
    }
    // The tmp folder is made only for tiled runs; mkpath also returns true when it already exists.
    if (s.tile && !QDir().mkpath(tmpFolder())) {
        ui().message(kTmpError, kError, MsgIcon::Error);
        return false;
    }
    if (s.naming == ImageNaming::AsString && s.nameString.trimmed().isEmpty()) {
        ui().message(QStringLiteral("Please set the image name string"), kError, MsgIcon::Error);
        return false;
    }
    return true;
}

void BatchVideoToImagesPage::timer_vclbbTimer() {
    timer_vclbb->stop();
    if (jobs().state().cancelRequested) {
        // Cancel came before anything of this video was queued.
        stopRun();
        return;
    }
    try {
        // Tasks left from the previous video are cleared before this one's are queued.
        if (FFVCLbb.taskCount() > 0)
            FFVCLbb.ClearTasks();
        queueVideo();
    } catch (...) {
        ui().message(kProcessError, kError, MsgIcon::Error);
        stopRun();
    }
}

bool BatchVideoToImagesPage::openVideo(TFFDecoder& decoder, const QString& path, QString& message,
                                       QString& caption) {
    // Only a missing file sets a caption; the other failures carry just their message.
    caption.clear();
    if (!QFileInfo::exists(path)) {
        message = "Can not find out the source video file:" + path;
        caption = kError;
        return false;
    }
    if (!decoder.openSource(path)) {
        message = "File load error: " + decoder.lastError();
        return false;
    }
    if (decoder.videoStreamIndex() < 0) {
        message = "***No video stream " + decoder.lastError();
        return false;
    }
    return true;
}

BatchVideo BatchVideoToImagesPage::probedVideo(TFFDecoder& decoder, const QString& path) {
    BatchVideo video;
    video.path = path;
    video.duration = decoder.fileInfo().duration;
    video.frameCount = estimateFrames(decoder);
    video.facts = decoder.facts();
    return video;
}

bool BatchVideoToImagesPage::openForRun(const QString& path) {
    QString message;
    QString caption;
    if (openVideo(FFVCLbb.decoder(), path, message, caption))
        return true;
    ui().message(message, caption, MsgIcon::Error);
    return false;
}

void BatchVideoToImagesPage::queueVideo() {
    const QString path = list_->path(batchIndex);
    if (!openForRun(path)) {
        stopRun();
        return;
    }
    if (list_->selectedRow() != batchIndex) {
        // The row shows which video runs; its probe leaves the fields alone.
        shared().selectingForJob = true;
        const bool selected = list_->selectRow(batchIndex);
        shared().selectingForJob = false;
        if (!selected) {
            stopRun();
            return;
        }
    }
    const BatchVideo video = probedVideo(FFVCLbb.decoder(), path);

    // The settings are read again from the controls for each video, not kept from the click.
    runSettings_ = settings();
    const BatchVideoNames names = runNames_->take(runSettings_, path);
    if (!QDir().mkpath(names.folder)) {
        ui().message(QStringLiteral("Create separate output folder error!"), QString(), MsgIcon::Error);
        stopRun();
        return;
    }
    const ExtractSettings single = batchExtractSettings(runSettings_, video);
    if (const std::optional<QString> problem = gridSizeProblem(single, video.facts, batchTextRules)) {
        ui().message(*problem, kError, MsgIcon::Error);
        stopRun();
        return;
    }
    // Only composing videos get a fresh working folder. For the others framesFolder_ is empty,
    // because removeFrames clears it after each composite pass or stop.
    if (composesFrames(single)) {
        framesFolder_ = createRunFramesFolder(tmpFolder());
        if (framesFolder_.isEmpty()) {
            ui().message(kTmpError, kError, MsgIcon::Error);
            stopRun();
            return;
        }
    }
    job_ = buildBatchExtractJob(runSettings_, video, names, framesFolder_);
    // The bound check covers a list grown after padTargets was sized at the click.
    if (runSettings_.padZero && batchIndex < padTargets.size())
        padTargets[batchIndex] = PadTarget{names.folder, names.base};
    queued_ = 0;
    queueStep();
}

// Hands job_'s tasks to the encoder from queued_ onward. Non-Express tasks are all queued in one
// call by recursion. Express tasks go one per queueTimer_ tick, with the bar updated in between.
// When all are queued, startVideo starts the encoder.
void BatchVideoToImagesPage::queueStep() {
    if (phase_ != Phase::Queuing)
        return;
    const bool express = runSettings_.mode == ExtractMode::Express;
    if (express && queued_ > 0 && jobs().state().cancelRequested) {
        // Cancel closed the dialog: nothing of this video starts.
        stopRun();
        return;
    }
    if (queued_ >= job_.tasks.size()) {
        startVideo();
        return;
    }
    if (!queueExtractTask(FFVCLbb, job_.tasks.at(queued_))) {
        ui().message(kProcessError, kError, MsgIcon::Error);
        stopRun();
        return;
    }
    ++queued_;
    if (!express) {
        queueStep();
        return;
    }
    if (Tbatchaudioc* dialog = jobs().dialog())
        dialog->progresstotal->setValue(
            batchQueueProgress(queued_, int(job_.tasks.size()), batchIndex, list_->count()));
    // The next task comes at the next turn of the event loop: the bar
    // repaints and Cancel can be pressed meanwhile.
    queueTimer_->start();
}

// phase_ turns to Running before StartTask, so the encoder's first reports are already accepted.
// taskPercent then gets one zero per queued task, indexed by the reports' taskIndex.
void BatchVideoToImagesPage::startVideo() {
    FFVCLbb.ThreadPriority = TFFEncoder::TThreadPriority::Normal;
    phase_ = Phase::Running;
    FFVCLbb.StartTask(3);
    JobState& state = jobs().state();
    state.taskPercent = QVector<int>(FFVCLbb.taskCount(), 0);
    if (runSettings_.mode == ExtractMode::Express) {
        // Once the tasks run, the processing tag makes Cancel stop the encoder's tasks instead of
        // only closing the dialog.
        state.activeJob = QString::fromLatin1(batchExtractJobTag);
        if (Tbatchaudioc* dialog = jobs().dialog())
            dialog->Label1->setText(QString::fromLatin1(batchProcessingCaption));
    }
}

// Reports outside Running, or with a task index outside taskPercent, are dropped.
void BatchVideoToImagesPage::FFVCLbbProgress(QObject*, PProgressInfo info) {
    JobState& state = jobs().state();
    if (phase_ != Phase::Running || !info || info->taskIndex < 0 ||
        info->taskIndex >= state.taskPercent.size())
        return;
    const int n = FFVCLbb.taskCount();
    const int rows = list_->count();
    int position = 0;
    // In Express runs an entry turns from 0 to 1 at its task's first report, and the bar follows
    // the count of ones: with four tasks and reports from tasks 0 and 2, started is 2. Otherwise
    // each entry holds its task's percentage and the bar follows their sum.
    if (runSettings_.mode == ExtractMode::Express) {
        if (state.taskPercent[info->taskIndex] == 0)
            state.taskPercent[info->taskIndex] = 1;
        const int started = int(std::count(state.taskPercent.cbegin(), state.taskPercent.cend(), 1));
        position = batchExpressRunProgress(started, n, job_.composite, batchIndex, rows);
    } else {
        state.taskPercent[info->taskIndex] = taskPercentOf(info->currentTime, info->totalTime);
        qint64 sum = 0;
        for (int p : state.taskPercent)
            sum += p;
        position = batchRangeRunProgress(sum, n, job_.composite, batchIndex, rows);
    }
    if (Tbatchaudioc* dialog = jobs().dialog())
        dialog->progresstotal->setValue(position);
}

void BatchVideoToImagesPage::FFVCLbbTerminate(QObject*, const TTerminateInfo& info) {
    if (phase_ != Phase::Running)
        return;
    // A failed task is only reported; the encoder's other tasks go on.
    if (info.failed) {
        // The other tasks go on; the run continues with the next video.
        reportFailedTask(info);
        return;
    }
    // Reports with a task index of 0 or above, and unfinished ones, are ignored. Only a finished
    // report with a negative index moves the run on.
    if (info.taskIndex >= 0 || !info.finished)
        return;
    if (job_.composite) {
        // A cancel during encoding skips this video's grid pass and ends the run.
        if (jobs().state().cancelRequested) {
            stopRun();
            return;
        }
        phase_ = Phase::Composing;
        timer_ffvclbb_composite->start();
        return;
    }
    continueRun();
}

void BatchVideoToImagesPage::timer_ffvclbb_compositeTimer() {
    timer_ffvclbb_composite->stop();
    if (phase_ != Phase::Composing)
        return;
    // The pass is built on the first tick from the job's names, the grid's columns and lines and
    // the expected frame count. compositeFrame_ counts its steps for the bar.
    if (!composite_) {
        composite_ = std::make_unique<CompositePass>(job_.names, runSettings_.columns, runSettings_.lines,
                                                     job_.expectedFrames);
        compositeFrame_ = 0;
    }
    // One frame per tick, and the grid image when it completes one.
    if (!composite_->done()) {
        composite_->step();
        ++compositeFrame_;
        if (Tbatchaudioc* dialog = jobs().dialog())
            dialog->progresstotal->setValue(
                batchCompositeProgress(compositeFrame_, job_.expectedFrames, batchIndex, list_->count()));
    }
    // Cancel is checked after each step, so at most one more frame is composed once it is pressed.
    if (jobs().state().cancelRequested) {
        stopRun();
        return;
    }
    if (!composite_->done()) {
        timer_ffvclbb_composite->start();
        return;
    }
    composite_.reset();
    // This video's single frames go now, so that none of them can stand in
    // for a frame a later video did not write.
    removeFrames();
    continueRun();
}

// batchIndex >= rows - 1 marks the last video; with one row, that is right after video 0.
void BatchVideoToImagesPage::continueRun() {
    const int rows = list_->count();
    const bool cancelled = jobs().state().cancelRequested;
    if (batchIndex >= rows - 1) {
        phase_ = Phase::Idle;
        jobs().closeDialog();
        // A cancel at the last video closes the dialog without padding or the end message.
        // Otherwise the padding timer reopens the dialog for its own pass.
        if (!cancelled)
            (runSettings_.padZero ? timer_ffvclbb_padzero : timer_ffvclbb_end)->start();
        return;
    }
    if (cancelled) {
        stopRun();
        return;
    }
    // The tag and caption for the next video follow the controls' current mode, read afresh here.
    const bool express = settings().mode == ExtractMode::Express;
    jobs().state().activeJob = QString::fromLatin1(express ? batchExtractQueueJobTag : batchExtractJobTag);
    if (Tbatchaudioc* dialog = jobs().dialog())
        dialog->Label1->setText(
            QString::fromLatin1(express ? batchPreparingCaption : batchProcessingCaption));
    ++batchIndex;
    phase_ = Phase::Queuing;
    timer_vclbb->start();
}

// Can be called in any phase: with no composite, no frames folder or no dialog, each step simply
// has nothing to do.
void BatchVideoToImagesPage::stopRun() {
    queueTimer_->stop();
    composite_.reset();
    removeFrames();
    phase_ = Phase::Idle;
    jobs().closeDialog();
}

// Deletes the working folder with all its frames and clears the path, so a second call does
// nothing.
void BatchVideoToImagesPage::removeFrames() {
    if (framesFolder_.isEmpty())
        return;
    QDir(framesFolder_).removeRecursively();
    framesFolder_.clear();
}

// --- Padding and end -------------------------------------------------------

void BatchVideoToImagesPage::timer_ffvclbb_padzeroTimer() {
    timer_ffvclbb_padzero->stop();
    // The pass's cursor is reset to the first target, its first file and no plan yet.
    padTarget_ = 0;
    padFile_ = 0;
    padPlanned_ = false;
    padPlan_.clear();
    phase_ = Phase::Padding;
    // The timer is started before exec, so its ticks run inside the dialog's own event loop.
    timer_padzero2->start();
    Tbatchaudioc* dialog = jobs().dialog();
    if (!dialog)
        return;
    dialog->progresstotal->setValue(0);
    dialog->Label1->setText(QStringLiteral("Pad zero to file name......"));
    // The pass cannot be cancelled.
    dialog->Button1->setEnabled(false);
    // exec returns once the pass, which closes the dialog at its end, has finished.
    dialog->exec();
}

void BatchVideoToImagesPage::timer_padzero2Timer() {
    timer_padzero2->stop();
    if (phase_ != Phase::Padding)
        return;
    // Each tick works for up to kPadStepMs before giving window events a turn, renaming one file
    // per loop iteration.
    QElapsedTimer elapsed;
    elapsed.start();
    const int targets = int(padTargets.size());
    while (elapsed.elapsed() < kPadStepMs) {
        if (padTarget_ >= targets) {
            phase_ = Phase::Idle;
            jobs().closeDialog();
            timer_ffvclbb_end->start();
            return;
        }
        const PadTarget& target = padTargets.at(padTarget_);
        if (!padPlanned_) {
            padPlanned_ = true;
            padFile_ = 0;
            padPlan_.clear();
            // A target whose folder is empty belongs to a video that never ran, so its plan stays
            // empty and it is passed over at once.
            if (!target.folder.isEmpty()) {
                // The plan is built from the files in the target's folder at the moment its turn
                // comes, not earlier.
                const QStringList names = batchPadNames(padZeroCandidates(target.folder), target, padTargets,
                                                        runSettings_.imageFormat);
                padPlan_ = planPadZero(names, target.base, runSettings_.imageFormat);
            }
        }
        if (padFile_ < padPlan_.size()) {
            const PadRename& r = padPlan_.at(padFile_);
            // A plan entry with an empty destination leaves its file as it is.
            if (!r.to.isEmpty())
                renameNoReplace(target.folder, r.from, r.to); // a failed rename is skipped
            ++padFile_;
            if (Tbatchaudioc* dialog = jobs().dialog())
                dialog->progresstotal->setValue(
                    batchPadProgress(padFile_, int(padPlan_.size()), padTarget_, targets));
        }
        // A finished plan, including an empty one, moves the cursor to the next target, for which
        // a new plan is made.
        if (padFile_ >= padPlan_.size()) {
            ++padTarget_;
            padPlanned_ = false;
        }
    }
    // The unfinished pass resumes on the next tick.
    timer_padzero2->start();
}

void BatchVideoToImagesPage::timer_ffvclbb_endTimer() {
    timer_ffvclbb_end->stop();
    // The end report is given the output folder chosen at the click.
    reportJobEnd(QStringLiteral("Process is finished!"), {shared().batchOutputFolder});
}
