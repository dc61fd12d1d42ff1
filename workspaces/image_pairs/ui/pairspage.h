#pragma once
// The image and audio pairs page: two parallel lists, image row i paired
// with audio row i, and the output options that make one video per pair
// into one folder. The page reads its controls into a PairSettings record
// in one place (settings()); the tasks are built from that record by the
// pure pair builder, and PairsRun runs them one after the other.

#include "common/ui/workspacepage.h"
#include "workspaces/image_pairs/pairsettings.h"

#include <QStringList>

class NumberField;
class PairsRun;
class PathList;
class PathListView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

class PairsPage : public WorkspacePage {
    Q_OBJECT
public:
    // The context's encoder is FFi2vbb; the page uses the shared
    // lastAddFolder, selectingForJob and batchOutputFolder.
    explicit PairsPage(const PageContext& context, QWidget* parent = nullptr);
    ~PairsPage() override;

    // "Drag Image Files Here!" and "Drag Audio Files Here!" over the empty lists.
    void registerHints(DragHints& hints) override;
    QList<QWidget*> dragAreas() const override;

    PathList& imageList() const { return *imageList_; }
    PathList& audioList() const { return *audioList_; }
    PairsRun& run() const { return *run_; }

    // The page's controls as they stand, as one record.
    PairSettings settings() const;

    // A file dropped on imagelist_i2vbb or audiolist_i2vbb is appended to
    // its list (the router checked its extension); after the drop the last
    // row is selected, which sets the total label, and the list focused.
    bool takeDroppedFile(DropTarget target, const QString& path) override;
    void finishDrop(DropTarget target) override;
    // The command of every pair, in run order, into the output folder (a
    // placeholder before one was chosen).
    QStringList commandPreview(QString* note) override;

    // Handlers.
    void btn_makeivbClick(); // "Create Video"
    void timer_i2vbbTimer();
    void timer_ffi2vbb_endTimer();
    void radio_customdurationClick();
    void radio_audiodurationClick();
    void radio_originalwhClick();
    void radio_customwhClick();

    // The lists.
    QGroupBox* imageGroup = nullptr;
    PathListView* imagelist_i2vbb = nullptr;
    QLabel* Label_Totalivb_image = nullptr;
    QToolButton* btn_addivb_image = nullptr;
    QToolButton* btn_openfolderivb_image = nullptr;
    QToolButton* btn_copy_image = nullptr;
    QToolButton* btn_insert_image = nullptr;
    QToolButton* btn_deleteivb_image = nullptr;
    QToolButton* btn_clearivb_image = nullptr;
    QToolButton* btn_fillivb_image = nullptr;
    QToolButton* btn_upivb_image = nullptr;
    QToolButton* btn_downivb_image = nullptr;
    QToolButton* btn_loadivb_image = nullptr;
    QToolButton* btn_saveivb_image = nullptr;

    QGroupBox* audioGroup = nullptr;
    PathListView* audiolist_i2vbb = nullptr;
    QLabel* Label_Totalivb_audio = nullptr;
    QToolButton* btn_addivb_audio = nullptr;
    QToolButton* btn_openfolderivb_audio = nullptr;
    QToolButton* btn_copy_audio = nullptr;
    QToolButton* btn_insert_audio = nullptr;
    QToolButton* btn_deleteivb_audio = nullptr;
    QToolButton* btn_clearivb_audio = nullptr;
    QToolButton* btn_fillivb_audio = nullptr;
    QToolButton* btn_upivb_audio = nullptr;
    QToolButton* btn_downivb_audio = nullptr;
    QToolButton* btn_loadivb_audio = nullptr;
    QToolButton* btn_saveivb_audio = nullptr;

    // "Output Options".
    QGroupBox* optionsGroup = nullptr;
    QRadioButton* radio_customduration = nullptr; // "Custom"
    NumberField* edit_customduration = nullptr;   // seconds
    QRadioButton* radio_audioduration = nullptr;  // "Audio Duration"
    QRadioButton* radio_originalwh = nullptr;     // "Original"
    QRadioButton* radio_customwh = nullptr;       // "Custom"
    NumberField* edwidthivb = nullptr;
    NumberField* edheightivb = nullptr;
    NumberField* edit_fpsbb = nullptr;
    QComboBox* cb_videoformatsb = nullptr;
    QComboBox* combo_namedfiles = nullptr;
    QCheckBox* ch_isopenfolderivb = nullptr;
    QPushButton* btn_makeivb = nullptr;

    QTimer* timer_i2vbb = nullptr;
    QTimer* timer_ffi2vbb_end = nullptr;

private:
    PathList& droppedList(DropTarget target) const;
    void buildLists();
    void buildOptions();
    void buildLayout();
    void connectLists();
    void connectOptions();
    // Before each pair: without audio rows the outputs are named after the
    // images, and the control shows it.
    void forceImageNaming();
    // The checks of "Create Video" before any dialog, each with its message.
    bool startChecksPass();

    PathList* imageList_ = nullptr;
    PathList* audioList_ = nullptr;
    PairsRun* run_ = nullptr;
};
