#include "workspaces/cut/ui/cutpage.h"

#include "common/outputname.h"
#include "common/ui/drops.h"
#include "common/ui/jobrunner.h"
#include "common/ui/numberfield.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "media/ui/rangeselection.h"
#include "media/ui/videoloading.h"
#include "options/sourcefacts_from_decoder.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/transformdialog.h"
#include "workspaces/cut/cutjob.h"

#include <QCheckBox>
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

namespace {

const QString kError = QStringLiteral("Error");

// A percentage as the field holds it once left: a text that is not a number
// counts as the minimum, and the value stays within the range.
int percentOf(const NumberField* field) {
    bool ok = false;
    const qint64 v = field->value(&ok);
    if (!ok)
        return int(field->minimum());
    return int(qBound(field->minimum(), v, field->maximum()));
}

} // namespace

CutPage::CutPage(TFFEncoder& encoder, JobRunner& runner, QWidget* parent) : QWidget(parent), FFcut(encoder) {
    setObjectName(QStringLiteral("CutPage"));
    createControls();
    layOutControls();
    connectControls();
    setAcceptDrops(true);

    Job::Setup setup;
    setup.tag = QString::fromLatin1(cutJobTag);
    setup.encoder = &FFcut;
    setup.catchAll = true;
    job_ = new Job(runner, setup, timer_cut, timer_ffcut_end, this);
    job_->caption = [this] { return cutDialogCaption(pending_.outputKind); };
    job_->build = [this](TFFEncoder& e) { return runCut(e); };
}

CutPage::~CutPage() = default;

const QImage& CutPage::cutPreview() const {
    return range->preview();
}

void CutPage::attachDialogs(TransformDialog* effects, CropAreaDialog* setcrop) {
    Teffects_cut = effects;
    Tsetcrop_cut = setcrop;
}

QList<QWidget*> CutPage::dragAreas() const {
    return {GroupBox4, split_group, GroupBox5, panel_audio, panel_video};
}

void CutPage::connectControls() {
    connect(Button5, &QPushButton::clicked, this, &CutPage::Button5Click);
    connect(Button7, &QPushButton::clicked, this, &CutPage::startCut);
    connect(Button8, &QPushButton::clicked, this, &CutPage::Button8Click);
    connect(bt_setcrop_cut, &QPushButton::clicked, this, &CutPage::setCropArea);

    for (QRadioButton* b : {tovideo_cut, tomutevideo_cut, toaudio_cut})
        connect(b, &QRadioButton::toggled, this, &CutPage::outputKindClick);
    for (QRadioButton* b : {radio_originalframesize_cut, radio_customframesize_cut, radio_crop_cut})
        connect(b, &QRadioButton::toggled, this, &CutPage::frameSizeClick);
    // "Change To" enables its field, "Original" disables it.
    const auto follow = [this](QRadioButton* change, NumberField* field) {
        field->setEnabled(change->isChecked());
        connect(change, &QRadioButton::toggled, field, &NumberField::setEnabled);
    };
    follow(radio_changevolume_cut, spin_volume_cut);
    follow(radio_changetempo_cut, spin_tempo_cut);
    follow(radio_changemotion_cut, spin_motion_cut);

    proportion_ = std::make_unique<ProportionCoupling>(
        EdCustomWidth_cut, Edcustomheight_cut, cb_proportion_cut, [this] {
            const TVideoStreamInfo v = FFcut.decoder().videoInfo();
            return QSize(v.width, v.height);
        });
    connect(EdCustomWidth_cut, &NumberField::numberChanged, this, &CutPage::EdCustomWidth_cutChange);
    connect(Edcustomheight_cut, &NumberField::numberChanged, this, &CutPage::Edcustomheight_cutChange);
    connect(cb_proportion_cut, &QCheckBox::clicked, this, &CutPage::cb_proportion_cutClick);

    outputKindClick();
    frameSizeClick();
}

// --- Loading -------------------------------------------------------------

void CutPage::Button5Click() {
    const QString path = askVideoFile();
    if (!path.isEmpty())
        loadCutVideo(path);
}

