#include "workspaces/video_to_images/ui/videotoimagespage.h"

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

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

const QString kError = QStringLiteral("Error");
// The working file the crop dialog loads its frame from.
const QString kCropFrameFile = QStringLiteral("test_v2i.bmp");

template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

VideoToImagesPage::VideoToImagesPage(const PageContext& context, QWidget* parent)
    : WorkspacePage(context, parent), FFVCL(encoder()) {
    setObjectName(QStringLiteral("VideoToImagesPage"));
    createControls();
    layOutControls();
    connectControls();
    setAcceptDrops(true);
}

VideoToImagesPage::~VideoToImagesPage() = default;

const QImage& VideoToImagesPage::extractPreview() const {
    return range->preview();
}

void VideoToImagesPage::attachDialogs(TransformDialog* effects, CropAreaDialog* setcrop) {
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
    return {sourceGroup, rangeGroup, framesGroup, sizeGroup, sizePanel, sizePanel->picturePanel};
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
    // Only its own selection mode enables the list; none does at start.
    cb_framerate->setEnabled(false);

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
}

void VideoToImagesPage::layOutControls() {
    auto* source = new QHBoxLayout(sourceGroup);
    source->setContentsMargins(8, 4, 8, 6);
    source->addWidget(label_fromvideo, 1);
    source->addWidget(bt_load);

    auto* rangeBox = new QVBoxLayout(rangeGroup);
    rangeBox->setContentsMargins(6, 4, 6, 6);
    rangeBox->addWidget(range);

    framesGrid = new QGridLayout(framesGroup);
    framesGrid->setContentsMargins(8, 6, 8, 8);
    framesGrid->setVerticalSpacing(4);
    auto* fps = new QLabel(QStringLiteral("Frame Per Second (FPS)"), framesGroup);
    fps->setBuddy(cb_framerate);
    framesGrid->addWidget(fps, 0, 0);
    framesGrid->addWidget(cb_framerate, 0, 1);
    framesGrid->setColumnStretch(2, 1);

    auto* size = new QVBoxLayout(sizeGroup);
    size->setContentsMargins(8, 6, 8, 8);
    size->addWidget(sizePanel);

    // The groups keep their own height; the later groups of the row line up
    // with them at the top.
    lowerRow = new QHBoxLayout;
    lowerRow->addWidget(framesGroup, 0, Qt::AlignTop);
    lowerRow->addWidget(sizeGroup, 0, Qt::AlignTop);
    lowerRow->addStretch(1);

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
}

// --- Loading -------------------------------------------------------------

void VideoToImagesPage::bt_loadClick() {
    const QString path = askVideoFile();
    if (!path.isEmpty())
        loadExtractVideo(path);
}

void VideoToImagesPage::loadExtractVideo(const QString& path) {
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
    cb_framerate->setCurrentIndex(cb_framerate->count() - 1);
    // Empties the preview bitmap, blacks both previews, resets the sliders.
    range->resetForLoad(video->duration, video->frameCount);
}

void VideoToImagesPage::loadDroppedFiles(const QStringList& paths) {
    for (const QString& path : paths)
        loadExtractVideo(path);
}

// --- Frame size ----------------------------------------------------------

void VideoToImagesPage::Button3Click() {
    sizePanel->transformClick();
}

void VideoToImagesPage::bt_setcrop_v2iClick() {
    const bool wholeRange =
        split_begin->value() == split_begin->minimum() && split_end->value() == split_end->maximum();
    openCropArea(Tsetcrop_v2i, FFVCL.decoder(), wholeRange, extractDuration, kCropFrameFile);
}
