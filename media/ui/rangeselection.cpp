/*
 * Builds the range selection's widgets and drives its two previews from the sliders. Each slider
 * change goes through beginChange or endChange, which keep begin not above end, move the bar's
 * front, rewrite the labels and pass the end's time to requestPreview. requestPreview decodes at
 * once on the first request of an event-loop turn; otherwise it leaves the position in pending_
 * for onTurnEnd, which the zero-interval turnTimer_ runs. A decode that lands short of the
 * position plans a refinement, which refineTimer_ carries out through refineStep slices that
 * decode forward frame by frame. drawnSide_ and drawnTime_, shared by all these paths, record
 * which end and time the decoder's current picture belongs to.
 */
#include "media/ui/rangeselection.h"

#include "common/uiservices.h"
#include "engine/decoder.h"
#include "media/framegrab.h"
#include "media/rangemath.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShortcut>

#include <algorithm>

// The strings fill RangeSelectionNames in the order its fields are declared, so reordering either
// one silently misnames controls; here SpinButton3 and SpinButton4 become beginStep and endStep.
RangeSelectionNames RangeSelectionNames::cut() {
    return {"split_begin_cut",          "split_end_cut",        "split_position_back_cut",
            "split_position_front_cut", "label_begintime_cut",  "label_beginframe_cut",
            "label_totaltime_cut",      "label_totalframe_cut", "label_endtime_cut",
            "label_endframe_cut",       "SpinButton3",          "SpinButton4",
            "Image_start_cut",          "image_end_cut"};
}

RangeSelectionNames RangeSelectionNames::extract() {
    return {"split_begin",     "split_end",        "split_position_back", "split_position_front",
            "Label_begintime", "label_beginframe", "label_totaltime",     "label_totalframe",
            "Label_endtime",   "label_endframe",   "SpinButton1",         "SpinButton2",
            "Image_start",     "image_end"};
}

namespace {

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QFrame* makeBarPart(QWidget* parent, const QString& name, const QColor& color) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, color);
    f->setPalette(pal);
    return f;
}

} // namespace

