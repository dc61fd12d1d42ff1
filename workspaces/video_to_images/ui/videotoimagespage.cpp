#include "workspaces/video_to_images/ui/videotoimagespage.h"

#include "common/ui/drops.h"
#include "common/ui/numberfield.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "media/ui/rangeselection.h"
#include "media/ui/videoloading.h"
#include "media/videoprobe.h"
#include "options/proportion.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/transformdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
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

NumberField* sizeField(QWidget* parent, const char* name) {
    auto* f = named(new NumberField(parent), name);
    f->setRange(2, maxFrameSide);
    f->setFixedWidth(60);
    f->setAlignment(Qt::AlignRight);
    return f;
}

} // namespace

VideoToImagesPage::VideoToImagesPage(TFFEncoder& encoder, QWidget* parent) : QWidget(parent), FFVCL(encoder) {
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
}

QList<QWidget*> VideoToImagesPage::dragAreas() const {
    return {sourceGroup, rangeGroup, framesGroup, sizeGroup};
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
    radio_original_v2i = named(new QRadioButton(QStringLiteral("Original"), sizeGroup), "radio_original_v2i");
    radio_custom_v2i = named(new QRadioButton(QStringLiteral("Custom"), sizeGroup), "radio_custom_v2i");
    radio_crop_v2i = named(new QRadioButton(QStringLiteral("Crop Frame"), sizeGroup), "radio_crop_v2i");
    auto* sizeModes = new QButtonGroup(this);
    for (QRadioButton* b : {radio_original_v2i, radio_custom_v2i, radio_crop_v2i})
        sizeModes->addButton(b);
    radio_original_v2i->setChecked(true);
    EdCustomWidth_v2i = sizeField(sizeGroup, "EdCustomWidth_v2i");
    Edcustomheight_v2i = sizeField(sizeGroup, "Edcustomheight_v2i");
    cb_proportion_v2i = named(new QCheckBox(QStringLiteral("Proportion"), sizeGroup), "cb_proportion_v2i");
    cb_proportion_v2i->setChecked(true);
    cb_pad_v2i = named(new QCheckBox(QStringLiteral("Add Padding to Fit Customize Frame Size"), sizeGroup),
                       "cb_pad_v2i");
    cb_pad_v2i->setChecked(true);
    bt_setcrop_v2i = named(new QPushButton(QStringLiteral("Set Cropping Area"), sizeGroup), "bt_setcrop_v2i");
    Button3 = named(new QPushButton(QStringLiteral("Image Transform"), sizeGroup), "Button3");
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

    auto* size = new QGridLayout(sizeGroup);
    size->setContentsMargins(8, 6, 8, 8);
    size->setVerticalSpacing(4);
    size->addWidget(radio_original_v2i, 0, 0);
    size->addWidget(radio_custom_v2i, 1, 0);
    auto* sides = new QHBoxLayout;
    sides->setSpacing(6);
    sides->addWidget(new QLabel(QStringLiteral("Width"), sizeGroup));
    sides->addWidget(EdCustomWidth_v2i);
    sides->addSpacing(6);
    sides->addWidget(new QLabel(QStringLiteral("Height"), sizeGroup));
    sides->addWidget(Edcustomheight_v2i);
    sides->addSpacing(10);
    sides->addWidget(cb_proportion_v2i);
    sides->addStretch(1);
    size->addLayout(sides, 1, 1);
    size->addWidget(cb_pad_v2i, 2, 1);
    size->addWidget(radio_crop_v2i, 3, 0);
    size->addWidget(bt_setcrop_v2i, 3, 1, Qt::AlignLeft);
    auto* transform = new QHBoxLayout;
    transform->addStretch(1);
    transform->addWidget(Button3);
    size->addLayout(transform, 4, 0, 1, 2);
    size->setColumnStretch(1, 1);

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
    connect(Button3, &QPushButton::clicked, this, &VideoToImagesPage::Button3Click);
    connect(bt_setcrop_v2i, &QPushButton::clicked, this, &VideoToImagesPage::bt_setcrop_v2iClick);
    for (QRadioButton* b : {radio_original_v2i, radio_custom_v2i, radio_crop_v2i})
        connect(b, &QRadioButton::toggled, this, &VideoToImagesPage::frameSizeClick);
    proportion_ = std::make_unique<ProportionCoupling>(
        EdCustomWidth_v2i, Edcustomheight_v2i, cb_proportion_v2i, [this] {
            const TVideoStreamInfo v = FFVCL.decoder().videoInfo();
            return QSize(v.width, v.height);
        });
    connect(EdCustomWidth_v2i, &NumberField::numberChanged, this,
            &VideoToImagesPage::EdCustomWidth_v2iChange);
    connect(Edcustomheight_v2i, &NumberField::numberChanged, this,
            &VideoToImagesPage::Edcustomheight_v2iChange);
    connect(cb_proportion_v2i, &QCheckBox::clicked, this, &VideoToImagesPage::cb_proportion_v2iClick);
    frameSizeClick();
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
    EdCustomWidth_v2i->setValue(video->width);
    Edcustomheight_v2i->setValue(video->height);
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

void VideoToImagesPage::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void VideoToImagesPage::dropEvent(QDropEvent* event) {
    takeDroppedFiles(event, this, [this](const QStringList& paths) { loadDroppedFiles(paths); });
}

// --- Frame size ----------------------------------------------------------

void VideoToImagesPage::frameSizeClick() {
    const bool custom = radio_custom_v2i->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{EdCustomWidth_v2i, Edcustomheight_v2i,
                                                      cb_proportion_v2i, cb_pad_v2i})
        w->setEnabled(custom);
    bt_setcrop_v2i->setEnabled(radio_crop_v2i->isChecked());
}

void VideoToImagesPage::EdCustomWidth_v2iChange(const QString& text) {
    proportion_->widthChanged(text);
}

void VideoToImagesPage::Edcustomheight_v2iChange(const QString& text) {
    proportion_->heightChanged(text);
}

void VideoToImagesPage::cb_proportion_v2iClick(bool checked) {
    proportion_->proportionClicked(checked);
}

void VideoToImagesPage::Button3Click() {
    if (Teffects)
        Teffects->exec();
}

void VideoToImagesPage::bt_setcrop_v2iClick() {
    const bool wholeRange =
        split_begin->value() == split_begin->minimum() && split_end->value() == split_end->maximum();
    openCropArea(Tsetcrop_v2i, FFVCL.decoder(), wholeRange, extractDuration, kCropFrameFile);
}
