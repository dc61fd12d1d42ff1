#pragma once
// The video-to-images page: one source video loaded with the page's decoder
// (the decoder of FFVCL), a range chosen on two sliders with a preview of the
// frame at each end, and the size of the images to write (the source's, a
// custom size with or without padding, or a crop area) with their flips and
// rotations.
//
// The frame-selection modes, the image names and the extraction job build on
// this class: the group "Frames to Extract" (framesGroup, laid out by
// framesGrid) holds cb_framerate, which the loader fills, and lowerRow keeps
// room right of the frame-size group for the naming and output group.

#include "common/ui/workspacepage.h"

#include <QImage>
#include <QList>
#include <QStringList>

class CropAreaDialog;
class NumberField;
class OutputOptionsPanel;
class PreviewImage;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class RangeSelection;
class RangeSlider;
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
    void loadDroppedFiles(const QStringList& paths) override;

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

    // Frames to extract.
    QGroupBox* framesGroup;
    QGridLayout* framesGrid;
    QComboBox* cb_framerate; // 1 .. the rounded frame rate of the video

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

    QHBoxLayout* lowerRow; // framesGroup, sizeGroup, room for the output group

    TransformDialog* Teffects = nullptr;
    CropAreaDialog* Tsetcrop_v2i = nullptr;

    // Handlers.
    void bt_loadClick();
    void Button3Click();
    // "Set Cropping Area": shows a frame of the video in the crop dialog.
    void bt_setcrop_v2iClick();

private:
    void createControls();
    void layOutControls();
    void connectControls();
};
