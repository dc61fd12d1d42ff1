#pragma once
// The merge page: a video, an audio file and a start point; the video's own
// sound removed or mixed with the audio file; the output's length from the
// video or the audio; volume, tempo, frame size or crop, flips and
// rotations, motion. "Merge" runs up to three steps: the first engine stage
// on FFmux1 (mix mode), the mix in the audio editor, and the final engine
// stage on FFmux2.
//
// The controls carry their own names as objectName and member name. The page
// reads them into a MergeSettings record in one place (settings()); the
// option texts come from the pure merge job (workspaces/merge/mergejob.h).

#include "common/ui/workspacepage.h"
#include "engine/audioeditor.h"
#include "workspaces/merge/mergejob.h"
#include "workspaces/merge/mergesettings.h"

#include <QImage>

class CropAreaDialog;
class Job;
class NumberField;
class OutputOptionsPanel;
class PreviewImage;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class RangeSlider;
class StartPointSelection;
class StepButtons;
class Textractnewaudio;
class TFFEncoder;
class Tprocessing2;
class TransformDialog;

class MergePage : public WorkspacePage {
    Q_OBJECT
public:
    // The context's encoders are FFmux1 (whose decoder holds the loaded
    // video) and FFmux2.
    explicit MergePage(const PageContext& context, QWidget* parent = nullptr);
    ~MergePage() override;

    // The dialogs are created after the main window. Without the Transform
    // or crop dialog their buttons do nothing; without the processing dialog
    // the mix shows no progress; without the extraction dialog a sound the
    // mixer cannot read ends the merge with a message.
    void attachDialogs(TransformDialog* effects, CropAreaDialog* setcrop, Tprocessing2* processing,
                       Textractnewaudio* extract);
    // Takes "Teffects_mux", "Tsetcrop_mux", "Tprocessing2" and "Textractnewaudio".
    void attachForms(const FormLookup& forms) override;
    // "Drag Video File Here!" over the start image while no video is loaded.
    void registerHints(DragHints& hints) override;
    QList<QWidget*> dragAreas() const override;

    // Loads a video: probe, sound choice, size fields, black preview, slider
    // at 0. A refused file shows why; the audio file and settings stay.
    void loadMergeVideo(const QString& path);
    // A file dropped on the page (TabSheet3): loadMergeVideo, unless the
    // audio mix is running.
    bool takeDroppedFile(DropTarget target, const QString& path) override;
    // Ctrl+O: the page's own video loader.
    bool openPrimary() override;

    // The page's settings as the merge reads them (the output file empty).
    MergeSettings settings() const;

    // "Merge": checks, the save dialog, then the first or the final stage.
    void startMerge();
    // The merge's commands: the checks of "Merge", then the first stage (mix
    // mode) or the final stage (remove mode) queued on a scratch encoder,
    // with a placeholder output name. The final stage of a mix is decided
    // once the mix has been made, and note says so.
    QStringList commandPreview(QString* note) override;
    // "Set Cropping Area".
    void setCropArea();
    // True while the audio editor mixes (the only step without a modal
    // dialog): "Merge" and the page's controls wait.
    bool mixing() const { return mixing_; }
    // A step of a merge is queued or running (a stage timer, an engine
    // task, the mix); false once the merge has ended one way or the other.
    bool mergeBusy() const;

    TFFEncoder& FFmux1;
    TFFEncoder& FFmux2;
    TAudioEditor AudioEditor2;
    qint64 mergeDuration = -1; // container duration of the loaded video
    int mergeFrameCount = 0;   // its estimated frame count
    bool preCutVideo = false;  // set by "Merge": the first stage also cuts the video
    const QImage& mergePreview() const;

    // Source.
    QGroupBox* GroupBox_source_mux;
    QLabel* label_fromvideo_mux;
    QPushButton* Button12; // "Load Video File ..."
    QLabel* label_fromaudio_mux;
    QPushButton* Button13; // "Load Audio File ..."

