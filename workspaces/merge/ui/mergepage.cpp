/*
 * Runs the merge page: it loads the video through FFmux1's decoder and takes the audio path as
 * chosen. It reads every control into one MergeSettings record, and checks the record before
 * either a merge or a command preview goes ahead. "Merge" asks for the output, stores the record
 * in pending_ along with the start time, then starts the first-stage timer in mix mode or the
 * final-stage timer in remove mode. The dialogs are attached after construction, and a missing one
 * stays null.
 */
#include "workspaces/merge/ui/mergepage.h"

#include "common/extlists.h"
#include "common/folders.h"
#include "common/ui/commandpreview.h"
#include "common/ui/draghints.h"
#include "common/ui/numberfield.h"
#include "common/ui/processingdialog.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "media/ui/cropframe.h"
#include "media/ui/previewimage.h"
#include "media/ui/rangeslider.h"
#include "media/ui/videoloading.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/outputoptionspanel.h"
#include "options/ui/transformdialog.h"
#include "workspaces/merge/mergestart.h"
#include "workspaces/merge/ui/extractnewaudio.h"
#include "workspaces/merge/ui/startpoint.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The caption shared by the check messages.
const QString kError = QStringLiteral("Error");

// An empty path fails before the file system is consulted.
bool isExistingFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

MergePage::MergePage(const PageContext& context, QWidget* parent)
    : WorkspacePage(context, parent), FFmux1(*context.encoders.value(0)), FFmux2(*context.encoders.value(1)) {
    setObjectName(QStringLiteral("MergePage"));
    // The controls must exist before they are laid out, connected, handed to the jobs or made a
    // drop target.
    createControls();
    layOutControls();
    connectControls();
    createJobs();
    acceptDropsOn(DropTarget::TabSheet3, this);
    rememberPart(outputPanel);
}

MergePage::~MergePage() = default;

const QImage& MergePage::mergePreview() const {
    return startPoint->preview();
}

void MergePage::attachDialogs(TransformDialog* effects, CropAreaDialog* setcrop,
                              Tprocessing2* processingDialog, Textractnewaudio* extract) {
    Teffects_mux = effects;
    Tsetcrop_mux = setcrop;
    outputPanel->setTransformDialog(effects);
    extractNewAudio = extract;
    // Disconnects the previously attached processing dialog, so its Cancel no longer reaches this
    // page and a re-attach does not add a second connection.
    if (processing)
        disconnect(processing, nullptr, this, nullptr);
    processing = processingDialog;
    if (processing) {
        // The processing dialog asks this page's audio editor whether it is busy and sends its
        // abort through the editor.
        processing->editorBusy = [this] { return AudioEditor2.isBusy(); };
        processing->abortOperation = [this] { AudioEditor2.abortOperation(); };
        connect(processing->Button1, &QPushButton::clicked, this, &MergePage::processingCancelled);
    }
}

void MergePage::attachForms(const FormLookup& forms) {
    // Looks up each dialog by object name; qobject_cast gives null for one that is missing or of
    // the wrong type, and attachDialogs takes null as absent.
    attachDialogs(qobject_cast<TransformDialog*>(forms(QStringLiteral("Teffects_mux"))),
                  qobject_cast<CropAreaDialog*>(forms(QStringLiteral("Tsetcrop_mux"))),
                  qobject_cast<Tprocessing2*>(forms(QStringLiteral("Tprocessing2"))),
                  qobject_cast<Textractnewaudio*>(forms(QStringLiteral("Textractnewaudio"))));
}

void MergePage::registerHints(DragHints& hints) {
    // Checked each time the trigger is evaluated: the hint shows while the label names no existing
    // file.
    const auto noVideo = [this] { return !QFileInfo(label_fromvideo_mux->text()).isFile(); };
    hints.registerTrigger(Image_start_mux, HintKind::Video, noVideo, {550, 160});
}

QList<QWidget*> MergePage::dragAreas() const {
    return {GroupBox_source_mux, GroupBox_start_mux, GroupBox_sound_mux, GroupBox_duration_mux,
            GroupBox_output_mux, outputPanel,        panel_audio_mux,    panel_video_mux};
}