void CutPage::loadCutVideo(const QString& path) {
    const std::optional<LoadedVideo> video = loadVideoOrShow(FFcut.decoder(), path);
    if (!video)
        return;
    if (!video->hasAudio) {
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
    EdCustomWidth_cut->setValue(video->width);
    Edcustomheight_cut->setValue(video->height);
    range->resetForLoad(video->duration, video->frameCount);
}

void CutPage::loadDroppedFiles(const QStringList& paths) {
    for (const QString& path : paths)
        loadCutVideo(path);
}

void CutPage::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CutPage::dropEvent(QDropEvent* event) {
    takeDroppedFiles(event, this, [this](const QStringList& paths) { loadDroppedFiles(paths); });
}

// --- Settings controls ---------------------------------------------------

void CutPage::outputKindClick() {
    panel_audio->setVisible(!tomutevideo_cut->isChecked());
    panel_video->setVisible(!toaudio_cut->isChecked());
}

void CutPage::frameSizeClick() {
    const bool custom = radio_customframesize_cut->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{EdCustomWidth_cut, Edcustomheight_cut,
                                                      cb_proportion_cut, cb_pad_cut})
        w->setEnabled(custom);
    bt_setcrop_cut->setEnabled(radio_crop_cut->isChecked());
}

void CutPage::EdCustomWidth_cutChange(const QString& text) {
    proportion_->widthChanged(text);
}

void CutPage::Edcustomheight_cutChange(const QString& text) {
    proportion_->heightChanged(text);
}

void CutPage::cb_proportion_cutClick(bool checked) {
    proportion_->proportionClicked(checked);
}

void CutPage::Button8Click() {
    if (Teffects_cut)
        Teffects_cut->exec();
}

// --- Settings record -----------------------------------------------------

CutSettings CutPage::settings() const {
    CutSettings s;
    s.sourcePath = label_fromvideo_cut->text();
    s.begin = split_begin_cut->value();
    s.beginMax = split_begin_cut->maximum();
    s.end = split_end_cut->value();
    s.endMax = split_end_cut->maximum();
    s.outputKind = toaudio_cut->isChecked()       ? CutOutputKind::Audio
                   : tomutevideo_cut->isChecked() ? CutOutputKind::MuteVideo
                                                  : CutOutputKind::Video;
    s.volume = {radio_changevolume_cut->isChecked(), percentOf(spin_volume_cut)};
    s.tempo = {radio_changetempo_cut->isChecked(), percentOf(spin_tempo_cut)};
    s.frameSize = radio_crop_cut->isChecked()              ? FrameSizeMode::Crop
                  : radio_customframesize_cut->isChecked() ? FrameSizeMode::Custom
                                                           : FrameSizeMode::Original;
    s.customWidth = EdCustomWidth_cut->text();
    s.customHeight = Edcustomheight_cut->text();
    s.proportion = cb_proportion_cut->isChecked();
    s.pad = cb_pad_cut->isChecked();
    if (Tsetcrop_cut)
        s.crop = {Tsetcrop_cut->x1(), Tsetcrop_cut->y1(), Tsetcrop_cut->x2(), Tsetcrop_cut->y2()};
    if (Teffects_cut)
        s.transform = Teffects_cut->flags();
    s.motion = {radio_changemotion_cut->isChecked(), percentOf(spin_motion_cut)};
    return s;
}

// --- The cut -------------------------------------------------------------

void CutPage::startCut() {
    CutSettings s = settings();
    const QFileInfo source(s.sourcePath);
    if (s.sourcePath.isEmpty() || !source.exists() || source.isDir()) {
        ui().message(QStringLiteral("Please load video file!"), QString(), MsgIcon::Error);
        return;
    }
    if (FFcut.decoder().videoStreamCount() <= 0) {
        ui().message(QStringLiteral("The source video file is NOT loaded!"), kError, MsgIcon::Error);
        return;
    }
    if (const QString problem = cutSourceProblem(s.sourcePath, cutDuration); !problem.isEmpty()) {
        ui().message(problem, kError, MsgIcon::Error);
        return;
    }
    if (s.frameSize == FrameSizeMode::Crop && !(Tsetcrop_cut && Tsetcrop_cut->hasCropArea())) {
        ui().message(QStringLiteral("Please set cropping area!"), kError, MsgIcon::Error);
        return;
    }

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
    pending_ = s;
    job_->start();
}

bool CutPage::runCut(TFFEncoder& encoder) {
    const CutSettings& s = pending_;
    const int task = addTaskOrReport(encoder, s.sourcePath, cutInputOptions(s, cutDuration));
    if (task < 0)
        return false;
    TOutputOptions out;
    out.clear();
    out.options = cutOutputOptions(s, cutDuration, sourceFactsFrom(encoder.decoder()));
    return setOutputOrReport(encoder, task, s.outputPath, out) >= 0;
}

void CutPage::setCropArea() {
    const bool wholeRange = split_begin_cut->value() == split_begin_cut->minimum() &&
                            split_end_cut->value() == split_end_cut->maximum();
    openCropArea(Tsetcrop_cut, FFcut.decoder(), wholeRange, cutDuration, QStringLiteral("test_cut.bmp"));
}
