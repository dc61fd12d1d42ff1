// The merge's steps: the first engine stage (mix mode), the extraction of a
// sound the mixer cannot read, the mix in the audio editor, and the final
// engine stage. Each step starts only on the complete result of the one
// before it; a missing or failed result ends the merge with a message.
#include "common/folders.h"
#include "common/ui/jobrunner.h"
#include "common/ui/processingdialog.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "workspaces/merge/mergestart.h"
#include "workspaces/merge/ui/extractnewaudio.h"
#include "workspaces/merge/ui/mergepage.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QTimer>

namespace {

const QString kError = QStringLiteral("Error");

bool isFile(const QString& path) {
    return QFileInfo(path).isFile();
}

} // namespace

void MergePage::createJobs() {
    for (QTimer* timer : {timer_mix_pre, timer_mux, timer_ffmux_end}) {
        timer->setSingleShot(true);
        timer->setInterval(1);
    }
    firstEnd_ = new QTimer(this);
    finalQueue_ = new QTimer(this);

    Job::Setup first;
    first.tag = QString::fromLatin1(mergeFirstStageTag);
    first.encoder = &FFmux1;
    first.catchAll = false;
    first.timerInterval = 1;
    firstJob_ = new Job(jobs(), first, timer_mix_pre, firstEnd_, this);
    firstJob_->caption = [] { return QString::fromLatin1(mergeFirstStageCaption); };
    firstJob_->build = [this](TFFEncoder& e) { return buildFirstStage(e); };
    firstJob_->finished = [this] { firstStageEnded(); };
    // The job reports a failed task itself; the merge must not go on with
    // what such a task left behind.
    connect(&FFmux1, &TFFEncoder::OnTerminate, this, [this](QObject*, const TTerminateInfo& info) {
        if (info.failed)
            firstStageFailed_ = true;
    });

    Job::Setup final;
    final.tag = QString::fromLatin1(mergeFinalStageTag);
    final.encoder = &FFmux2;
    final.catchAll = false;
    final.timerInterval = 1;
    finalJob_ = new Job(jobs(), final, finalQueue_, timer_ffmux_end, this);
    finalJob_->caption = [] { return QString::fromLatin1(mergeFinalStageCaption); };
    finalJob_->build = [this](TFFEncoder& e) { return buildFinalStage(e); };

    connect(timer_mux, &QTimer::timeout, this, &MergePage::timer_muxTimer);
    connect(&AudioEditor2, &TAudioEditor::operationEnded, this, &MergePage::mixEnded);
}

bool MergePage::mergeBusy() const {
    return mixing_ || timer_mix_pre->isActive() || timer_mux->isActive() || finalQueue_->isActive() ||
           timer_ffmux_end->isActive() || FFmux1.isWorking() || FFmux2.isWorking();
}

void MergePage::stopMerge(const QString& text) {
    ui().message(text, kError, MsgIcon::Error);
}

// --- First stage ---------------------------------------------------------

bool MergePage::buildFirstStage(TFFEncoder& encoder) {
    work_ = mergeWorkFiles(workingFolder());
    firstStageFailed_ = false;
    // Older working files must never stand in for this run's.
    QStringList written{work_.videoSound};
    if (preCutVideo)
        written << work_.videoCopy;
    for (const QString& file : written) {
        if (!removeWorkFile(file)) {
            stopMerge("Cannot replace the working file " + file);
            return false;
        }
    }
    return queueFirstStage(encoder, pending_, startTime_, work_);
}

bool MergePage::queueFirstStage(TFFEncoder& encoder, const MergeSettings& s, qint64 startTime,
                                const MergeWorkFiles& work) {
    const MergeTask task = mergeFirstStage(s, startTime, FFmux1.decoder().facts(), work);
    const int index = addTaskOrReport(encoder, task.inputs.first().file, task.inputs.first().options,
                                      QStringLiteral("Add video file error: "), true);
    if (index < 0)
        return false;
    for (const MergeOutput& out : task.outputs) {
        TOutputOptions options;
        options.clear();
        options.options = out.options;
        if (setOutputOrReport(encoder, index, out.file, options) < 0)
            return false;
    }
    return true;
}

void MergePage::firstStageEnded() {
    const bool complete =
        !firstStageFailed_ && isFile(work_.videoSound) && (!preCutVideo || isFile(work_.videoCopy));
    if (!complete) {
        stopMerge(QStringLiteral("The sound of the video could not be read. The merge is stopped."));
        return;
    }
    timer_mux->start();
}

// --- The mix ---------------------------------------------------------------

void MergePage::timer_muxTimer() {
    timer_mux->stop();
    work_ = mergeWorkFiles(workingFolder());
    newSoundLength_ = -1;
    if (pending_.sound == MergeSound::Mix)
        startMix();
    else
        finalJob_->startTimerFired();
}

