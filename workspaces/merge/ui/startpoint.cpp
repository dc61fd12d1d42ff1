/*
 * Builds the start-point widgets in a grid of preview, slider and labels, and sends slider moves,
 * step buttons and preview clicks down one path. Labels are rewritten from startTime and
 * mergeStartFrame, then the single-shot zero timer calls decodeNow, which grabs the frame into
 * preview_ and draws it. resetForLoad sets duration_ and frames_ together with the slider's
 * maximum, so labels and decodes read values that match the loaded video.
 */
#include "workspaces/merge/ui/startpoint.h"

#include "common/timetext.h"
#include "common/uiservices.h"
#include "engine/decoder.h"
#include "media/framegrab.h"
#include "media/rangemath.h"
#include "media/ui/fullsizeview.h"
#include "media/ui/previewimage.h"
#include "media/ui/rangeslider.h"
#include "media/ui/stepbuttons.h"
#include "workspaces/merge/mergestart.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

StartPointSelection::StartPointSelection(TFFDecoder& decoder, QWidget* parent)
    : QWidget(parent), decoder_(decoder) {
    split_begin_mux = new RangeSlider(this);
    split_begin_mux->setObjectName(QStringLiteral("split_begin_mux"));
    label_begintime_mux = new QLabel(QStringLiteral("Start Point 00:00:00.000"), this);
    label_begintime_mux->setObjectName(QStringLiteral("label_begintime_mux"));
    label_beginframe_mux = new QLabel(QStringLiteral("Frame 0"), this);
    label_beginframe_mux->setObjectName(QStringLiteral("label_beginframe_mux"));
    SpinButton5 = new StepButtons(this);
    SpinButton5->setObjectName(QStringLiteral("SpinButton5"));
    split_begin_mux->setAccessibleName(QStringLiteral("Start point frame"));
    SpinButton5->setAccessibleNames(QStringLiteral("start point frame"));
    Image_start_mux = new PreviewImage(kPreviewSize, this);
    Image_start_mux->setObjectName(QStringLiteral("Image_start_mux"));
    Image_start_mux->fillBlack();

    auto* labels = new QHBoxLayout;
    labels->addWidget(label_begintime_mux);
    labels->addSpacing(12);
    labels->addWidget(label_beginframe_mux);
    labels->addWidget(SpinButton5);
    labels->addStretch(1);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(Image_start_mux, 0, 0, Qt::AlignHCenter);
    grid->addWidget(split_begin_mux, 1, 0);
    grid->addLayout(labels, 2, 0);

    // startChange starts this timer only while it is idle, so all slider moves in one event-loop
    // turn lead to a single decodeNow, and that call reads the slider's latest position.
    deferred_.setSingleShot(true);
    deferred_.setInterval(0);
    connect(&deferred_, &QTimer::timeout, this, &StartPointSelection::decodeNow);
    connect(split_begin_mux, &QSlider::valueChanged, this, &StartPointSelection::startChange);
    connect(SpinButton5, &StepButtons::up, this, [this] { step(true); });
    connect(SpinButton5, &StepButtons::down, this, [this] { step(false); });
    connect(Image_start_mux, &PreviewImage::clicked, this, &StartPointSelection::previewClick);
}

void StartPointSelection::resetForLoad(qint64 duration, int frames) {
    duration_ = duration;
    frames_ = frames;
    preview_ = QImage();
    deferred_.stop();
    Image_start_mux->fillBlack();
    split_begin_mux->setEnabled(true);
    split_begin_mux->setMaximum(frames);
    // setValue emits valueChanged only when the value changes, so the else branch refreshes labels
    // that would otherwise still show the previous video's numbers.
    if (split_begin_mux->value() != 0)
        split_begin_mux->setValue(0); // runs the change handling
    else
        updateLabels();
}

qint64 StartPointSelection::startTime() const {
    return mergeStartTime(split_begin_mux->value(), split_begin_mux->maximum(), duration_);
}

void StartPointSelection::updateLabels() {
    label_begintime_mux->setText("Start Point " + formatTimeUs(startTime()));
    label_beginframe_mux->setText(
        "Frame " +
        QString::number(mergeStartFrame(split_begin_mux->value(), split_begin_mux->maximum(), frames_)));
}

void StartPointSelection::startChange() {
    // Without a video stream the labels are not refreshed either, even though the slider moved.
    if (decoder_.videoStreamCount() <= 0)
        return;
    updateLabels();
    if (!deferred_.isActive())
        deferred_.start();
}

void StartPointSelection::step(bool up) {
    if (duration_ <= 0)
        return;
    // The target comes from the frame label's text, not the slider value. A setValue that changes
    // the value already runs startChange through valueChanged; the second call only rewrites the
    // labels, because the decode timer is already active.
    if (const auto target = range::stepTarget(label_beginframe_mux->text(), up, frames_))
        split_begin_mux->setValue(*target);
    startChange();
}

void StartPointSelection::previewClick() {
    if (decoder_.videoStreamCount() > 0) {
        updateLabels();
        // Stopping the pending decode keeps the same position from being decoded a second time on
        // the next turn.
        deferred_.stop();
        decodeNow();
    }
    // This runs even without a video stream and passes whatever preview_ holds, which is empty
    // after resetForLoad.
    showFullSize(preview_, window());
}

void StartPointSelection::decodeNow() {
    if (decoder_.videoStreamCount() <= 0)
        return;
    const qint64 t = startTime();
    const GrabResult r = grabFrameAt(decoder_, t, preview_);
    if (r.outcome == GrabResult::Failed) {
        ui().message(r.message, QString(), MsgIcon::Error);
        return;
    }
    // grabFrameAt writes into preview_. Only a Picture redraws and emits previewDrawn; any other
    // outcome that is not Failed leaves the old drawing and shows no message.
    if (r.outcome == GrabResult::Picture) {
        Image_start_mux->drawFitted(preview_);
        emit previewDrawn(t);
    }
}
