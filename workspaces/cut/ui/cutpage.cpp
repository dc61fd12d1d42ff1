/*
 * Loads a video into FFcut's decoder, reads every control into a CutSettings record, and starts
 * the cut as a Job whose build step queues the task. A click on Cut reads settings(), runs
 * checkCutStart, asks for the output name, stores the record in pending_ and starts the job. The
 * job later calls runCut, which queues from pending_ rather than rereading the widgets.
 * commandPreview runs the same checks and queueing on a scratch encoder with a placeholder output
 * name. cutDuration, set by each load, is shared by the checks, the preview, the crop dialog and
 * the queued task.
 */
#include "workspaces/cut/ui/cutpage.h"

#include "common/outputname.h"
#include "common/ui/commandpreview.h"
#include "common/ui/draghints.h"
#include "common/ui/jobrunner.h"
#include "common/ui/numberfield.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "media/ui/cropframe.h"
#include "media/ui/rangeselection.h"
#include "media/ui/videoloading.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/outputoptionspanel.h"
#include "options/ui/transformdialog.h"
#include "workspaces/cut/cutjob.h"
#include "workspaces/cut/cutrun.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

CutPage::CutPage(const PageContext& context, QWidget* parent)
    : WorkspacePage(context, parent), FFcut(encoder()) {
    setObjectName(QStringLiteral("CutPage"));
    // The three steps run in this order because layout and connections use the member pointers
    // that createControls fills.
    createControls();
    layOutControls();
    connectControls();
    acceptDropsOn(DropTarget::TabSheet1, this);
    rememberPart(outputPanel);

    // The job is built after the controls because it takes timer_cut and timer_ffcut_end, which
    // createControls creates.
    Job::Setup setup;
    setup.tag = QString::fromLatin1(cutJobTag);
    setup.encoder = &FFcut;
    setup.catchAll = true;
    job_ = new Job(jobs(), setup, timer_cut, timer_ffcut_end, this);
    // The caption is asked for when the job needs it and reads pending_, so it follows the output
    // kind of the cut being started.
    job_->caption = [this] { return cutDialogCaption(pending_.outputKind); };
    job_->build = [this](TFFEncoder& e) { return runCut(e); };
}

CutPage::~CutPage() = default;

const QImage& CutPage::cutPreview() const {
    return range->preview();
}

// Either pointer may be null; settings() and startCut test Tsetcrop_cut before use.
void CutPage::attachDialogs(TransformDialog* effects, CropAreaDialog* setcrop) {
    Teffects_cut = effects;
    Tsetcrop_cut = setcrop;
    outputPanel->setTransformDialog(effects);
}

void CutPage::attachForms(const FormLookup& forms) {
    // qobject_cast gives null when a form is missing or of another type, which leaves that dialog
    // unattached.
    attachDialogs(qobject_cast<TransformDialog*>(forms(QStringLiteral("Teffects_cut"))),
                  qobject_cast<CropAreaDialog*>(forms(QStringLiteral("Tsetcrop_cut"))));
}

void CutPage::registerHints(DragHints& hints) {
    // The hints show only while the source label does not name an existing file.
    const auto noVideo = [this] { return !QFileInfo(label_fromvideo_cut->text()).isFile(); };
    hints.registerTrigger(Image_start_cut, HintKind::Video, noVideo, {260, 170});
    hints.registerTrigger(image_end_cut, HintKind::Video, noVideo, {680, 170});
}

QList<QWidget*> CutPage::dragAreas() const {
    return {GroupBox4, split_group, GroupBox5, outputPanel, panel_audio, panel_video};
}

void CutPage::connectControls() {
    connect(Button5, &QPushButton::clicked, this, &CutPage::Button5Click);
    connect(Button7, &QPushButton::clicked, this, &CutPage::startCut);
    connect(bt_setcrop_cut, &QPushButton::clicked, this, &CutPage::setCropArea);
}

// --- Loading -------------------------------------------------------------

void CutPage::Button5Click() {
    const QString path = askVideoFile();
    if (!path.isEmpty())
        loadCutVideo(path);
}

void CutPage::loadCutVideo(const QString& path) {
    // On a refused file loadVideoOrShow gives no value and the page is left as it was.
    const std::optional<LoadedVideo> video = loadVideoOrShow(FFcut.decoder(), path);
    if (!video)
        return;
    // Without sound, To Audio is disabled and a checked To Audio moves to To Video, so the chosen
    // kind is one the source can give.
    if (!video->hasAudio()) {
        toaudio_cut->setEnabled(false);
        if (toaudio_cut->isChecked())
            tovideo_cut->setChecked(true);
    } else {
        toaudio_cut->setEnabled(true);
    }
    cutDuration = video->duration;
    cutFrameCount = video->frameCount;
    label_fromvideo_cut->setText(video->path);
    label_fromvideo_cut->setToolTip(video->path);
    outputPanel->setSourceSize(video->width, video->height);
    range->resetForLoad(video->duration, video->frameCount);
}

