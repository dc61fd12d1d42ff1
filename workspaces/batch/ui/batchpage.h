#pragma once
// The batch conversion page: the list of source videos with its four
// commands, and the output options that convert every listed file into one
// chosen format or join them all into one file. The page reads its controls
// into a BatchSettings record in one place (settings()); the job itself is
// built from that record and the list by queueBatch.

#include "options/ui/proportioncoupling.h"
#include "workspaces/batch/batchsettings.h"

#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

class BatchList;
class Job;
class JobRunner;
class NumberField;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class QToolButton;
class TFFEncoder;
class TransformDialog;

class BatchPage : public QWidget {
    Q_OBJECT
public:
    // FFbatch: the batch encoder, whose decoder probes the listed files.
    // jobs: the main window's job runner. lastAddFolder and selectingForJob:
    // the main window's shared values.
    BatchPage(TFFEncoder& FFbatch, JobRunner& jobs, QString& lastAddFolder, bool& selectingForJob,
              QWidget* parent = nullptr);
    ~BatchPage() override;

    // The batch Transform dialog is created after the main window; until it
    // is attached, "Set Transform Effects" shows nothing and no effect is set.
    void setTransformDialog(TransformDialog* dialog);
    TransformDialog* transformDialog() const { return effects_; }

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
    void radio_originalframesize_batchClick();
    void radio_customframesize_batchClick();
    void cb_proportion_batchClick();

    void Button11Click(); // "Set Transform Effects"
    void Button9Click();  // "Convert"
    void timer_batchTimer();
    void timer_ffbatch_endTimer();

    // The areas that move the main window when pressed.
    QList<QWidget*> dragAreas() const;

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

    QWidget* panel_audio_batch = nullptr;
    QRadioButton* radio_originalvolume_batch = nullptr;
    QRadioButton* radio_changevolume_batch = nullptr;
    NumberField* spin_volume_batch = nullptr;
    QRadioButton* radio_originaltempo_batch = nullptr;
    QRadioButton* radio_changetempo_batch = nullptr;
    NumberField* spin_tempo_batch = nullptr;

    QWidget* panel_video_batch = nullptr;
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

protected:
    // Files dropped on the list go to addFile, one by one, in order.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<ProportionCoupling> proportion_;
    void buildControls();
    void buildLayout();
    void connectControls();
    void fillFormats(BatchOutputKind kind);
    void showSelectedRow(int row);
    void viewRowChanged(int row);
    void EdCustomWidth_batchChange(const QString& text);
    void Edcustomheight_batchChange(const QString& text);
    QSize sourceSize() const;
    bool startConvert();
    bool startJoin();

    TFFEncoder& FFbatch_;
    QString& lastAddFolder_;
    bool& selectingForJob_;
    BatchList* list_ = nullptr;
    Job* job_ = nullptr;
    TransformDialog* effects_ = nullptr;
    QString joinOutput_; // join mode: the name the save dialog returned
    bool syncingView_ = false;
};