void MergePage::startMix() {
    if (!isFile(work_.videoSound) || (preCutVideo && !isFile(work_.videoCopy))) {
        stopMerge(QStringLiteral("The sound of the video could not be read. The merge is stopped."));
        return;
    }
    const QString newSound = mergeNewSound(pending_, work_);
    if (mergeNeedsExtraction(pending_.audioFile)) {
        // The dialog removes its file before it converts, and counts only a
        // conversion that ran to its end: a failed or cancelled one leaves
        // nothing this merge could mistake for the audio file.
        if (!extractNewAudio || !removeWorkFile(work_.newAudio)) {
            stopMerge("The audio file could not be converted: " + pending_.audioFile);
            return;
        }
        extractNewAudio->source = pending_.audioFile;
        extractNewAudio->exec();
        if (!extractNewAudio->converted() || !isFile(work_.newAudio)) {
            stopMerge("The audio file could not be converted: " + pending_.audioFile);
            return;
        }
    }

    // Which sound is opened and which mixed in follows the lengths of the
    // new sound and of the video input.
    TFFDecoder& decoder = FFmux2.decoder();
    const qint64 newLength = decoder.openSource(newSound) ? decoder.facts().anyDuration() : -1;
    const QString videoInput = mergeVideoInput(pending_, work_);
    const qint64 videoLength = decoder.openSource(videoInput) ? decoder.facts().duration : -1;
    const MixOrder order = mergeMixOrder(newLength, videoLength, newSound, work_);

    if (!removeWorkFile(work_.mixed)) {
        stopMerge("Cannot replace the working file " + work_.mixed);
        return;
    }
    const bool started = AudioEditor2.openFile(order.base, 0) &&
                         AudioEditor2.mixFile(order.added, 100.0, 100.0) &&
                         AudioEditor2.setFormat(44100, 2, 16) && AudioEditor2.saveFile(work_.mixed, 0, 0);
    if (!started) {
        ui().message(AudioEditor2.lastError(), QString::fromLatin1(kApplicationTitle), MsgIcon::Error);
        return;
    }
    newSoundLength_ = newLength;
    mixCancelled_ = false;
    if (processing) {
        processing->abortRequested = false;
        processing->ProgressBar1->setValue(0);
        connect(&AudioEditor2, &TAudioEditor::blockOperation, processing, &Tprocessing2::blockProgress,
                Qt::UniqueConnection);
    }
    setMixing(true);
}

void MergePage::processingCancelled() {
    if (!mixing_)
        return;
    // Cancel ends the merge: the running save stops and nothing is merged.
    mixCancelled_ = true;
    if (AudioEditor2.isBusy())
        AudioEditor2.abortOperation();
}

void MergePage::mixEnded(TAudioEditor::Outcome outcome, const QString& error) {
    if (!mixing_)
        return;
    setMixing(false);
    if (processing) {
        processing->hide();
        processing->abortRequested = false;
    }
    if (outcome == TAudioEditor::Outcome::Failed) {
        ui().message(error, QString::fromLatin1(kApplicationTitle), MsgIcon::Error);
        return;
    }
    if (outcome == TAudioEditor::Outcome::Aborted || mixCancelled_)
        return;
    // Queued from the event loop, so the editor's report returns first.
    finalJob_->start();
}

void MergePage::setMixing(bool mixing) {
    mixing_ = mixing;
    // The processing dialog is not modal: the page waits while it mixes.
    setEnabled(!mixing);
}

// --- Final stage -----------------------------------------------------------

bool MergePage::buildFinalStage(TFFEncoder& encoder) {
    const QString soundInput = mergeSoundInput(pending_, work_);
    const QString videoInput = mergeVideoInput(pending_, work_);
    if (pending_.sound == MergeSound::Mix && (!isFile(soundInput) || !isFile(videoInput))) {
        stopMerge(QStringLiteral("The mixed sound is missing. The merge is stopped."));
        return false;
    }
    return queueFinalStage(encoder, pending_, startTime_, work_, newSoundLength_);
}

bool MergePage::queueFinalStage(TFFEncoder& encoder, const MergeSettings& s, qint64 startTime,
                                const MergeWorkFiles& work, qint64 newSoundLength) {
    const QString soundInput = mergeSoundInput(s, work);
    const QString videoInput = mergeVideoInput(s, work);
    TFFDecoder& decoder = encoder.decoder();
    MergeProbes probes;
    if (decoder.openSource(soundInput))
        probes.sound = decoder.facts();
    if (decoder.openSource(videoInput))
        probes.video = decoder.facts(); // the decoder stays open on the video input
    probes.newSoundLength = newSoundLength;

    const MergeTask task = mergeFinalStage(s, startTime, probes, work);
    const int index = addTaskOrReport(encoder, task.inputs[0].file, task.inputs[0].options,
                                      QStringLiteral("Add video file error: "), true);
    if (index < 0)
        return false;
    TInputOptions sound;
    sound.clear();
    sound.options = task.inputs[1].options;
    if (encoder.AddInput(index, task.inputs[1].file, sound) < 0) {
        ui().message("Add audio file error: " + encoder.lastError(), kError, MsgIcon::Error);
        return false;
    }
    TOutputOptions out;
    out.clear();
    out.options = task.outputs.first().options;
    return setOutputOrReport(encoder, index, task.outputs.first().file, out) >= 0;
}