RangeSelection::RangeSelection(TFFDecoder& decoder, const RangeSelectionNames& n, QWidget* parent)
    : QWidget(parent), decoder_(decoder) {
    startPreview = new PreviewImage(kPreviewSize, this);
    startPreview->setObjectName(n.startPreview);
    endPreview = new PreviewImage(kPreviewSize, this);
    endPreview->setObjectName(n.endPreview);

    beginSlider = new RangeSlider(this);
    beginSlider->setObjectName(n.beginSlider);
    endSlider = new RangeSlider(this);
    endSlider->setObjectName(n.endSlider);
    endSlider->setValue(100);

    // The range bar: a fixed back with the highlighted front laid over it.
    // Both are placed by hand inside rangeBar_, the back filling it.
    rangeBar_ = new QWidget(this);
    rangeBar_->setFixedHeight(8);
    // rangeBar_ has no layout: its resize events come to eventFilter, which places the back and
    // the front by hand.
    rangeBar_->installEventFilter(this);
    rangeBack = makeBarPart(rangeBar_, n.rangeBack, QColor(0xc8, 0xc8, 0xc8));
    rangeFront = makeBarPart(rangeBar_, n.rangeFront, QColor(0x30, 0x8c, 0xe0));

    beginTimeLabel = makeLabel(this, n.beginTime, QStringLiteral("Start 00:00:00.000"));
    beginFrameLabel = makeLabel(this, n.beginFrame, QStringLiteral("Frame 0"));
    lengthTimeLabel = makeLabel(this, n.lengthTime, QStringLiteral("<< 00:00:00.000"));
    lengthFramesLabel = makeLabel(this, n.lengthFrames, QStringLiteral("Frame 0 >>"));
    endTimeLabel = makeLabel(this, n.endTime, QStringLiteral("End 00:00:00.000"));
    endFrameLabel = makeLabel(this, n.endFrame, QStringLiteral("Frame 0"));
    beginStep = new StepButtons(this);
    beginStep->setObjectName(n.beginStep);
    endStep = new StepButtons(this);
    endStep->setObjectName(n.endStep);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* previews = new QHBoxLayout;
    previews->addWidget(startPreview);
    previews->addStretch(1);
    previews->addWidget(endPreview);
    grid->addLayout(previews, 0, 0);
    grid->addWidget(beginSlider, 1, 0);
    grid->addWidget(rangeBar_, 2, 0);
    grid->addWidget(endSlider, 3, 0);
    auto* labels = new QHBoxLayout;
    labels->addWidget(beginTimeLabel);
    labels->addWidget(beginFrameLabel);
    labels->addWidget(beginStep);
    labels->addStretch(1);
    labels->addWidget(lengthTimeLabel);
    labels->addWidget(lengthFramesLabel);
    labels->addStretch(1);
    labels->addWidget(endTimeLabel);
    labels->addWidget(endFrameLabel);
    labels->addWidget(endStep);
    grid->addLayout(labels, 4, 0);

    beginSlider->setAccessibleName(QStringLiteral("Begin frame"));
    endSlider->setAccessibleName(QStringLiteral("End frame"));
    beginStep->setAccessibleNames(QStringLiteral("begin frame"));
    endStep->setAccessibleNames(QStringLiteral("end frame"));
    // WidgetWithChildrenShortcut makes "[" and "]" fire only while the focus is inside this
    // widget, so another embedded range selection does not compete for the keys.
    const auto focusKey = [this](Qt::Key key, RangeSlider* slider) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, slider,
                [slider] { slider->setFocus(Qt::ShortcutFocusReason); });
    };
    focusKey(Qt::Key_BracketLeft, beginSlider);
    focusKey(Qt::Key_BracketRight, endSlider);

    turnTimer_.setSingleShot(true);
    turnTimer_.setInterval(0);
    // A single-shot zero-interval timer fires once the events already queued are handled, which
    // marks the end of the current event-loop turn for the one-decode-per-turn rule.
    connect(&turnTimer_, &QTimer::timeout, this, &RangeSelection::onTurnEnd);
    refineTimer_.setSingleShot(true);
    // refineStep returns false while work remains; restarting with 0 lets input events run between
    // slices.
    connect(&refineTimer_, &QTimer::timeout, this, [this] {
        if (!refineStep(kRefineSliceMs))
            refineTimer_.start(0);
    });

    connect(beginSlider, &QSlider::valueChanged, this, &RangeSelection::onBeginChange);
    connect(endSlider, &QSlider::valueChanged, this, &RangeSelection::onEndChange);
    connect(beginStep, &StepButtons::up, this, [this] { stepBegin(true); });
    connect(beginStep, &StepButtons::down, this, [this] { stepBegin(false); });
    connect(endStep, &StepButtons::up, this, [this] { stepEnd(true); });
    connect(endStep, &StepButtons::down, this, [this] { stepEnd(false); });
    connect(startPreview, &PreviewImage::clicked, this, &RangeSelection::startPreviewClick);
    connect(endPreview, &PreviewImage::clicked, this, &RangeSelection::endPreviewClick);
}

// The bitmap, drawnSide_, pending requests and refinements are cleared before the change handling
// runs, so nothing from the previous file is skipped as already drawn.
void RangeSelection::resetForLoad(qint64 duration, int frames) {
    duration_ = duration;
    frames_ = frames;
    previewBitmap_ = QImage();
    drawnSide_ = -1;
    pending_[Start].set = false;
    pending_[Finish].set = false;
    cancelRefines();
    startPreview->fillBlack();
    endPreview->fillBlack();
    // Values that do not change run no change handling of their own; both
    // ends are brought up to date below either way, each once.
    const QSignalBlocker blockBegin(beginSlider);
    // Without the blockers, setMaximum could clamp a value and run a handler while the other
    // slider still has its old maximum.
    const QSignalBlocker blockEnd(endSlider);
    // With frames at 0 or below, both maxima stay as they were, since RangeSlider ignores a
    // maximum not above its minimum of 0.
    beginSlider->setMaximum(frames);
    beginSlider->setValue(0);
    endSlider->setMaximum(frames);
    endSlider->setValue(endSlider->maximum());
    // When no decode has happened this turn yet, begin decodes at once and end, the second request
    // of the turn, waits in pending_ for onTurnEnd.
    beginChange(false);
    endChange(false);
}

void RangeSelection::onBeginChange() {
    beginChange(false);
}

void RangeSelection::onEndChange() {
    endChange(false);
}

void RangeSelection::beginChange(bool now) {
    const range::Position p{beginSlider->value(), endSlider->value(), beginSlider->maximum(),
                            endSlider->maximum()};
    // Begin only moves if it is above end, so valueChanged re-enters this handler once with begin
    // equal to end; returning avoids doing the work twice.
    if (p.end < p.begin) {
        beginSlider->setValue(p.end); // runs this handling again
        return;
    }
    placeFront(p.beginMax, true);
    // Without a video stream only the bar follows; labels and previews stay as they are.
    if (decoder_.videoStreamCount() <= 0)
        return;
    const range::EndTexts t = range::beginTexts(p, duration_, frames_);
    beginTimeLabel->setText(t.time);
    beginFrameLabel->setText(t.frame);
    lengthTimeLabel->setText(t.lengthTime);
    lengthFramesLabel->setText(t.lengthFrames);
    requestPreview(Start, range::positionTime(p.begin, p.beginMax, duration_), now);
}

