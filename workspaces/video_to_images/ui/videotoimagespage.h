#pragma once
// The video-to-images page: one source video loaded with the page's decoder
// (the decoder of FFVCL), a range chosen on two sliders with a preview of the
// frame at each end, and the size of the images to write (the source's, a
// custom size with or without padding, or a crop area) with their flips and
// rotations.
//
// Below them: which frames to take ("Frames to Extract", with the
// "Multiple Frames Image" grid), and the image format, names, zero padding
// and "Extract Images" ("Output Images"). The page reads its controls into
// an ExtractSettings record in one place (settings()); the job itself runs
// in ExtractRunner.

#include "common/ui/workspacepage.h"
#include "workspaces/video_to_images/extractsettings.h"

#include <QImage>
#include <QList>
#include <QStringList>

class CropAreaDialog;
class ExtractRunner;
class NumberField;
class OutputOptionsPanel;
class PreviewImage;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RangeSelection;
class RangeSlider;
class QTimer;
class SpinField;
class StepButtons;
class TFFEncoder;
class TransformDialog;

class VideoToImagesPage : public WorkspacePage {
    Q_OBJECT
public:
    // The context's encoder is FFVCL; its decoder holds the loaded video.
    explicit VideoToImagesPage(const PageContext& context, QWidget* parent = nullptr);
    ~VideoToImagesPage() override;

    // The "Transform" dialog and the crop area dialog are created after the
    // main window; until they are attached "Image Transform" and "Set
    // Cropping Area" do nothing.
    void attachDialogs(TransformDialog* effects, CropAreaDialog* setcrop);
    // Takes "Teffects" and "Tsetcrop_v2i".
    void attachForms(const FormLookup& forms) override;
    // "Drag Video File Here!" over both previews while no video is loaded.
    void registerHints(DragHints& hints) override;

    // Loads a video into the page: probe it (a refused file shows why), keep
    // its duration and frame estimate, show its path, set the custom size
    // to its size, fill the frame-rate list, black the previews and reset
    // the sliders.
    void loadExtractVideo(const QString& path);
    // Files dropped on the page, loaded one after the other.
    bool takeDroppedFile(DropTarget target, const QString& path) override;
    // Ctrl+O: the page's own video loader.
    bool openPrimary() override;

    // Group boxes that move the main window when pressed.
    QList<QWidget*> dragAreas() const override;

    TFFEncoder& FFVCL;
    qint64 extractDuration = -1; // container duration of the loaded video, microseconds
    int extractFrameCount = 0;   // its estimated frame count
    // The frame the previews decoded last (empty after a load).
    const QImage& extractPreview() const;

    // Source.
    QGroupBox* sourceGroup;
    QLabel* label_fromvideo;
    QPushButton* bt_load; // "Load Video File ..."

    // Range.
    QGroupBox* rangeGroup;
    RangeSelection* range;
    RangeSlider* split_begin;
    RangeSlider* split_end;
    QWidget* split_position_back;
    QWidget* split_position_front;
    QLabel* Label_begintime;
    QLabel* label_beginframe;
    QLabel* label_totaltime;
    QLabel* label_totalframe;
    QLabel* Label_endtime;
    QLabel* label_endframe;
    StepButtons* SpinButton1;
    StepButtons* SpinButton2;
    PreviewImage* Image_start;
    PreviewImage* image_end;

    // Frames to extract: one selection mode enables its own field.
    QGroupBox* framesGroup;
    QGridLayout* framesGrid;
    QRadioButton* radio_allframes;    // "All Frames"
    QRadioButton* radio_everyseconds; // "Every" N "Seconds"
    NumberField* edit_everyseconds;
    QRadioButton* radio_fps;         // "Frame Per Second (FPS)"
    QComboBox* cb_framerate;         // 1 .. the rounded frame rate of the video
    QRadioButton* radio_everyframes; // "Every" N "Frames"
    NumberField* edit_everyframes;
    QRadioButton* radio_total; // "Total" T "Frames"
    NumberField* edit_imageamount;
    QRadioButton* radio_scene; // "Frames by Scene Change" X "%"
    NumberField* se_scenechange;
    QRadioButton* radio_express; // "Express Total" K "Frames (Special for Big Video File)"
    NumberField* edit_express;
    QCheckBox* ck_tile; // "Multiple Frames Image"
    NumberField* se_lines;
    NumberField* se_columns;

