#pragma once
// The Cut page: load one video, choose a range on two sliders with previews,
// choose the output (video, muted video or sound only, volume, tempo, frame
// size, crop, flips and rotations, motion) and write the range to a new file
// with one task on the page's encoder.
//
// The controls carry their own names as objectName and member name. The page
// reads them into a CutSettings record in one place (settings()); the option
// texts come from the pure cut job (workspaces/cut/cutjob.h).

#include "common/ui/workspacepage.h"
#include "workspaces/cut/cutsettings.h"

#include <QImage>
#include <QStringList>

class CropAreaDialog;
class Job;
class JobRunner;
class NumberField;
class OutputOptionsPanel;
class PreviewImage;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class RangeSelection;
class RangeSlider;
class StepButtons;
class TFFEncoder;
class TransformDialog;

class CutPage : public WorkspacePage {
    Q_OBJECT
public:
    // The context's encoder is FFcut; its decoder holds the loaded video.
    explicit CutPage(const PageContext& context, QWidget* parent = nullptr);
    ~CutPage() override;

    // The Transform and crop dialogs are created after the main window; the
    // page uses them once they are attached. Without them "Set Transform
    // Effects" and "Set Cropping Area" do nothing, no flips apply and there
    // is no crop area.
    void attachDialogs(TransformDialog* effects, CropAreaDialog* setcrop);
    // Takes "Teffects_cut" and "Tsetcrop_cut".
    void attachForms(const FormLookup& forms) override;
    // "Drag Video File Here!" over both previews while no video is loaded.
    void registerHints(DragHints& hints) override;

    // Loads a video into the page: probe, sound choice, size fields, black
    // previews and reset sliders. A refused file shows why.
    void loadCutVideo(const QString& path);
    // A file dropped on the page (TabSheet1): loadCutVideo.
    bool takeDroppedFile(DropTarget target, const QString& path) override;
    // Ctrl+O: the page's own video loader.
    bool openPrimary() override;

    // The page's settings as the cut job reads them.
    CutSettings settings() const;

    // "Cut": checks the source and the crop area, asks for the output name
    // and starts the job.
    void startCut();
    // "Set Cropping Area": shows a frame of the video in the crop dialog.
    void setCropArea();

    // The cut's one command: the checks of "Cut", then the task queued on a
    // scratch encoder, with "<output>." and the preferred extension in the
    // folder of the last output chosen (else the source's) for the name the
    // save dialog would ask for.
    QStringList commandPreview(QString* note) override;

    // Group boxes and panels that move the main window when pressed.
    QList<QWidget*> dragAreas() const override;

    TFFEncoder& FFcut;
    qint64 cutDuration = -1; // container duration of the loaded video, microseconds
    int cutFrameCount = 0;   // its estimated frame count
    // The frame the previews decoded last (empty after a load).
    const QImage& cutPreview() const;

    // Source.
    QGroupBox* GroupBox4;
    QLabel* label_fromvideo_cut;
    QPushButton* Button5; // "Load Video File ..."

    // Range.
    QGroupBox* split_group;
    RangeSelection* range;
    RangeSlider* split_begin_cut;
    RangeSlider* split_end_cut;
    QWidget* split_position_back_cut;
    QWidget* split_position_front_cut;
    QLabel* label_begintime_cut;
    QLabel* label_beginframe_cut;
    QLabel* label_totaltime_cut;
    QLabel* label_totalframe_cut;
    QLabel* label_endtime_cut;
    QLabel* label_endframe_cut;
    StepButtons* SpinButton3;
    StepButtons* SpinButton4;
    PreviewImage* Image_start_cut;
    PreviewImage* image_end_cut;

    // Output options: the shared panel, whose controls carry the page's names.
    QGroupBox* GroupBox5;
    OutputOptionsPanel* outputPanel;
    QRadioButton* tovideo_cut;     // "To Video"
    QRadioButton* tomutevideo_cut; // "To Mute Video"
    QRadioButton* toaudio_cut;     // "To Audio"

    QFrame* panel_audio;
    QRadioButton* radio_originalvolume_cut;
    QRadioButton* radio_changevolume_cut;
    NumberField* spin_volume_cut;
    QRadioButton* radio_originaltempo_cut;
    QRadioButton* radio_changetempo_cut;
    NumberField* spin_tempo_cut;

    QFrame* panel_video;
    QRadioButton* radio_originalframesize_cut; // "Original"
    QRadioButton* radio_customframesize_cut;   // "Custom"
    QRadioButton* radio_crop_cut;              // "Crop Frame"
    NumberField* EdCustomWidth_cut;
    NumberField* Edcustomheight_cut;
    QCheckBox* cb_proportion_cut; // "Proportion"
    QCheckBox* cb_pad_cut;        // "Add Padding to Fit Customize Frame Size"
    QPushButton* bt_setcrop_cut;  // "Set Cropping Area"
    QPushButton* Button8;         // "Set Transform Effects"
    QRadioButton* radio_originalmotion_cut;
    QRadioButton* radio_changemotion_cut;
    NumberField* spin_motion_cut;

    QPushButton* Button7; // "Cut"

    QTimer* timer_cut;       // start of a cut, 2 ms after the click
    QTimer* timer_ffcut_end; // "Process is finished!"

    TransformDialog* Teffects_cut = nullptr;
    CropAreaDialog* Tsetcrop_cut = nullptr;

    // Handlers.
    void Button5Click();
    void Button8Click();

private:
    void createControls();
    void layOutControls();
    void connectControls();
    // Builds the cut's one task on FFcut from the settings the click read.
    bool runCut(TFFEncoder& encoder);

    Job* job_ = nullptr;
    CutSettings pending_; // the settings of the cut that is starting
    QString lastOutput_;  // the output name chosen last
};