void RangeSelection::endChange(bool now) {
    const range::Position p{beginSlider->value(), endSlider->value(), beginSlider->maximum(),
                            endSlider->maximum()};
    if (p.begin > p.end) {
        endSlider->setValue(p.begin); // runs this handling again
        return;
    }
    placeFront(p.endMax, false);
    if (decoder_.videoStreamCount() <= 0)
        return;
    const range::EndTexts t = range::endTexts(p, duration_, frames_);
    endTimeLabel->setText(t.time);
    endFrameLabel->setText(t.frame);
    lengthTimeLabel->setText(t.lengthTime);
    lengthFramesLabel->setText(t.lengthFrames);
    requestPreview(Finish, range::positionTime(p.end, p.endMax, duration_), now);
}

// The front takes the back's top and height; its left comes from frontLeft only when moveLeft is
// set, otherwise the current x is kept.
void RangeSelection::placeFront(int widthMax, bool moveLeft) {
    const int b = beginSlider->value();
    const int e = endSlider->value();
    const QRect back = rangeBack->geometry();
    int left = rangeFront->x();
    if (moveLeft)
        left = range::frontLeft(b, back.width(), beginSlider->maximum(), back.left());
    rangeFront->setGeometry(left, back.top(), range::frontWidth(b, e, back.width(), widthMax), back.height());
}

bool RangeSelection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rangeBar_ && event->type() == QEvent::Resize) {
        // The back follows the window's width; the front is recomputed from
        // the current values so that the bar stays true after a resize.
        rangeBack->setGeometry(rangeBar_->rect());
        // The left edge is recomputed too, because frontLeft is given the back's width, which has
        // just changed.
        placeFront(beginSlider->maximum(), true);
    }
    return QWidget::eventFilter(watched, event);
}

void RangeSelection::stepBegin(bool up) {
    if (duration_ <= 0)
        return;
    // stepTarget reads the current frame from the label's text; when it gives nothing the slider
    // stays put, but the change handling below still runs.
    if (const auto target = range::stepTarget(beginFrameLabel->text(), up, frames_))
        beginSlider->setValue(*target);
    // If setValue moved the slider, its handler has already run, so this is a second run for the
    // same position, which requestPreview and decodePending recognise.
    onBeginChange();
    // A frame step wants that very frame: refine without waiting for rest.
    if (refine_[Start].set)
        refineTimer_.start(0);
}

void RangeSelection::stepEnd(bool up) {
    if (duration_ <= 0)
        return;
    if (const auto target = range::stepTarget(endFrameLabel->text(), up, frames_))
        endSlider->setValue(*target);
    onEndChange();
    if (refine_[Finish].set)
        refineTimer_.start(0);
}

void RangeSelection::startPreviewClick() {
    // now forces a decode this turn past the already-drawn check; the loop then blocks the window,
    // each refineStep taking up to kRefineCapMs, and a slice serves the other end first if that
    // one holds the decoder.
    beginChange(true);
    // The full-size view shows the exact frame: refine at once, to the cap.
    while (refine_[Start].set && !refineStep(kRefineCapMs)) {
    }
    showFullSize();
}

void RangeSelection::endPreviewClick() {
    endChange(true);
    while (refine_[Finish].set && !refineStep(kRefineCapMs)) {
    }
    showFullSize();
}

// The leading :: reaches the free function from fullsizeview.h, which this member of the same name
// would otherwise hide.
void RangeSelection::showFullSize() {
    ::showFullSize(previewBitmap_, window());
}

bool RangeSelection::seekAndDecode(qint64 t) {
    if (decodeHook_)
        decodeHook_(t);
    const GrabResult r = grabFrameAt(decoder_, t, previewBitmap_);
    // Only the Failed outcome shows a message; the result is true for Picture alone.
    if (r.outcome == GrabResult::Failed)
        ui().message(r.message, QString(), MsgIcon::Error);
    return r.outcome == GrabResult::Picture;
}

