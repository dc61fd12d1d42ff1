/*
 * Provides the video-to-images page, where the user loads a video, picks a range, an extraction
 * mode, a frame size, tiling and naming, and starts extraction. The constructor creates, lays out
 * and connects the controls, syncs their enabled states, then creates an ExtractRunner whose
 * callback calls settings() when timer_vcl fires. settings() gathers the controls into an
 * ExtractSettings, and extractChecksPass validates it. btn_extractClick asks for an output folder,
 * makes a frames folder when grids are composed, and hands the run to the runner. commandPreview
 * builds the same job and queues it on a scratch encoder through queueExtractTask, so the preview
 * and the run share one path.
 */
#include "workspaces/video_to_images/ui/videotoimagespage.h"

#include "common/folders.h"
#include "common/ui/commandpreview.h"
#include "common/ui/draghints.h"
#include "common/ui/numberfield.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "media/ui/cropframe.h"
#include "media/ui/rangeselection.h"
#include "media/ui/videoloading.h"
#include "media/videoprobe.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/outputoptionspanel.h"
#include "options/ui/transformdialog.h"
#include "workspaces/video_to_images/extractjob.h"
#include "workspaces/video_to_images/ui/extractrunner.h"
#include "workspaces/video_to_images/ui/spinfield.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

const QString kError = QStringLiteral("Error");
// The working file the crop dialog loads its frame from.
const QString kCropFrameFile = QStringLiteral("test_v2i.bmp");
const QString kTmpFolderError =
    QStringLiteral("Can not create tmp folder. Please be sure the installation folder is NOT read only!");

// A spin field's value as it reads once left: within its range, the minimum
// for a text that is no number.
int spinValue(const NumberField* field) {
    // For example, with a range of 1–100, the text "250" reads as 100, and a text that is no
    // number reads as 1.
    bool ok = false;
    const qint64 v = field->value(&ok);
    return int(qBound(field->minimum(), ok ? v : field->minimum(), field->maximum()));
}

// Returns the same pointer, so a widget can be created and named in one expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

VideoToImagesPage::VideoToImagesPage(const PageContext& context, QWidget* parent)
    : WorkspacePage(context, parent), FFVCL(encoder()) {
    // Controls are created before they are laid out and connected, since both steps use their
    // pointers. The update calls then run once so the enabled states match the initial checks
    // before any toggle fires.
    setObjectName(QStringLiteral("VideoToImagesPage"));
    createControls();
    layOutControls();
    connectControls();
    updateModeFields();
    updateTileFields();
    updateNamingFields();
    acceptDropsOn(DropTarget::TabSheet6, this);
    rememberPart(sizePanel);
    rememberControls({cb_imageformats, radio_asvideoname, radio_asstring, ck_maxlength, chk_padzero});

    // The runner is parented to the page. Its timers are copied into page members, so the page's
    // timer names refer to the runner's timers.
    extractRun = new ExtractRunner(
        jobs(), FFVCL, [this] { return settings(); }, this);
    timer_vcl = extractRun->timer_vcl;
    timer_ffvcl_composite = extractRun->timer_ffvcl_composite;
    timer_ffvcl_padzero = extractRun->timer_ffvcl_padzero;
    timer_padzero = extractRun->timer_padzero;
    timer_ffvcl_end = extractRun->timer_ffvcl_end;
}

VideoToImagesPage::~VideoToImagesPage() = default;

const QImage& VideoToImagesPage::extractPreview() const {
    return range->preview();
}

void VideoToImagesPage::attachDialogs(TransformDialog* effects, CropAreaDialog* setcrop) {
    // Either dialog may be null. settings() then leaves the crop at its default.
    Teffects = effects;
    Tsetcrop_v2i = setcrop;
    sizePanel->setTransformDialog(effects);
}

void VideoToImagesPage::attachForms(const FormLookup& forms) {
    attachDialogs(qobject_cast<TransformDialog*>(forms(QStringLiteral("Teffects"))),
                  qobject_cast<CropAreaDialog*>(forms(QStringLiteral("Tsetcrop_v2i"))));
}

