#pragma once
// The batch conversion page: the list of source videos with its four
// commands, and the output options that convert every listed file into one
// chosen format or join them all into one file. The page reads its controls
// into a BatchSettings record in one place (settings()); the job itself is
// built from that record and the list by queueBatch.

#include "common/ui/workspacepage.h"
#include "workspaces/batch/batchsettings.h"

#include <QSize>
#include <QString>

class BatchList;
class Job;
class JobRunner;
class NumberField;
class OutputOptionsPanel;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class QToolButton;
class TFFEncoder;
class TransformDialog;

class BatchPage : public WorkspacePage {
    Q_OBJECT
public:
    // The context's encoder is FFbatch, whose decoder probes the listed
    // files; the page uses the shared lastAddFolder and selectingForJob.
    explicit BatchPage(const PageContext& context, QWidget* parent = nullptr);
    ~BatchPage() override;

    // The batch Transform dialog is created after the main window; until it
    // is attached, "Set Transform Effects" shows nothing and no effect is set.
    void setTransformDialog(TransformDialog* dialog);
    TransformDialog* transformDialog() const;
    // Takes "Teffects_batch".
    void attachForms(const FormLookup& forms) override;
    // "Drag Video Files Here!" over the list while it is empty.
    void registerHints(DragHints& hints) override;
    // A file dropped on ListView1: addFile.
    bool takeDroppedFile(DropTarget target, const QString& path) override;
    // Ctrl+O: the page's own video loader.
    bool openPrimary() override;

    BatchList* list() const { return list_; }
    Job* job() const { return job_; }

    // The page's controls as they stand, as one record.
    BatchSettings settings() const;

    // The list's commands.
    void addFile(const QString& path);
    void SpeedButton5Click(); // "Add Video File"
    void SpeedButton4Click(); // "Add Video Files from Folder"
    void SpeedButton3Click(); // "Remove"
    void SpeedButton2Click(); // "Clear All"

    // Output kind, mode, and the enabling rules of the other options.
    void tovideo_batchClick();
    void tomutevideo_batchClick();
    void toaudio_batchClick();
    void convertto_batchClick();
    void join_batchClick();

    void Button11Click(); // "Set Transform Effects"
    void Button9Click();  // "Convert"
    // The job's commands: every row probed as "Convert" does, the tasks
    // queued on a scratch encoder; the output folder (or join output) last
    // chosen, else a placeholder.
    QStringList commandPreview(QString* note) override;
    void timer_batchTimer();
    void timer_ffbatch_endTimer();

    // The areas that move the main window when pressed.
    QList<QWidget*> dragAreas() const override;

    QString outputFolder; // convert mode: the folder last chosen, kept while the program runs

    QTableView* ListView1 = nullptr;
    QLabel* label_totalfiles = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton2 = nullptr;

    QGroupBox* sss = nullptr;
    QRadioButton* tovideo_batch = nullptr;
    QRadioButton* tomutevideo_batch = nullptr;
    QRadioButton* toaudio_batch = nullptr;
    QRadioButton* convertto_batch = nullptr;
    QRadioButton* join_batch = nullptr;
    QComboBox* toformats_batch = nullptr;
    // The shared output options; its controls carry the page's names.
    OutputOptionsPanel* outputPanel = nullptr;

    QFrame* panel_audio_batch = nullptr;
    QRadioButton* radio_originalvolume_batch = nullptr;
    QRadioButton* radio_changevolume_batch = nullptr;
    NumberField* spin_volume_batch = nullptr;
    QRadioButton* radio_originaltempo_batch = nullptr;
    QRadioButton* radio_changetempo_batch = nullptr;
    NumberField* spin_tempo_batch = nullptr;

    QFrame* panel_video_batch = nullptr;
    QRadioButton* radio_originalframesize_batch = nullptr;
    QRadioButton* radio_customframesize_batch = nullptr;
    NumberField* EdCustomWidth_batch = nullptr;
    NumberField* Edcustomheight_batch = nullptr;
    QCheckBox* cb_proportion_batch = nullptr;
    QCheckBox* cb_pad_batch = nullptr;
    QPushButton* Button11 = nullptr;
    QRadioButton* radio_originalmotion_batch = nullptr;
    QRadioButton* radio_changemotion_batch = nullptr;
    NumberField* spin_motion_batch = nullptr;

    QPushButton* Button9 = nullptr;

    QTimer* timer_batch = nullptr;
    QTimer* timer_ffbatch_end = nullptr;

private:
    void buildControls();
    void buildLayout();
    void connectControls();
    void fillFormats(BatchOutputKind kind);
    void showSelectedRow(int row);
    void viewRowChanged(int row);
    QSize sourceSize() const;
    bool startConvert();
    bool startJoin();

    TFFEncoder& FFbatch_;
    QString& lastAddFolder_;
    bool& selectingForJob_;
    BatchList* list_ = nullptr;
    Job* job_ = nullptr;
    QString joinOutput_; // join mode: the name the save dialog returned
    bool syncingView_ = false;
};