void RangeSelection::requestPreview(Side side, qint64 t, bool now) {
    // A change of this end while its refinement waits or runs: the slider
    // moves on. The same position again (a step runs the change handling
    // twice) leaves it alone.
    if (!(refine_[side].set && refine_[side].t == t))
        cancelRefine(side);
    // pending_ keeps one position per end, so a newer request overwrites an older one; the counter
    // orders the two ends for onTurnEnd.
    pending_[side] = {true, t, ++requestCount_};
    // A forced request, or the first of a turn, decodes now; later ones only make sure turnTimer_
    // will run onTurnEnd.
    if (now || !decodedThisTurn_)
        decodePending(side, now);
    else if (!turnTimer_.isActive())
        turnTimer_.start();
}

void RangeSelection::decodePending(Side side, bool force) {
    const qint64 t = pending_[side].t;
    pending_[side].set = false;
    // Asked again for the picture this end already shows (a step button runs
    // the change handling twice): nothing new to decode.
    if (!force && drawnSide_ == side && drawnTime_ == t)
        return;
    // Restarting turnTimer_ defers every further request of this turn and keeps previewBusy true
    // until the turn ends.
    decodedThisTurn_ = true;
    turnTimer_.start();
    if (seekAndDecode(t)) {
        previewOf(side)->drawFitted(previewBitmap_);
        drawnSide_ = side;
        drawnTime_ = t;
        emit previewDrawn(t);
        // A picture short of t is the key frame before it: refine once the
        // slider rests.
        const qint64 shown = decoder_.frameTime();
        // Example at 25 frames per second: the tolerance is 20000 µs; with D = 10000000 and t = D
        // the target is 9960000, so a refinement is planned only for a picture before 9940000.
        const qint64 tolerance = frameTolerance();
        const qint64 target = duration_ > 0 ? std::min(t, duration_ - 2 * tolerance) : t;
        // A negative frame time plans nothing; each such decode restarts the kRestMs wait, so
        // refining starts only once the slider rests.
        if (shown >= 0 && shown < target - tolerance)
            scheduleRefine(side, t, kRestMs);
    } else {
        // Forgetting the drawn picture makes the next request for this position decode again
        // instead of being skipped.
        drawnSide_ = -1;
    }
}

void RangeSelection::onTurnEnd() {
    decodedThisTurn_ = false;
    // The older of the two waiting ends first, so that the bitmap ends up
    // holding the end that was moved last.
    int side = -1;
    // Example: begin requested with order 7 and end with order 8 in one turn: begin decodes now,
    // and since that restarts turnTimer_, end decodes in the following turn.
    for (int s : {Start, Finish})
        if (pending_[s].set && (side < 0 || pending_[s].order < pending_[side].order))
            side = s;
    if (side < 0)
        return;
    if (decoder_.videoStreamCount() <= 0) {
        pending_[Start].set = pending_[Finish].set = false;
        return;
    }
    // decodePending may skip a request whose picture is already shown; decodedThisTurn_ then stays
    // false and the timer is restarted for the other end.
    decodePending(static_cast<Side>(side), false);
    // Nothing decoded (same picture) but the other end may still wait.
    if (!decodedThisTurn_ && (pending_[Start].set || pending_[Finish].set))
        turnTimer_.start();
}

void RangeSelection::scheduleRefine(Side side, qint64 t, int delayMs) {
    // A fresh Refine with nothing decoded and a new order; restarting the shared timer also delays
    // any refinement of the other end by delayMs.
    refine_[side] = Refine{true, false, t, ++requestCount_, 0, 0};
    refineTimer_.start(delayMs);
}

void RangeSelection::cancelRefine(Side side) {
    refine_[side].set = false;
    // Releasing refining_ lets refineStep pick the oldest waiting end next; the timer stops only
    // when neither end waits, since it serves both.
    if (refining_ == side)
        refining_ = -1;
    if (!refinePending())
        refineTimer_.stop();
}

void RangeSelection::cancelRefines() {
    cancelRefine(Start);
    cancelRefine(Finish);
}