void VideoToImagesPage::registerHints(DragHints& hints) {
    // "Drag Video File Here!" over the previews while no file is loaded.
    const auto noVideo = [this] { return !QFileInfo(label_fromvideo->text()).isFile(); };
    hints.registerTrigger(Image_start, HintKind::Video, noVideo, {260, 180});
    hints.registerTrigger(image_end, HintKind::Video, noVideo, {680, 180});
}

QList<QWidget*> VideoToImagesPage::dragAreas() const {
    return {sourceGroup, rangeGroup, framesGroup, sizeGroup, sizePanel, sizePanel->picturePanel, outputGroup};
}

// --- Controls ------------------------------------------------------------

void VideoToImagesPage::createControls() {
    sourceGroup = named(new QGroupBox(QStringLiteral("Source Video"), this), "group_source_v2i");
    label_fromvideo = named(new QLabel(sourceGroup), "label_fromvideo");
    label_fromvideo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path must not widen the window: the label takes the room it gets.
    label_fromvideo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label_fromvideo->setMinimumWidth(100);
    bt_load = named(new QPushButton(QStringLiteral("Load Video File ..."), sourceGroup), "bt_load");

    rangeGroup = named(new QGroupBox(QStringLiteral("Range"), this), "group_range_v2i");
    range = new RangeSelection(FFVCL.decoder(), RangeSelectionNames::extract(), rangeGroup);
    // Copies the pointers of the range widget's children into the page's members.
    const ExtractRangeControls c(*range);
    split_begin = c.split_begin;
    split_end = c.split_end;
    split_position_back = c.split_position_back;
    split_position_front = c.split_position_front;
    Label_begintime = c.Label_begintime;
    label_beginframe = c.label_beginframe;
    label_totaltime = c.label_totaltime;
    label_totalframe = c.label_totalframe;
    Label_endtime = c.Label_endtime;
    label_endframe = c.label_endframe;
    SpinButton1 = c.SpinButton1;
    SpinButton2 = c.SpinButton2;
    Image_start = c.Image_start;
    image_end = c.image_end;

    framesGroup = named(new QGroupBox(QStringLiteral("Frames to Extract"), this), "group_frames_v2i");
    cb_framerate = named(new QComboBox(framesGroup), "cb_framerate");
    cb_framerate->setMinimumWidth(64);

    sizeGroup = named(new QGroupBox(QStringLiteral("Frame Size"), this), "group_size_v2i");
    OutputPanelNames names;
    names.picturePanel = "panel_size_v2i";
    names.originalSize = "radio_original_v2i";
    names.customSize = "radio_custom_v2i";
    names.cropSize = "radio_crop_v2i";
    names.width = "EdCustomWidth_v2i";
    names.height = "Edcustomheight_v2i";
    names.proportion = "cb_proportion_v2i";
    names.pad = "cb_pad_v2i";
    names.cropButton = "bt_setcrop_v2i";
    names.transformButton = "Button3";
    names.transformText = "Image Transform";
    // The callback reads the decoder's facts on every call, so it follows whichever video is
    // loaded.
    sizePanel = new OutputOptionsPanel(
        names, OutputPanelLayout::Compact,
        [this] {
            const MediaFacts f = FFVCL.decoder().facts();
            return QSize(f.width, f.height);
        },
        sizeGroup);
    sizePanel->setObjectName(QStringLiteral("outputPanel_v2i"));
    radio_original_v2i = sizePanel->originalSize;
    radio_custom_v2i = sizePanel->customSize;
    radio_crop_v2i = sizePanel->cropSize;
    EdCustomWidth_v2i = sizePanel->width;
    Edcustomheight_v2i = sizePanel->height;
    cb_proportion_v2i = sizePanel->proportion;
    cb_pad_v2i = sizePanel->pad;
    bt_setcrop_v2i = sizePanel->cropButton;
    Button3 = sizePanel->transformButton;

    createFramesControls();
    createOutputControls();
}

