#pragma once
// The images-to-video page: the image list `ImageList` with its commands and
// the preview of the selected picture, and the output options of one
// slideshow video. A run goes through three steps inside the shared
// progress dialog: the button checks the settings and asks for the output;
// the copy step (timer_copyimage) writes every listed picture as a numbered
// JPEG copy into the working folder; the start step (timer_i2v) queues one
// task over those copies on FFi2v. The working folder is emptied when the
// task ends, and also when a run stops before encoding.

#include "common/ui/workspacepage.h"
#include "workspaces/images_to_video/slideshowsettings.h"

#include <QString>
#include <QStringList>

class ImageCopyStep;
class Job;
class NumberField;
class OutputOptionsPanel;
class PathList;
class PathListView;
class PreviewImage;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class TFFEncoder;
struct TTerminateInfo;

class SlideshowPage : public WorkspacePage {
    Q_OBJECT
public:
    // The context's encoder is FFi2v; its decoder stays unused (no source).
    explicit SlideshowPage(const PageContext& context, QWidget* parent = nullptr);
    ~SlideshowPage() override;

    // "Drag Image Files Here!" over the empty list and "Drag Image File
    // Here!" over the preview while the list is empty.
    void registerHints(DragHints& hints) override;
    QList<QWidget*> dragAreas() const override;
    // A picture dropped on ImageList or ImageEnView1 is appended to the list
    // (the router skipped the others); after the drop the last row is
    // selected and the list focused.
    bool takeDroppedFile(DropTarget target, const QString& path) override;
    void finishDrop(DropTarget target) override;
    // The one command "Create Video" would run, over the working folder's
    // copies (named before they exist) into a placeholder output.
    QStringList commandPreview(QString* note) override;

    PathList& list() const { return *list_; }
    Job* job() const { return job_; }
    // The page's controls as they stand, as one record.
    SlideshowSettings settings() const;
    // The output of the last run started (the save dialog's answer).
    QString outputFile() const { return output_; }

    TFFEncoder& FFi2v;

    // The list and its commands (tool buttons; their hints are their texts).
    QGroupBox* GroupBox_images = nullptr;
    PathListView* ImageList = nullptr;
    QLabel* Label_Total = nullptr;
    QToolButton* btn_add = nullptr;
    QToolButton* btn_openfolder = nullptr;
    QToolButton* btn_copy = nullptr;
    QToolButton* btn_insert = nullptr;
    QToolButton* btn_delete = nullptr;
    QToolButton* btn_clear = nullptr;
    QToolButton* btn_up = nullptr;
    QToolButton* btn_down = nullptr;
    QToolButton* btn_load = nullptr;
    QToolButton* btn_save = nullptr;
    PreviewImage* ImageEnView1 = nullptr;

    // Output options.
    QGroupBox* GroupBox_output = nullptr;
    NumberField* edit_ips = nullptr; // "Image Per Second"
    NumberField* edit_fps = nullptr; // "Frame Per Second(FPS)"
    QRadioButton* radio_firstimage = nullptr;
    QRadioButton* radio_custom = nullptr;
    NumberField* edwidth = nullptr;
    NumberField* edheight = nullptr;
    QCheckBox* chk_mixaudio = nullptr; // "Add Audio"
    QLineEdit* edit_mixaudio = nullptr;
    QPushButton* Button1 = nullptr; // "....." (Select Audio File)
    // The shared panel's sound part: volume and tempo.
    OutputOptionsPanel* soundOptions = nullptr;
    QFrame* panel_sound_i2v = nullptr;
    QRadioButton* radio_originalvolume = nullptr;
    QRadioButton* radio_changevolume = nullptr;
    NumberField* spin_volume = nullptr;
    QRadioButton* radio_originalmotion = nullptr;
    QRadioButton* radio_changemotion = nullptr;
    NumberField* spin_motion = nullptr;
    QCheckBox* ch_isopenvideofile = nullptr;
    QPushButton* btn_make = nullptr; // "Create Video"

    QTimer* timer_copyimage = nullptr;
    QTimer* timer_i2v = nullptr;
    QTimer* timer_ffi2v_end = nullptr;

    // Handlers.
    void btn_makeClick();
    void Button1Click();
    void chk_mixaudioClick();
    void radio_sizeClick();
    void timer_copyimageTimer();
    void timer_i2vTimer();
    void timer_ffi2v_endTimer();

private:
    void createControls();
    void createOutputControls();
    void layOutControls();
    void connectControls();
    void copyFinished(bool ok, const QString& message);
    // The checks of "Create Video" before any dialog, each with its message.
    bool startChecksPass(const SlideshowSettings& s);
    bool buildTask(TFFEncoder& encoder);
    // Queues the run's one task on encoder over imageCount copies in
    // tmpFolder(): the run and the command preview both build it here.
    bool queueTask(TFFEncoder& encoder, const SlideshowSettings& s, const QString& output, int imageCount,
                   QSize firstImage, QString& message, const QString& sequenceStandIn = QString());
    // A run that stops before encoding: "Process Error! Please try again!",
    // the working folder emptied, the dialog closed.
    void abandonRun();
    void encoderTerminated(const TTerminateInfo& info);
    void showPreview(const QImage& image);

    PathList* list_ = nullptr;
    Job* job_ = nullptr;
    ImageCopyStep* copyStep_ = nullptr;
    // The run under way: its settings, output and rows as they were when
    // "Create Video" was pressed.
    SlideshowSettings pending_;
    QString output_;
    QStringList rows_;
};
