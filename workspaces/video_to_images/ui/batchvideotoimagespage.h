#pragma once
// The batch video-to-images page: a list of videos, each probed in-process
// when its row is selected, and the extraction of still images from every
// listed video, one after the other, with the choices of the single
// video-to-images page applied to each whole video. The page reads its
// controls into a BatchExtractSettings record in one place (settings());
// the tasks, names and progress come from the pure builder
// (workspaces/video_to_images/batchextract.h).
//
// The run is a chain of timers inside the shared progress dialog, which
// stays shown from "Extract Images" to the end of the last video:
// timer_vclbb queues one video, the encoder's final report continues with
// the composite pass (timer_ffvclbb_composite) or the next video, and after
// the last one the padding pass (timer_ffvclbb_padzero, timer_padzero2) and
// the end message (timer_ffvclbb_end).

#include "common/ui/workspacepage.h"
#include "engine/records.h"
#include "workspaces/video_to_images/batchextract.h"
#include "workspaces/video_to_images/padzero.h"

#include <QList>
#include <QString>

#include <memory>

class BatchVideoList;
class CompositePass;
class NumberField;
class OutputOptionsPanel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class QToolButton;
class TFFDecoder;
class TFFEncoder;
class TransformDialog;

class BatchVideoToImagesPage : public WorkspacePage {
    Q_OBJECT
public:
    // The context's encoder is FFVCLbb; its decoder probes the listed files.
    explicit BatchVideoToImagesPage(const PageContext& context, QWidget* parent = nullptr);
    ~BatchVideoToImagesPage() override;

    // Takes "Teffects_bb" (shown by "Image Transform").
    void attachForms(const FormLookup& forms) override;
    void setTransformDialog(TransformDialog* dialog);
    // "Drag Video Files Here!" over the empty list.
    void registerHints(DragHints& hints) override;
    // A file dropped on videolist is appended to the list (its extension
    // was checked by the router); after the drop the last row is selected
    // and the list focused, once the list has added every queued file.
    bool takeDroppedFile(DropTarget target, const QString& path) override;
    void finishDrop(DropTarget target) override;
    // Ctrl+O: the page's own video loader.
    bool openPrimary() override;
    QList<QWidget*> dragAreas() const override;
    // The commands of every listed video in run order, each built as the
    // run builds and queues its tasks, into the output folder (a placeholder
    // before one was chosen). The grids composed afterwards and the padding
    // of the names are named in the note.
    QStringList commandPreview(QString* note) override;

    BatchVideoList* list() const { return list_; }
    // The page's controls as they stand, as one record.
    BatchExtractSettings settings() const;

    TFFEncoder& FFVCLbb;

    // The list.
    QGroupBox* listGroup = nullptr;
    QTableView* videolist = nullptr;
    QToolButton* vib_add = nullptr;       // "Add Video File"
    QToolButton* vib_addfolder = nullptr; // "Add Video Files from Folder"
    QToolButton* vib_remove = nullptr;    // "Remove"
    QToolButton* vib_clear = nullptr;     // "Clear All"
    QLabel* Label_Total2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // "Video File Information"

    // Frames to extract.
    QGroupBox* framesGroup = nullptr;
    QRadioButton* radio_allframes2 = nullptr;
    QRadioButton* radio_everyseconds2 = nullptr;
    NumberField* edit_everyseconds2 = nullptr;
    QRadioButton* radio_fps2 = nullptr;
    QComboBox* cb_framerate2 = nullptr;
    QRadioButton* radio_everyframes2 = nullptr;
    NumberField* edit_everyframes2 = nullptr;
    QRadioButton* radio_total2 = nullptr;
    NumberField* edit_imageamount2 = nullptr;
    QRadioButton* radio_scene2 = nullptr;
    NumberField* se_scenechange2 = nullptr;
    QRadioButton* radio_express2 = nullptr;
    NumberField* edit_express2 = nullptr;
    QCheckBox* ck_tile2 = nullptr; // "Multiple Frames Image"
    NumberField* se_lines2 = nullptr;
    NumberField* se_columns2 = nullptr;