void VideoToImagesPage::layOutControls() {
    auto* source = new QHBoxLayout(sourceGroup);
    source->setContentsMargins(8, 4, 8, 6);
    source->addWidget(label_fromvideo, 1);
    source->addWidget(bt_load);

    auto* rangeBox = new QVBoxLayout(rangeGroup);
    rangeBox->setContentsMargins(6, 4, 6, 6);
    rangeBox->addWidget(range);

    layOutFramesGroup();
    layOutOutputGroup();

    auto* size = new QVBoxLayout(sizeGroup);
    size->setContentsMargins(5, 6, 5, 8);
    size->addWidget(sizePanel);
    size->addLayout(layOutTileControls());
    size->addStretch(1);

    // The groups keep their own height; the later groups of the row line up
    // with them at the top.
    lowerRow = new QHBoxLayout;
    lowerRow->setSpacing(4);
    // Fixing the output group at its minimum width leaves all extra width to framesGroup, the only
    // group with stretch.
    outputGroup->setFixedWidth(outputGroup->minimumSizeHint().width());
    lowerRow->addWidget(framesGroup, 1);
    lowerRow->addWidget(sizeGroup);
    lowerRow->addWidget(outputGroup);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 4, 6, 6);
    page->setSpacing(4);
    page->addWidget(sourceGroup);
    page->addWidget(rangeGroup);
    page->addLayout(lowerRow, 1);
}

void VideoToImagesPage::connectControls() {
    connect(bt_load, &QPushButton::clicked, this, &VideoToImagesPage::bt_loadClick);
    connect(bt_setcrop_v2i, &QPushButton::clicked, this, &VideoToImagesPage::bt_setcrop_v2iClick);
    connect(btn_extract, &QPushButton::clicked, this, &VideoToImagesPage::btn_extractClick);
    // A toggle fires for both the button that turns off and the one that turns on, so the fields
    // are updated twice per click.
    for (QRadioButton* r : {radio_allframes, radio_everyseconds, radio_fps, radio_everyframes, radio_total,
                            radio_scene, radio_express})
        connect(r, &QRadioButton::toggled, this, &VideoToImagesPage::updateModeFields);
    connect(ck_tile, &QCheckBox::toggled, this, &VideoToImagesPage::updateTileFields);
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{radio_asvideoname, radio_asstring, ck_maxlength})
        connect(b, &QAbstractButton::toggled, this, &VideoToImagesPage::updateNamingFields);
}

void VideoToImagesPage::updateModeFields() {
    // "All Frames" has no field; at start none is enabled.
    edit_everyseconds->setEnabled(radio_everyseconds->isChecked());
    cb_framerate->setEnabled(radio_fps->isChecked());
    edit_everyframes->setEnabled(radio_everyframes->isChecked());
    edit_imageamount->setEnabled(radio_total->isChecked());
    sceneSpin_->setEnabled(radio_scene->isChecked());
    edit_express->setEnabled(radio_express->isChecked());
}

void VideoToImagesPage::updateTileFields() {
    linesSpin_->setEnabled(ck_tile->isChecked());
    columnsSpin_->setEnabled(ck_tile->isChecked());
}

void VideoToImagesPage::updateNamingFields() {
    const bool asVideo = radio_asvideoname->isChecked();
    ck_maxlength->setEnabled(asVideo);
    // The length field is enabled only when naming by video name and the length limit is checked.
    maxLengthSpin_->setEnabled(asVideo && ck_maxlength->isChecked());
    edit_namestring->setEnabled(!asVideo);
}

// --- Loading -------------------------------------------------------------

void VideoToImagesPage::bt_loadClick() {
    const QString path = askVideoFile();
    // An empty path means the user chose no file.
    if (!path.isEmpty())
        loadExtractVideo(path);
}