void MergePage::connectControls() {
    connect(Button12, &QPushButton::clicked, this, &MergePage::Button12Click);
    connect(Button13, &QPushButton::clicked, this, &MergePage::Button13Click);
    connect(Button14, &QPushButton::clicked, this, &MergePage::startMerge);
    connect(bt_setcrop_mux, &QPushButton::clicked, this, &MergePage::setCropArea);
}

// --- Loading -------------------------------------------------------------

void MergePage::Button12Click() {
    // An empty path means the chooser was cancelled.
    const QString path = askVideoFile();
    if (!path.isEmpty())
        loadMergeVideo(path);
}

void MergePage::Button13Click() {
    OpenFileRequest request;
    // The filter string has the form "description|extensions".
    request.filter = QStringLiteral("Audio Files|") + audioInputExts;
    request.fileName = QString();
    const QStringList files = ui().openFiles(request);
    if (files.isEmpty())
        return;
    // Taken as chosen: "Merge" checks that it exists, the stages read it.
    label_fromaudio_mux->setText(files.first());
    label_fromaudio_mux->setToolTip(files.first());
}

void MergePage::loadMergeVideo(const QString& path) {
    // On failure the loader has already shown why, and the page keeps its earlier state.
    const std::optional<LoadedVideo> video = loadVideoOrShow(FFmux1.decoder(), path);
    if (!video)
        return;
    if (!video->hasAudio()) {
        // Nothing to mix: the video's sound can only be dropped.
        radio_remove_mux->setChecked(true);
        radio_mix_mux->setEnabled(false);
    } else {
        // Re-enabled for a video that has sound, since an earlier load may have disabled it; the
        // choice already checked stays checked.
        radio_mix_mux->setEnabled(true);
    }
    // The merge start time and the crop dialog later read this duration.
    mergeDuration = video->duration;
    mergeFrameCount = video->frameCount;
    label_fromvideo_mux->setText(video->path);
    label_fromvideo_mux->setToolTip(video->path);
    outputPanel->setSourceSize(video->width, video->height);
    startPoint->resetForLoad(video->duration, video->frameCount);
}

bool MergePage::takeDroppedFile(DropTarget, const QString& path) {
    // While the audio editor mixes, a drop is refused, so the running merge's video stays loaded;
    // false tells the caller the file was not taken.
    if (mixing_)
        return false;
    loadMergeVideo(path);
    return true;
}

// --- Settings controls ---------------------------------------------------

void MergePage::Button17Click() {
    outputPanel->transformClick();
}

void MergePage::setCropArea() {
    openCropArea(Tsetcrop_mux, FFmux1.decoder(), split_begin_mux->value() == 0, mergeDuration,
                 QStringLiteral("test_mux.bmp"));
}

// --- Settings record -----------------------------------------------------

MergeSettings MergePage::settings() const {
    MergeSettings s;
    // Both paths are taken from the labels' text, exactly as displayed.
    s.videoFile = label_fromvideo_mux->text();
    s.audioFile = label_fromaudio_mux->text();
    s.startPoint = split_begin_mux->value();
    s.startMaximum = split_begin_mux->maximum();
    s.sound = radio_mix_mux->isChecked() ? MergeSound::Mix : MergeSound::Remove;
    s.durationAs = radio_durationasaudio_mux->isChecked() ? MergeDurationAs::Audio : MergeDurationAs::Video;
    const OutputChoices out = outputPanel->settings();
    s.volume = out.volume;
    s.tempo = out.tempo;
    // Maps each of the three panel modes to its merge counterpart; any other value leaves the
    // record's default in place.
    switch (out.frameSize) {
    case FrameSizeMode::Original:
        s.frameSize = MergeFrameSize::Original;
        break;
    case FrameSizeMode::Custom:
        s.frameSize = MergeFrameSize::Custom;
        break;
    case FrameSizeMode::Crop:
        s.frameSize = MergeFrameSize::Crop;
        break;
    }
    s.customWidth = frameSideValue(out.customWidth);
    s.customHeight = frameSideValue(out.customHeight);
    s.proportion = out.proportion;
    s.pad = out.pad;
    // Without the crop dialog the record keeps its default crop.
    if (Tsetcrop_mux)
        s.crop = {Tsetcrop_mux->x1(), Tsetcrop_mux->y1(), Tsetcrop_mux->x2(), Tsetcrop_mux->y2()};
    s.transform = outputPanel->transformFlags();
    s.motion = out.motion;
    return s;
}