    // Frame size.
    QGroupBox* sizeGroup = nullptr;
    OutputOptionsPanel* sizePanel = nullptr;
    QRadioButton* radio_original3 = nullptr;
    QRadioButton* radio_custom3 = nullptr;
    NumberField* EdCustomWidth3 = nullptr;
    NumberField* EdCustomHeight3 = nullptr;
    QCheckBox* cb_proportion3 = nullptr;
    QCheckBox* cb_pad2 = nullptr;
    QPushButton* Button4 = nullptr; // "Image Transform"

    // Output.
    QGroupBox* outputGroup = nullptr;
    QComboBox* cb_imageformatsb = nullptr;
    QRadioButton* radio_asvideoname2 = nullptr;
    QCheckBox* ck_maxlength2 = nullptr;
    NumberField* ed_maxlength2 = nullptr;
    QRadioButton* radio_asstring2 = nullptr;
    QLineEdit* edit_namestring2 = nullptr;
    QCheckBox* ch_separate_folder = nullptr;
    QCheckBox* chk_padzero2 = nullptr;
    QPushButton* Button2 = nullptr; // "Extract Images"

    QTimer* timer_vclbb = nullptr;
    QTimer* timer_ffvclbb_composite = nullptr;
    QTimer* timer_ffvclbb_padzero = nullptr;
    QTimer* timer_padzero2 = nullptr;
    QTimer* timer_ffvclbb_end = nullptr;

    TransformDialog* Teffects_bb = nullptr;

    // The run's state.
    int batchIndex = 0;
    QList<PadTarget> padTargets;

    // The list's commands.
    void vib_addClick();
    void vib_addfolderClick();
    void vib_removeClick();
    void vib_clearClick();
    void Button4Click();

    // The run.
    void btn_extract2Click();
    void timer_vclbbTimer();
    void FFVCLbbProgress(QObject* sender, PProgressInfo info);
    void FFVCLbbTerminate(QObject* sender, const TTerminateInfo& info);
    void timer_ffvclbb_compositeTimer();
    void timer_ffvclbb_padzeroTimer();
    void timer_padzero2Timer();
    void timer_ffvclbb_endTimer();

private:
    void createControls();
    void createOutputControls();
    void layOutControls();
    void connectControls();
    void connectRun();
    void applyProbe(const MediaFacts& facts);
    void showSelectedRow(int row);
    void selectionModeClick();
    void namingClick();

    // The checks of "Extract Images" before the folder dialog, each with
    // its message.
    bool startChecksPass(const BatchExtractSettings& s);
    // The run's step of one listed video, shared with the command preview:
    // the file exists and decoder opens it with a video stream; false with
    // the step's message and caption.
    static bool openVideo(TFFDecoder& decoder, const QString& path, QString& message, QString& caption);
    // What decoder's open video tells the job.
    static BatchVideo probedVideo(TFFDecoder& decoder, const QString& path);

    // The run's steps.
    bool openForRun(const QString& path);
    void queueVideo();
    void queueStep();
    void startVideo();
    void continueRun();
    void stopRun();
    void removeFrames();

    BatchVideoList* list_ = nullptr;
    bool syncingView_ = false;

    // Per run and per video. Encoder reports and timers act only in their
    // own phase.
    enum class Phase { Idle, Queuing, Running, Composing, Padding };
    Phase phase_ = Phase::Idle;
    BatchExtractSettings runSettings_;
    std::unique_ptr<BatchRunNames> runNames_;
    ExtractJob job_;
    int queued_ = 0;               // tasks of job_ handed to the encoder
    QTimer* queueTimer_ = nullptr; // one Express task per turn of the event loop
    QString framesFolder_;         // this video's single frames (composing runs)
    std::unique_ptr<CompositePass> composite_;
    int compositeFrame_ = 0;
    // The padding pass: target, its plan and the next file.
    int padTarget_ = 0;
    int padFile_ = 0;
    bool padPlanned_ = false;
    QList<PadRename> padPlan_;
};