void VideoToImagesPage::loadExtractVideo(const QString& path) {
    // A load that yields no video leaves the page's state unchanged.
    const std::optional<LoadedVideo> video = loadVideoOrShow(FFVCL.decoder(), path);
    if (!video)
        return;
    extractDuration = video->duration;
    extractFrameCount = video->frameCount;
    label_fromvideo->setText(video->path);
    label_fromvideo->setToolTip(video->path);
    sizePanel->setSourceSize(video->width, video->height);
    // "1" up to the rate rounded half to even, the last one chosen. A rate
    // whose denominator is 0 has no such number: the list stays empty.
    cb_framerate->clear();
    cb_framerate->addItems(frameRateChoices(video->frameRateNum, video->frameRateDen));
    // With an empty list, count() - 1 is -1, so nothing is selected. For a rate of 25/1, the items
    // are "1" to "25" and "25" is selected.
    cb_framerate->setCurrentIndex(cb_framerate->count() - 1);
    // Empties the preview bitmap, blacks both previews, resets the sliders.
    range->resetForLoad(video->duration, video->frameCount);
}

bool VideoToImagesPage::takeDroppedFile(DropTarget, const QString& path) {
    // Reports the drop as taken whether or not the load succeeds.
    loadExtractVideo(path);
    return true;
}

// --- Frame size ----------------------------------------------------------

void VideoToImagesPage::Button3Click() {
    sizePanel->transformClick();
}

void VideoToImagesPage::bt_setcrop_v2iClick() {
    // True only when the begin slider is at its minimum and the end slider at its maximum.
    const bool wholeRange =
        split_begin->value() == split_begin->minimum() && split_end->value() == split_end->maximum();
    openCropArea(Tsetcrop_v2i, FFVCL.decoder(), wholeRange, extractDuration, kCropFrameFile);
}

// --- Extraction ----------------------------------------------------------

ExtractMode VideoToImagesPage::mode() const {
    // The first checked button in this order wins. With none checked, the mode is AllFrames.
    if (radio_everyseconds->isChecked())
        return ExtractMode::EverySeconds;
    if (radio_fps->isChecked())
        return ExtractMode::FrameRate;
    if (radio_everyframes->isChecked())
        return ExtractMode::EveryFrames;
    if (radio_total->isChecked())
        return ExtractMode::Total;
    if (radio_scene->isChecked())
        return ExtractMode::SceneChange;
    if (radio_express->isChecked())
        return ExtractMode::Express;
    return ExtractMode::AllFrames;
}

ExtractSettings VideoToImagesPage::settings() const {
    ExtractSettings s;
    s.sourcePath = label_fromvideo->text();
    s.range = {split_begin->value(), split_begin->maximum(), split_end->value(),
               split_end->maximum(), extractDuration,        extractFrameCount};
    s.mode = mode();
    s.everySeconds = edit_everyseconds->text();
    s.frameRate = cb_framerate->currentText();
    s.everyFrames = edit_everyframes->text();
    s.imageAmount = edit_imageamount->text();
    // The spin values are clamped into their ranges through spinValue.
    s.sceneChange = spinValue(se_scenechange);
    s.express = edit_express->text();
    s.tile = ck_tile->isChecked();
    s.lines = spinValue(se_lines);
    s.columns = spinValue(se_columns);

    const OutputChoices size = sizePanel->settings();
    // Any mode other than Custom or Crop maps to Original.
    s.frameSize = size.frameSize == FrameSizeMode::Custom ? ExtractFrameSize::Custom
                  : size.frameSize == FrameSizeMode::Crop ? ExtractFrameSize::Crop
                                                          : ExtractFrameSize::Original;
    s.customWidth = EdCustomWidth_v2i->text();
    s.customHeight = Edcustomheight_v2i->text();
    s.pad = cb_pad_v2i->isChecked();
    if (Tsetcrop_v2i)
        s.crop = {Tsetcrop_v2i->x1(), Tsetcrop_v2i->y1(), Tsetcrop_v2i->x2(), Tsetcrop_v2i->y2()};
    s.transform = sizePanel->transformFlags();

    s.imageFormat = cb_imageformats->currentText();
    s.naming = radio_asstring->isChecked() ? ImageNaming::AsString : ImageNaming::AsVideoName;
    s.maxLength = ck_maxlength->isChecked();
    s.maxLengthValue = spinValue(ed_maxlength);
    s.nameString = edit_namestring->text();
    s.padZero = chk_padzero->isChecked();
    // extractOutputFolder is filled by the folder dialog in btn_extractClick and stays empty until
    // then. commandPreview substitutes a placeholder for it.
    s.outputFolder = extractOutputFolder;
    return s;
}