    // Frame size and transforms.
    QGroupBox* sizeGroup;
    OutputOptionsPanel* sizePanel;    // the shared panel's picture part, with the page's names
    QRadioButton* radio_original_v2i; // "Original"
    QRadioButton* radio_custom_v2i;   // "Custom"
    QRadioButton* radio_crop_v2i;     // "Crop Frame"
    NumberField* EdCustomWidth_v2i;
    NumberField* Edcustomheight_v2i;
    QCheckBox* cb_proportion_v2i; // "Proportion"
    QCheckBox* cb_pad_v2i;        // "Add Padding to Fit Customize Frame Size"
    QPushButton* bt_setcrop_v2i;  // "Set Cropping Area"
    QPushButton* Button3;         // "Image Transform"

    // Output images.
    QGroupBox* outputGroup;
    QComboBox* cb_imageformats;      // the image formats, "*.JPG" first
    QRadioButton* radio_asvideoname; // "As Same as Video File"
    QCheckBox* ck_maxlength;         // "Maximum Length"
    NumberField* ed_maxlength;       // 2..1000
    QRadioButton* radio_asstring;    // "As this String"
    QLineEdit* edit_namestring;      // at most 50 characters
    QCheckBox* chk_padzero;          // "Pad the Numbering with Zeros"
    QPushButton* btn_extract;        // "Extract Images"

    QHBoxLayout* lowerRow; // framesGroup, sizeGroup, outputGroup

    // The output folder last chosen on this page, offered by the next
    // folder dialog.
    QString extractOutputFolder;

    // The job and its timers (owned by extractRun).
    ExtractRunner* extractRun;
    QTimer* timer_vcl;
    QTimer* timer_ffvcl_composite;
    QTimer* timer_ffvcl_padzero;
    QTimer* timer_padzero;
    QTimer* timer_ffvcl_end;

    TransformDialog* Teffects = nullptr;
    CropAreaDialog* Tsetcrop_v2i = nullptr;

    // Handlers.
    void bt_loadClick();
    void Button3Click();
    // "Set Cropping Area": shows a frame of the video in the crop dialog.
    void bt_setcrop_v2iClick();
    // "Extract Images": the checks in order, the output folder, then the
    // job with its progress dialog (returns once the dialog has closed).
    void btn_extractClick();
    // The job's commands: the checks of "Extract Images", then its tasks
    // queued on a scratch encoder; the output folder last chosen, else a
    // placeholder. A composite pass that follows is described in note.
    QStringList commandPreview(QString* note) override;

    // The page's controls as one record, number fields as typed.
    ExtractSettings settings() const;

    // Enabling rules: the selection mode's field, the grid fields, the
    // naming controls.
    void updateModeFields();
    void updateTileFields();
    void updateNamingFields();

private:
    // The checks of "Extract Images" before the output folder is asked
    // for, each showing its message; true when all pass.
    bool extractChecksPass(const ExtractSettings& s);
    void createControls();
    void createFramesControls();
    void createOutputControls();
    void layOutControls();
    void layOutFramesGroup();
    void layOutOutputGroup();
    QLayout* layOutTileControls();
    void connectControls();
    ExtractMode mode() const;

    // The spin fields with their buttons (enabled as a whole).
    SpinField* sceneSpin_ = nullptr;
    SpinField* linesSpin_ = nullptr;
    SpinField* columnsSpin_ = nullptr;
    SpinField* maxLengthSpin_ = nullptr;
};