// --- "Merge" -------------------------------------------------------------

bool MergePage::mergeChecksPass(const MergeSettings& s) const {
    // The checks run in order (video, audio, then crop area), and the first one to fail shows its
    // message and stops.
    if (!isExistingFile(s.videoFile)) {
        ui().message(QStringLiteral("Please load a video file!"), kError, MsgIcon::Warning);
        return false;
    }
    if (!isExistingFile(s.audioFile)) {
        ui().message(QStringLiteral("Please load an audio file!"), kError, MsgIcon::Warning);
        return false;
    }
    // Crop mode needs the crop dialog to be attached and an area to be set in it.
    if (s.frameSize == MergeFrameSize::Crop && !(Tsetcrop_mux && Tsetcrop_mux->hasCropArea())) {
        ui().message(QStringLiteral("Please set cropping area!"), kError, MsgIcon::Error);
        return false;
    }
    return true;
}

QStringList MergePage::commandPreview(QString* note) {
    // No preview is built while a merge is mixing or still has a step queued or running.
    if (mixing_ || mergeBusy()) {
        if (note)
            *note = QStringLiteral("A merge is running.");
        return {};
    }
    MergeSettings s = settings();
    if (!mergeChecksPass(s))
        return {};
    const SaveFilter filter = mergeSaveFilter(s.videoFile, s.startPoint == 0);
    // A placeholder name in the video's folder, using the filter's default extension, stands in
    // for the output the save dialog would ask for.
    s.outputFile = placeholderOutput(QFileInfo(s.videoFile).absolutePath(), filter.defaultExt);
    const qint64 startTime = mergeStartTime(s, mergeDuration);
    const MergeWorkFiles work = mergeWorkFiles(workingFolder());
    QStringList notes{placeholderNote(QStringLiteral("output name"), QStringLiteral("Merge"))};
    if (s.sound == MergeSound::Mix)
        notes << QStringLiteral(
            "This is the first stage, which takes the sound of the video. The program "
            "then mixes it with the audio file itself, and the last ffmpeg command, which "
            "joins the video and the mixed sound, is decided once the mix has been made.");
    notes << QString::fromLatin1(kTemporaryOutputNote);
    if (note)
        *note = notes.join(QLatin1Char(' '));
    // Only one stage is queued: the first stage in mix mode, because the final command depends on
    // the mix; in remove mode the final stage is queued with a sound length of -1.
    return previewCommands([&](TFFEncoder& scratch) {
        if (s.sound == MergeSound::Mix)
            return queueFirstStage(scratch, s, startTime, work);
        return queueFinalStage(scratch, s, startTime, work, -1);
    });
}

void MergePage::startMerge() {
    // Ignored while a mix is running, so a second merge cannot start on top of it.
    if (mixing_)
        return;
    MergeSettings s = settings();
    if (!mergeChecksPass(s))
        return;

    const SaveFilter filter = mergeSaveFilter(s.videoFile, s.startPoint == 0);
    SaveFileRequest request;
    request.filter = filter.filter;
    request.defaultExt = filter.defaultExt;
    request.fileName = QString();
    request.filterIndex = 0;
    const QString output = ui().saveFile(request);
    if (output.isEmpty())
        return;
    // Neither input may be written over, under any spelling or link; an
    // existing file is confirmed.
    if (!checkMergeOutput(output, s.videoFile, s.audioFile))
        return;

    s.outputFile = output;
    preCutVideo = mergePreCutsVideo(s);
    // The stages work from this copy, so edits to the controls made after "Merge" do not change
    // the running merge.
    pending_ = s;
    startTime_ = mergeStartTime(s, mergeDuration);
    // Mix mode starts with the first stage; remove mode goes straight to the final stage.
    if (s.sound == MergeSound::Mix)
        timer_mix_pre->start();
    else
        timer_mux->start();
}

bool MergePage::openPrimary() {
    // Refused while a job is running; otherwise it acts as "Load Video File ...".
    if (jobRunning())
        return false;
    Button12Click();
    return true;
}
