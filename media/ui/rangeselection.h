#pragma once
// The range selection a page embeds to choose part of its loaded video: a
// begin and an end slider in frames, a bar marking the range, the time and
// frame of both ends and of the length, step buttons, and a preview of the
// frame at each end decoded with the page's decoder. A page creates it with
// its own control names (RangeSelectionNames::cut() or ::extract()), calls
// resetForLoad after a successful load, and reads the slider values for its
// job.
//
// Previews are decoded on the UI thread, at most once per event-loop turn:
// the first change of a turn decodes at once; later changes in the same turn
// only remember their position, and a zero-timer decodes the latest one
// afterwards. A slow decode (4K, high bit rates, long-GOP transport streams)
// therefore never builds a queue: the preview trails the slider by at most
// one decode and always ends on the final position. Labels and the range bar
// follow every change at once.
//
// Those quick previews show the key frame at or before the slider's time.
// Once a slider rests (no change for kRestMs), after a frame step and after a
// click on a preview, the preview is refined to the exact frame: the decoder
// goes on from the key frame to the first picture whose time reaches the
// position, in slices of at most kRefineSliceMs per event-loop turn, so the
// window stays responsive. Any new change cancels it. The work is capped
// (kRefineCapMs of decoding or kRefineCapFrames pictures); at the cap the key
// frame stays, without a message.
//
// Keys: Left and Right step the focused slider one frame, Shift+Left and
// Shift+Right ten frames; "[" puts the focus on the begin slider and "]" on
// the end slider; the step buttons take the focus and Space presses them.

#include "media/ui/fullsizeview.h"
#include "media/ui/previewimage.h"
#include "media/ui/rangeslider.h"
#include "media/ui/stepbuttons.h"

#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <functional>

class TFFDecoder;

// objectNames of the controls, one set per page.
struct RangeSelectionNames {
    QString beginSlider, endSlider;
    QString rangeBack, rangeFront;
    QString beginTime, beginFrame;
    QString lengthTime, lengthFrames;
    QString endTime, endFrame;
    QString beginStep, endStep;
    QString startPreview, endPreview;

    static RangeSelectionNames cut();
    static RangeSelectionNames extract();
};

class RangeSelection : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kPreviewSize{400, 206};
    static constexpr int kRestMs = 150;
    static constexpr int kRefineSliceMs = 30;
    static constexpr int kRefineCapMs = 2000;
    static constexpr int kRefineCapFrames = 600;

    RangeSelection(TFFDecoder& decoder, const RangeSelectionNames& names, QWidget* parent = nullptr);

    // The controls, named as given in the constructor.
    RangeSlider* beginSlider = nullptr;
    RangeSlider* endSlider = nullptr;
    QWidget* rangeBack = nullptr;
    QWidget* rangeFront = nullptr;
    QLabel* beginTimeLabel = nullptr;
    QLabel* beginFrameLabel = nullptr;
    QLabel* lengthTimeLabel = nullptr;
    QLabel* lengthFramesLabel = nullptr;
    QLabel* endTimeLabel = nullptr;
    QLabel* endFrameLabel = nullptr;
    StepButtons* beginStep = nullptr;
    StepButtons* endStep = nullptr;
    PreviewImage* startPreview = nullptr;
    PreviewImage* endPreview = nullptr;

    TFFDecoder& decoder() const { return decoder_; }
    qint64 duration() const { return duration_; } // D, microseconds (-1 unknown)
    int frameCount() const { return frames_; }    // F
    // The frame decoded last, by either preview (empty after a load).
    const QImage& preview() const { return previewBitmap_; }

    // After a successful load: keep D and F, empty the preview bitmap, black
    // both previews, then set both maxima to F and the values to 0 and to the
    // end's maximum. The change handling of both ends runs, moved or not, so
    // that both previews show their frames and the labels tell the truth.
    void resetForLoad(qint64 duration, int frames);

    // Change handling of the sliders (connected to their valueChanged).
    void onBeginChange();
    void onEndChange();
    // Step buttons: one frame up or down from the number in the frame label.
    void stepBegin(bool up);
    void stepEnd(bool up);
    // A click on a preview: decode that end again, then show it at full size.
    void startPreviewClick();
    void endPreviewClick();
    // The preview bitmap at 1:1 in a modal window; nothing when it is empty.
    void showFullSize();
    // Seeks the decoder to t and decodes one picture into the preview bitmap;
    // true when a picture was obtained. A decoder error is shown as
    // "Read frame failed: " + lastError.
    bool seekAndDecode(qint64 t);

    // True while a deferred preview waits or the event-loop turn of the last
    // decode has not ended yet; false once the previews show the latest positions.
    bool previewBusy() const { return turnTimer_.isActive(); }
    // True while an exact-frame refinement waits for the slider to rest or runs.
    bool refinePending() const { return refine_[Start].set || refine_[Finish].set; }

    // Called with t for every seekAndDecode (for tests and measurements).
    void setDecodeHook(std::function<void(qint64 t)> hook) { decodeHook_ = std::move(hook); }