// The drop counts as taken even when the load refuses the file; loadCutVideo shows the refusal.
bool CutPage::takeDroppedFile(DropTarget, const QString& path) {
    loadCutVideo(path);
    return true;
}

// --- Settings controls ---------------------------------------------------

void CutPage::Button8Click() {
    outputPanel->transformClick();
}

// --- Settings record -----------------------------------------------------

CutSettings CutPage::settings() const {
    CutSettings s;
    s.sourcePath = label_fromvideo_cut->text();
    s.begin = split_begin_cut->value();
    s.beginMax = split_begin_cut->maximum();
    s.end = split_end_cut->value();
    s.endMax = split_end_cut->maximum();
    const OutputChoices out = outputPanel->settings();
    s.outputKind = out.kind;
    s.volume = out.volume;
    s.tempo = out.tempo;
    s.frameSize = out.frameSize;
    s.customWidth = out.customWidth;
    s.customHeight = out.customHeight;
    s.proportion = out.proportion;
    s.pad = out.pad;
    // Without a crop dialog the crop stays at its all-zero default.
    if (Tsetcrop_cut)
        s.crop = {Tsetcrop_cut->x1(), Tsetcrop_cut->y1(), Tsetcrop_cut->x2(), Tsetcrop_cut->y2()};
    s.transform = outputPanel->transformFlags();
    s.motion = out.motion;
    return s;
}

// --- The cut -------------------------------------------------------------

void CutPage::startCut() {
    CutSettings s = settings();
    // The crop check is given whether the crop dialog has an area; no dialog counts as none.
    if (!checkCutStart(s, FFcut.decoder().videoStreamCount(), cutDuration,
                       Tsetcrop_cut && Tsetcrop_cut->hasCropArea()))
        return;

    const SaveFilter filter = cutSaveFilter(s.sourcePath, s.outputKind, s.begin == 0);
    SaveFileRequest request;
    request.filter = filter.filter;
    request.defaultExt = filter.defaultExt;
    request.fileName = QString();
    request.filterIndex = 0;
    const QString output = ui().saveFile(request);
    if (output.isEmpty())
        return;
    // The output must not be the source under any name (a link, "..", a
    // doubled slash): ffmpeg would overwrite the file while reading it.
    if (!checkOutputName(output, {s.sourcePath}))
        return;

    s.outputPath = output;
    lastOutput_ = output;
    // pending_ must be set before start: the job's caption and build step read it.
    pending_ = s;
    job_->start();
}

QStringList CutPage::commandPreview(QString* note) {
    CutSettings s = settings();
    if (!checkCutStart(s, FFcut.decoder().videoStreamCount(), cutDuration,
                       Tsetcrop_cut && Tsetcrop_cut->hasCropArea()))
        return {};
    const SaveFilter filter = cutSaveFilter(s.sourcePath, s.outputKind, s.begin == 0);
    // The placeholder goes in the folder of the last chosen output, else the source's folder.
    const QString folder = QFileInfo(lastOutput_.isEmpty() ? s.sourcePath : lastOutput_).absolutePath();
    s.outputPath = placeholderOutput(folder, filter.defaultExt);
    if (note)
        *note = placeholderNote(QStringLiteral("output name"), QStringLiteral("Cut")) + QLatin1Char(' ') +
                QString::fromLatin1(kTemporaryOutputNote);
    const qint64 duration = cutDuration;
    return previewCommands([&](TFFEncoder& scratch) {
        // The scratch encoder's decoder describes the same source.
        return scratch.decoder().openSource(s.sourcePath) && queueCut(scratch, s, duration);
    });
}

bool CutPage::runCut(TFFEncoder& encoder) {
    return queueCut(encoder, pending_, cutDuration);
}

void CutPage::setCropArea() {
    // True only when both sliders sit at their outer ends.
    const bool wholeRange = split_begin_cut->value() == split_begin_cut->minimum() &&
                            split_end_cut->value() == split_end_cut->maximum();
    openCropArea(Tsetcrop_cut, FFcut.decoder(), wholeRange, cutDuration, QStringLiteral("test_cut.bmp"));
}

bool CutPage::openPrimary() {
    // Refused while a job runs; otherwise true even if the file dialog is cancelled.
    if (jobRunning())
        return false;
    Button5Click();
    return true;
}