bool VideoToImagesPage::extractChecksPass(const ExtractSettings& s) {
    // The checks run in order, and the first failure shows its message and stops. The tmp folder
    // is created here, only when tiling, and also on behalf of the preview.
    if (!QFileInfo::exists(label_fromvideo->text())) {
        ui().message(QStringLiteral("Please load video file!"), QString(), MsgIcon::Error);
        return false;
    }
    if (FFVCL.decoder().videoStreamCount() <= 0) {
        ui().message(QStringLiteral("The source video file is NOT loaded!"), kError, MsgIcon::Error);
        return false;
    }
    if (expressAboveLimit(s)) {
        ui().message(QStringLiteral("The Express Total Frames can not be more than 100"), kError,
                     MsgIcon::Error);
        return false;
    }
    if (s.tile && !QDir().mkpath(tmpFolder())) {
        ui().message(kTmpFolderError, kError, MsgIcon::Error);
        return false;
    }
    if (s.naming == ImageNaming::AsString && s.nameString.trimmed().isEmpty()) {
        ui().message(QStringLiteral("Please set the image name string"), kError, MsgIcon::Error);
        return false;
    }
    // A grid too large for its format or for memory is refused before
    // anything is asked or written.
    if (const std::optional<QString> problem = gridSizeProblem(s, FFVCL.decoder().facts())) {
        ui().message(*problem, kError, MsgIcon::Error);
        return false;
    }
    return true;
}

QStringList VideoToImagesPage::commandPreview(QString* note) {
    // The preview works on a copy, so the placeholder folder never reaches the page. The frames
    // folder is only a displayed name and is not created.
    ExtractSettings s = settings();
    if (!extractChecksPass(s))
        return {};
    QStringList notes;
    if (s.outputFolder.isEmpty()) {
        s.outputFolder = QString::fromLatin1(kFolderPlaceholder);
        notes << placeholderNote(QStringLiteral("output folder"), QStringLiteral("Extract Images"));
    }
    QString framesFolder;
    if (composesFrames(s)) {
        framesFolder = QDir(tmpFolder()).filePath(QStringLiteral("<frames of the run>"));
        notes << QStringLiteral("The frames go to a working folder made for the run; the grid pictures are "
                                "then composed from them by the program itself, without ffmpeg.");
    }
    if (s.padZero)
        notes << QStringLiteral("The numbers in the picture names are padded with zeros afterwards.");
    notes << QString::fromLatin1(kTemporaryOutputNote);
    if (note)
        *note = notes.join(QLatin1Char(' '));
    const ExtractJob job = buildExtractJob(s, FFVCL.decoder().facts(), framesFolder);
    // Queuing stops at the first task refused, and the preview then ends with false.
    return previewCommands([&](TFFEncoder& scratch) {
        for (const ExtractTask& task : job.tasks)
            if (!queueExtractTask(scratch, task))
                return false;
        return true;
    });
}

void VideoToImagesPage::btn_extractClick() {
    // s is read before the folder is chosen. The runner reads the settings again when timer_vcl
    // fires, so the chosen folder does reach the job.
    const ExtractSettings s = settings();
    if (!extractChecksPass(s))
        return;
    if (!browseForFolder(QStringLiteral("Select an output folder for output files"), QString(),
                         extractOutputFolder))
        return;
    // Composed grids read their frames from a fresh folder of this run only.
    QString framesFolder;
    // The frames folder is created only after an output folder is chosen, so cancelling the folder
    // dialog leaves nothing behind.
    if (composesFrames(s)) {
        framesFolder = createRunFramesFolder(tmpFolder());
        if (framesFolder.isEmpty()) {
            ui().message(kTmpFolderError, kError, MsgIcon::Error);
            return;
        }
    }
    // Returns only once the progress dialog has closed.
    extractRun->start(s.mode == ExtractMode::Express, framesFolder);
}

bool VideoToImagesPage::openPrimary() {
    // The load dialog is refused while a job is running.
    if (jobRunning())
        return false;
    bt_loadClick();
    return true;
}