    // Start point.
    QGroupBox* GroupBox_start_mux;
    StartPointSelection* startPoint;
    RangeSlider* split_begin_mux;
    QLabel* label_begintime_mux;
    QLabel* label_beginframe_mux;
    StepButtons* SpinButton5;
    PreviewImage* Image_start_mux;

    // Sound and duration.
    QGroupBox* GroupBox_sound_mux;    // "Original Sound of Video File"
    QRadioButton* radio_remove_mux;   // "Remove"
    QRadioButton* radio_mix_mux;      // "Mix with Audio File"
    QGroupBox* GroupBox_duration_mux; // "Set Duration as"
    QRadioButton* radio_durationasvideo_mux;
    QRadioButton* radio_durationasaudio_mux;

    // Output options: the shared panel, whose controls carry the page's names.
    QGroupBox* GroupBox_output_mux;
    OutputOptionsPanel* outputPanel;
    QFrame* panel_audio_mux;
    QRadioButton* radio_originalvolume_mux;
    QRadioButton* radio_changevolume_mux;
    NumberField* spin_volume_mux;
    QRadioButton* radio_originaltempo_mux;
    QRadioButton* radio_changetempo_mux;
    NumberField* spin_tempo_mux;
    QFrame* panel_video_mux;
    QRadioButton* radio_originalframesize_mux;
    QRadioButton* radio_customframesize_mux;
    QRadioButton* radio_crop_mux;
    NumberField* Edcustomwidth_mux;
    NumberField* Edcustomheight_mux;
    QCheckBox* cb_proportion_mux;
    QCheckBox* cb_pad_mux;
    QPushButton* bt_setcrop_mux;
    QPushButton* Button17; // "Set Transform Effects"
    QRadioButton* radio_originalmotion_mux;
    QRadioButton* radio_changemotion_mux;
    NumberField* spin_motion_mux;

    QPushButton* Button14; // "Merge"

    QTimer* timer_mix_pre;   // first stage
    QTimer* timer_mux;       // mix (mix mode) and final stage
    QTimer* timer_ffmux_end; // "Process is finished!"

    TransformDialog* Teffects_mux = nullptr;
    CropAreaDialog* Tsetcrop_mux = nullptr;
    Tprocessing2* processing = nullptr;
    Textractnewaudio* extractNewAudio = nullptr;

    // Handlers.
    void Button12Click();
    void Button13Click();
    void Button17Click();
    void timer_muxTimer();

private:
    void createControls();
    void layOutControls();
    void connectControls();

    // The stages (mergestages.cpp).
    void createJobs();
    bool buildFirstStage(TFFEncoder& encoder);
    // The checks of "Merge" before the output is asked for, each showing
    // its message; true when all pass.
    bool mergeChecksPass(const MergeSettings& s) const;
    // Queue the stages' one task on encoder (the run and the preview);
    // false after a message.
    bool queueFirstStage(TFFEncoder& encoder, const MergeSettings& s, qint64 startTime,
                         const MergeWorkFiles& work);
    static bool queueFinalStage(TFFEncoder& encoder, const MergeSettings& s, qint64 startTime,
                                const MergeWorkFiles& work, qint64 newSoundLength);
    void firstStageEnded();
    void startMix();
    void mixEnded(TAudioEditor::Outcome outcome, const QString& error);
    void processingCancelled();
    bool buildFinalStage(TFFEncoder& encoder);
    // Ends the merge with a message (caption "Error", error icon).
    void stopMerge(const QString& text);
    void setMixing(bool mixing);

    Job* firstJob_ = nullptr;
    Job* finalJob_ = nullptr;
    QTimer* firstEnd_ = nullptr;   // the first stage chains on instead of ending
    QTimer* finalQueue_ = nullptr; // queues the final stage after the mix
    MergeSettings pending_;        // the settings of the running merge
    MergeWorkFiles work_;
    qint64 startTime_ = 0;
    qint64 newSoundLength_ = -1;
    bool firstStageFailed_ = false;
    bool mixCancelled_ = false;
    bool mixing_ = false;
};