signals:
    // A preview was drawn with the picture decoded at t.
    void previewDrawn(qint64 t);
    // A preview was refined to the exact picture for t, which lies at
    // pictureTime (microseconds from the start of the file).
    void previewRefined(qint64 t, qint64 pictureTime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Side { Start = 0, Finish = 1 };
    struct Pending {
        bool set = false;
        qint64 t = 0;
        quint64 order = 0;
    };

    void beginChange(bool now);
    void endChange(bool now);
    void placeFront(int widthMax, bool moveLeft);
    void requestPreview(Side side, qint64 t, bool now);
    void decodePending(Side side, bool force);
    void onTurnEnd();
    // Plans the refinement of side's preview to t, starting after delayMs.
    void scheduleRefine(Side side, qint64 t, int delayMs);
    void cancelRefine(Side side);
    void cancelRefines();
    // One slice of the refinement; true when it ended (found, capped or failed).
    bool refineStep(int sliceMs);
    // Half the frame duration: a picture this close to t is the frame at t.
    qint64 frameTolerance() const;
    PreviewImage* previewOf(Side side) const { return side == Start ? startPreview : endPreview; }

    TFFDecoder& decoder_;
    qint64 duration_ = 0;
    int frames_ = 0;
    QImage previewBitmap_;

    QWidget* rangeBar_ = nullptr; // holds rangeBack and rangeFront
    Pending pending_[2];
    quint64 requestCount_ = 0;
    bool decodedThisTurn_ = false;
    QTimer turnTimer_;
    // Which end shows the picture the bitmap holds, and its time; reset by
    // every decode that gives no picture and by a load.
    int drawnSide_ = -1;
    qint64 drawnTime_ = 0;
    std::function<void(qint64)> decodeHook_;

    // One refinement per end; they run one after the other, the older first.
    struct Refine {
        bool set = false;
        bool started = false; // the decoder has gone on from the key frame
        qint64 t = 0;
        quint64 order = 0;
        int frames = 0;     // pictures decoded so far
        qint64 spentNs = 0; // decoding time so far
    };
    Refine refine_[2];
    int refining_ = -1; // the end whose refinement holds the decoder
    QTimer refineTimer_;
};

// The controls of the Cut page's range selection under their own names.
struct CutRangeControls {
    explicit CutRangeControls(RangeSelection& r);
    RangeSlider *split_begin_cut, *split_end_cut;
    QWidget *split_position_back_cut, *split_position_front_cut;
    QLabel *label_begintime_cut, *label_beginframe_cut, *label_totaltime_cut, *label_totalframe_cut,
        *label_endtime_cut, *label_endframe_cut;
    StepButtons *SpinButton3, *SpinButton4;
    PreviewImage *Image_start_cut, *image_end_cut;
};

// The controls of the video-to-images page's range selection under their own names.
struct ExtractRangeControls {
    explicit ExtractRangeControls(RangeSelection& r);
    RangeSlider *split_begin, *split_end;
    QWidget *split_position_back, *split_position_front;
    QLabel *Label_begintime, *label_beginframe, *label_totaltime, *label_totalframe, *Label_endtime,
        *label_endframe;
    StepButtons *SpinButton1, *SpinButton2;
    PreviewImage *Image_start, *image_end;
};
