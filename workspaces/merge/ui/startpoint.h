#pragma once
// The merge page's start point: one slider in frames over the loaded video,
// the time and frame labels, a pair of step buttons and a preview of the
// frame at the start point, decoded with the page's decoder.
//
// Labels follow every change at once; the preview is decoded at most once
// per event-loop turn (a zero-timer takes the latest position), so dragging
// over a slow file never queues decodes. A click on the preview decodes the
// current position at once and shows it at full size.

#include <QImage>
#include <QTimer>
#include <QWidget>

class PreviewImage;
class QLabel;
class RangeSlider;
class StepButtons;
class TFFDecoder;

class StartPointSelection : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kPreviewSize{320, 180};

    explicit StartPointSelection(TFFDecoder& decoder, QWidget* parent = nullptr);

    RangeSlider* split_begin_mux = nullptr;
    QLabel* label_begintime_mux = nullptr;  // "Start Point hh:mm:ss.mmm"
    QLabel* label_beginframe_mux = nullptr; // "Frame N"
    StepButtons* SpinButton5 = nullptr;
    PreviewImage* Image_start_mux = nullptr;

    // After a load: keep the duration and frame count, empty the preview
    // bitmap, black the preview, maximum := frames (0 is ignored), value 0.
    void resetForLoad(qint64 duration, int frames);

    qint64 duration() const { return duration_; }
    int frameCount() const { return frames_; }
    // The frame decoded last for the start point (empty after a load).
    const QImage& preview() const { return preview_; }
    // The start time of the slider's position, microseconds.
    qint64 startTime() const;

    // The slider moved: labels now, the preview within this turn or the next.
    void startChange();
    // SpinButton5: one frame up or down from the number in the frame label.
    void step(bool up);
    // A click on the preview: decode the start point now, then show it at
    // full size (nothing while no frame was decoded).
    void previewClick();

signals:
    // The preview was drawn with the picture decoded at t.
    void previewDrawn(qint64 t);

private:
    void updateLabels();
    void decodeNow();

    TFFDecoder& decoder_;
    qint64 duration_ = -1;
    int frames_ = 0;
    QImage preview_;
    QTimer deferred_;
};