bool RangeSelection::refineStep(int sliceMs) {
    // The end refined now, else the one that waits longest.
    int side = refining_;
    // A started refinement keeps the decoder until it ends, since switching ends would lose its
    // position past the key frame.
    if (side < 0)
        for (int s : {Start, Finish})
            if (refine_[s].set && (side < 0 || refine_[s].order < refine_[side].order))
                side = s;
    if (side < 0)
        return true;
    Refine& r = refine_[side];
    const Side end = static_cast<Side>(side);
    const qint64 tolerance = frameTolerance();
    // The end of the clip has no picture at D itself: its last one counts.
    const qint64 target = duration_ > 0 ? std::min(r.t, duration_ - 2 * tolerance) : r.t;
    QElapsedTimer slice;
    slice.start();
    bool gaveUp = false; // the end of the file, or a picture that cannot be copied
    try {
        // Only the first slice may need to seek; grabFrameAt decodes into a throwaway image, and
        // drawnSide_ is cleared because the decoder no longer holds the picture previewBitmap_
        // shows.
        if (!r.started) {
            r.started = true;
            refining_ = side;
            // The decoder holds another end's picture: back to the key frame
            // before this one's position.
            if (drawnSide_ != side || drawnTime_ != r.t) {
                QImage keyFrame;
                if (grabFrameAt(decoder_, r.t, keyFrame).outcome != GrabResult::Picture)
                    gaveUp = true;
                drawnSide_ = -1;
            }
        }
        // Each pass stops at the slice's time budget or the frame cap; decodeNextFrame returning
        // false marks the refinement as given up.
        while (!gaveUp && decoder_.frameTime() < target - tolerance) {
            if (slice.elapsed() >= sliceMs || r.frames >= kRefineCapFrames)
                break;
            ++r.frames;
            if (!decoder_.decodeNextFrame(-1))
                gaveUp = true;
        }
        // Only a picture within the tolerance of the target is copied; short of it, the loop was
        // stopped by the slice or the frame cap and the outcome is decided after the try.
        if (!gaveUp && decoder_.frameTime() >= target - tolerance) {
            QImage picture;
            if (decoder_.frameToBitmap(picture) && !picture.isNull()) {
                previewBitmap_ = std::move(picture);
                previewOf(end)->drawFitted(previewBitmap_);
                drawnSide_ = side;
                drawnTime_ = r.t;
                // t and shown are read before the cancel and the signal, so a slot that starts new
                // work cannot change what is reported.
                const qint64 t = r.t;
                const qint64 shown = decoder_.frameTime();
                cancelRefine(end);
                emit previewRefined(t, shown);
                if (refinePending())
                    refineTimer_.start(0);
                return !refinePending();
            }
            gaveUp = true;
        }
    } catch (const std::exception&) {
        gaveUp = true; // a damaged stretch: the key frame stays, as at the cap
    }
    // Time adds up across slices, so kRefineCapMs bounds the whole refinement: 2000 ms is
    // 2000000000 ns.
    r.spentNs += slice.nsecsElapsed();
    const bool capped = r.frames >= kRefineCapFrames || r.spentNs >= qint64(kRefineCapMs) * 1000000;
    if (gaveUp || capped) {
        // The decoder no longer holds the key frame the preview shows.
        drawnSide_ = -1;
        cancelRefine(end);
        if (refinePending())
            refineTimer_.start(0);
        return !refinePending();
    }
    return false;
}

// Half a frame in microseconds, truncated: at 30000/1001 it is 500000 * 1001 / 30000 = 16683; a
// zero or negative rate part falls back below.
qint64 RangeSelection::frameTolerance() const {
    const MediaFacts f = decoder_.facts();
    if (f.frameRateNum > 0 && f.frameRateDen > 0)
        return qint64(500000.0 * f.frameRateDen / f.frameRateNum);
    return 20000; // 25 frames per second
}

// Copies only the pointers; the controls remain children of r, so these fields are usable only
// while r's children exist.
CutRangeControls::CutRangeControls(RangeSelection& r)
    : split_begin_cut(r.beginSlider), split_end_cut(r.endSlider), split_position_back_cut(r.rangeBack),
      split_position_front_cut(r.rangeFront), label_begintime_cut(r.beginTimeLabel),
      label_beginframe_cut(r.beginFrameLabel), label_totaltime_cut(r.lengthTimeLabel),
      label_totalframe_cut(r.lengthFramesLabel), label_endtime_cut(r.endTimeLabel),
      label_endframe_cut(r.endFrameLabel), SpinButton3(r.beginStep), SpinButton4(r.endStep),
      Image_start_cut(r.startPreview), image_end_cut(r.endPreview) {}

ExtractRangeControls::ExtractRangeControls(RangeSelection& r)
    : split_begin(r.beginSlider), split_end(r.endSlider), split_position_back(r.rangeBack),
      split_position_front(r.rangeFront), Label_begintime(r.beginTimeLabel),
      label_beginframe(r.beginFrameLabel), label_totaltime(r.lengthTimeLabel),
      label_totalframe(r.lengthFramesLabel), Label_endtime(r.endTimeLabel), label_endframe(r.endFrameLabel),
      SpinButton1(r.beginStep), SpinButton2(r.endStep), Image_start(r.startPreview), image_end(r.endPreview) {
}
