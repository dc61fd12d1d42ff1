/*
 * Builds the batch page: a table view over a BatchList, the four list buttons, and the "Output
 * Options" group with the shared OutputOptionsPanel, the convert/join radios, the format box and
 * the Convert button. settings() copies the widgets' state into a BatchSettings. Button9Click
 * waits for queued additions, asks for a destination, then starts job_, whose build callback runs
 * queueBatch. The list's selection and the view's current row follow each other through
 * showSelectedRow and viewRowChanged, with syncingView_ and changingRows() stopping the echo.
 * commandPreview probes the rows the same way but queues the tasks only on a scratch encoder.
 */
#include "workspaces/batch/ui/batchpage.h"

#include "common/extlists.h"
#include "common/folders.h"
#include "common/outputname.h"
#include "common/ui/accessiblenames.h"
#include "common/ui/commandpreview.h"
#include "common/ui/draghints.h"
#include "common/ui/jobrunner.h"
#include "common/ui/numberfield.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "options/ui/outputoptionspanel.h"
#include "options/ui/transformdialog.h"
#include "workspaces/batch/batchjob.h"
#include "workspaces/batch/batchlist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Column widths of the list's information columns: frame size, file size,
// time, format. The path column takes the rest of the width.
constexpr int kColumnWidths[] = {110, 100, 115, 110};

QRadioButton* radio(const char* name, const char* text, QWidget* parent) {
    auto* r = new QRadioButton(QString::fromLatin1(text), parent);
    r->setObjectName(name);
    return r;
}

// The hint serves as both tooltip and label, shown beside a 20 x 20 standard icon of the parent's
// style.
QToolButton* speedButton(const char* name, const char* hint, QStyle::StandardPixmap icon, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(QString::fromLatin1(hint));
    b->setText(QString::fromLatin1(hint));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(20, 20));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

} // namespace

BatchPage::BatchPage(const PageContext& context, QWidget* parent)
    : WorkspacePage(context, parent), FFbatch_(encoder()), lastAddFolder_(shared().lastAddFolder),
      selectingForJob_(shared().selectingForJob) {
    setObjectName("BatchPage");
    // The list probes with the batch encoder's own decoder, the same one the job's queueBatch
    // reads, so a row's selection and its task see the same file.
    list_ = new BatchList(FFbatch_.decoder(), selectingForJob_, this);
    // The list must exist first, because the view takes it as its model here; the controls are
    // connected only after both builds.
    buildControls();
    buildLayout();
    rememberPart(outputPanel);
    rememberControls({convertto_batch, join_batch, toformats_batch});

    timer_batch = new QTimer(this);
    timer_batch->setObjectName("timer_batch");
    timer_ffbatch_end = new QTimer(this);
    timer_ffbatch_end->setObjectName("timer_ffbatch_end");
    // No catch-all in the start timer: an exception while queuing reaches
    // the application's error handler, which shows its message.
    job_ = new Job(jobs(), Job::Setup{QString::fromLatin1(batchJobTag), &FFbatch_, false, 2}, timer_batch,
                   timer_ffbatch_end, this);
    job_->caption = [] { return QString::fromLatin1(batchDialogCaption); };
    // Runs when the job starts; settings() is read then, so it already holds the folder or join
    // file chosen in Button9Click.
    job_->build = [this](TFFEncoder& encoder) {
        return queueBatch(encoder, *list_, settings(), selectingForJob_);
    };

    connectControls();
    // The Video kind is checked and its click handler is run, so the format box and the panel
    // start out filled for that kind.
    tovideo_batch->setChecked(true);
    tovideo_batchClick();
}

BatchPage::~BatchPage() = default;

void BatchPage::buildControls() {
    ListView1 = new QTableView(this);
    ListView1->setAccessibleName(QStringLiteral("Video files"));
    ListView1->setObjectName("ListView1");
    // The view shows the list directly; all row rules stay in the model.
    ListView1->setModel(list_);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrow keys move between rows; Tab moves on to the next control.
    ListView1->setTabKeyNavigation(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setShowGrid(true);
    ListView1->setWordWrap(false);
    ListView1->setTextElideMode(Qt::ElideMiddle);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setDefaultSectionSize(22);
    ListView1->horizontalHeader()->setHighlightSections(false);
    ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView1->horizontalHeader()->setStretchLastSection(false);
    ListView1->horizontalHeader()->setSectionResizeMode(BatchList::FilesColumn, QHeaderView::Stretch);
    // The entries of kColumnWidths go to columns 1 to 4, from FrameSizeColumn on; column 0
    // stretches.
    for (int c = 0; c < int(std::size(kColumnWidths)); ++c)
        ListView1->setColumnWidth(BatchList::FrameSizeColumn + c, kColumnWidths[c]);
    acceptDropsOn(DropTarget::ListView1, ListView1);
    QFont bold = ListView1->font();
    bold.setBold(true);
    ListView1->setFont(bold);
    QPalette palette = ListView1->palette();
    palette.setColor(QPalette::Text, QColor(0, 128, 128)); // teal
    // The selected row stays highlighted when the list loses the focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ListView1->setPalette(palette);

    label_totalfiles = new QLabel(this);
    label_totalfiles->setObjectName("label_totalfiles");
    SpeedButton5 = speedButton("SpeedButton5", "Add Video File", QStyle::SP_FileIcon, this);
    SpeedButton4 = speedButton("SpeedButton4", "Add Video Files from Folder", QStyle::SP_DirOpenIcon, this);
    SpeedButton3 = speedButton("SpeedButton3", "Remove", QStyle::SP_DialogDiscardButton, this);
    SpeedButton2 = speedButton("SpeedButton2", "Clear All", QStyle::SP_DialogResetButton, this);

    sss = new QGroupBox("Output Options", this);
    sss->setObjectName("sss");
    convertto_batch = radio("convertto_batch", "Convert to", sss);
    join_batch = radio("join_batch", "Join ", sss);
    convertto_batch->setChecked(true);
    toformats_batch = new QComboBox(sss);
    toformats_batch->setObjectName("toformats_batch");
    toformats_batch->setMinimumWidth(90);
    setAccessibleNames({{toformats_batch, "Output format"}});

    OutputPanelNames names;
    names.toVideo = "tovideo_batch";
    names.toMuteVideo = "tomutevideo_batch";
    names.toAudio = "toaudio_batch";
    names.soundPanel = "panel_audio_batch";
    names.originalVolume = "radio_originalvolume_batch";
    names.changeVolume = "radio_changevolume_batch";
    names.volume = "spin_volume_batch";
    names.originalTempo = "radio_originaltempo_batch";
    names.changeTempo = "radio_changetempo_batch";
    names.tempo = "spin_tempo_batch";
    names.picturePanel = "panel_video_batch";
    names.originalSize = "radio_originalframesize_batch";
    names.customSize = "radio_customframesize_batch";
    names.width = "EdCustomWidth_batch";
    names.height = "Edcustomheight_batch";
    names.proportion = "cb_proportion_batch";
    names.pad = "cb_pad_batch";
    names.transformButton = "Button11";
    names.originalMotion = "radio_originalmotion_batch";
    names.changeMotion = "radio_changemotion_batch";
    names.motion = "spin_motion_batch";
    // The panel reads the source size through a callback, so it always asks the decoder for the
    // row selected last.
    outputPanel = new OutputOptionsPanel(
        names, OutputPanelLayout::Rows, [this] { return sourceSize(); }, sss);
    outputPanel->setObjectName("outputPanel_batch");
    const OutputOptionsPanel& p = *outputPanel;
    // These members only name the panel's own widgets; the panel owns them.
    tovideo_batch = p.toVideo;
    tomutevideo_batch = p.toMuteVideo;
    toaudio_batch = p.toAudio;
    panel_audio_batch = p.soundPanel;
    radio_originalvolume_batch = p.originalVolume;
    radio_changevolume_batch = p.changeVolume;
    spin_volume_batch = p.volume;
    radio_originaltempo_batch = p.originalTempo;
    radio_changetempo_batch = p.changeTempo;
    spin_tempo_batch = p.tempo;
    panel_video_batch = p.picturePanel;
    radio_originalframesize_batch = p.originalSize;
    radio_customframesize_batch = p.customSize;
    EdCustomWidth_batch = p.width;
    Edcustomheight_batch = p.height;
    cb_proportion_batch = p.proportion;
    cb_pad_batch = p.pad;
    Button11 = p.transformButton;
    radio_originalmotion_batch = p.originalMotion;
    radio_changemotion_batch = p.changeMotion;
    spin_motion_batch = p.motion;

    Button9 = new QPushButton("Convert", sss);
    Button9->setObjectName("Button9");
    Button9->setMinimumSize(130, 34);
    QFont big = Button9->font();
    big.setBold(true);
    // The Convert label is a quarter larger: a 9 pt font becomes 11.25 pt.
    big.setPointSizeF(big.pointSizeF() * 1.25);
    Button9->setFont(big);

    // Convert and join are one choice.
    auto* mode = new QButtonGroup(this);
    mode->addButton(convertto_batch);
    mode->addButton(join_batch);
}

void BatchPage::connectControls() {
    connect(SpeedButton5, &QToolButton::clicked, this, &BatchPage::SpeedButton5Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &BatchPage::SpeedButton4Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &BatchPage::SpeedButton3Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &BatchPage::SpeedButton2Click);
    // A widget shortcut fires only while the list has the focus, and it runs the same handler as
    // Remove.
    auto* del = new QShortcut(QKeySequence::Delete, ListView1, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &BatchPage::SpeedButton3Click);

    connect(list_, &BatchList::totalTextChanged, label_totalfiles, &QLabel::setText);
    // The commands show that they wait while files are being added.
    connect(list_, &BatchList::addingChanged, this, [this](bool adding) {
        // The four list buttons and Convert are disabled from the first queued file to the last.
        for (QWidget* w :
             std::initializer_list<QWidget*>{SpeedButton5, SpeedButton4, SpeedButton3, SpeedButton2, Button9})
            w->setEnabled(!adding);
    });
    // Sent only for probes outside a job, so a job does not overwrite the custom size fields.
    connect(list_, &BatchList::sourceSizeFound, this, [this](int width, int height) {
        EdCustomWidth_batch->setValue(width);
        Edcustomheight_batch->setValue(height);
    });
    connect(list_, &BatchList::selectedRowChanged, this, &BatchPage::showSelectedRow);
    // The view's current row reaches the list through viewRowChanged, which filters out moves the
    // code caused itself.
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { viewRowChanged(current.row()); });

    // The panel shows and hides its parts; the format list follows the kind.
    connect(outputPanel, &OutputOptionsPanel::kindChanged, this,
            [this](OutputKind kind) { fillFormats(kind); });
    // Only the newly checked radio runs its handler; the one that turns off stays silent.
    auto onChecked = [this](QRadioButton* r, void (BatchPage::*handler)()) {
        connect(r, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };
    onChecked(convertto_batch, &BatchPage::convertto_batchClick);
    onChecked(join_batch, &BatchPage::join_batchClick);
    connect(Button9, &QPushButton::clicked, this, &BatchPage::Button9Click);
}

void BatchPage::setTransformDialog(TransformDialog* dialog) {
    outputPanel->setTransformDialog(dialog);
}

TransformDialog* BatchPage::transformDialog() const {
    return outputPanel->transformDialog();
}

void BatchPage::attachForms(const FormLookup& forms) {
    // qobject_cast yields null when the form found under that name is not a TransformDialog.
    setTransformDialog(qobject_cast<TransformDialog*>(forms(QStringLiteral("Teffects_batch"))));
}

void BatchPage::registerHints(DragHints& hints) {
    // "Drag Video Files Here!" over the empty list, centred as over a list of
    // 416 x 331 (the hint window is 238 x 37).
    hints.registerTrigger(ListView1, HintKind::Videos, [this] { return list_->count() == 0; },
                          {430 + (416 - 238) / 2, 50 + (331 - 37) / 2});
}

QList<QWidget*> BatchPage::dragAreas() const {
    return {sss, outputPanel, panel_audio_batch, panel_video_batch};
}

BatchSettings BatchPage::settings() const {
    BatchSettings s;
    // The panel's choices are read once and then copied field by field.
    const OutputChoices out = outputPanel->settings();
    s.outputKind = out.kind;
    s.mode = join_batch->isChecked() ? BatchMode::Join : BatchMode::Convert;
    s.targetFormat = toformats_batch->currentText();
    s.volume = out.volume;
    s.tempo = out.tempo;
    s.frameSize = out.frameSize == FrameSizeMode::Custom ? BatchFrameSize::Custom : BatchFrameSize::Original;
    s.customWidth = frameSideValue(out.customWidth);
    s.customHeight = frameSideValue(out.customHeight);
    s.proportion = out.proportion;
    s.pad = out.pad;
    s.transform = outputPanel->transformFlags();
    s.motion = out.motion;
    // Empty until startConvert or startJoin has stored a choice.
    s.outputFolder = outputFolder;
    s.joinOutput = joinOutput_;
    return s;
}

// --- the list ----------------------------------------------------------------

void BatchPage::addFile(const QString& path) {
    list_->addFile(path);
}

bool BatchPage::takeDroppedFile(DropTarget, const QString& path) {
    // Always true: the drop counts as taken even when addFile refuses the file with its own
    // message.
    addFile(path);
    return true;
}

void BatchPage::SpeedButton5Click() {
    OpenFileRequest request;
    request.filter = "Video Files|" + videoInputExts;
    request.fileName.clear();
    request.multiSelect = true;
    // Every chosen file goes through the queue and is checked by extension as addFile checks it.
    list_->addFiles(ui().openFiles(request));
}

void BatchPage::SpeedButton4Click() {
    // addFolder writes the chosen folder back, so the next dialog starts there.
    list_->addFolder(lastAddFolder_);
}

// While files are being added, the list's commands and "Convert" wait until
// the last one is in, so none of them acts on a half-built list.
void BatchPage::SpeedButton3Click() {
    list_->whenIdle([this] { list_->removeSelected(); });
}

void BatchPage::SpeedButton2Click() {
    list_->whenIdle([this] { list_->clearAll(); });
}

void BatchPage::showSelectedRow(int row) {
    // The list's selection drives the view; the view's own reaction is not
    // a new choice of the user.
    syncingView_ = true;
    QItemSelectionModel* selection = ListView1->selectionModel();
    if (row >= 0) {
        const QModelIndex index = list_->index(row, 0);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ListView1->scrollTo(index);
    } else {
        selection->clearSelection();
        // NoUpdate clears the current index without making a new selection.
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    syncingView_ = false;
}

void BatchPage::viewRowChanged(int row) {
    // Moves caused by this code, by row inserts or removals, by an empty current index or by the
    // row already selected are ignored; any other move probes the row.
    if (syncingView_ || list_->changingRows() || row < 0 || row == list_->selectedRow())
        return;
    // The probe may remove this row, after which no row is selected.
    list_->selectRow(row);
}

// --- output options ----------------------------------------------------------

void BatchPage::fillFormats(BatchOutputKind kind) {
    toformats_batch->clear();
    toformats_batch->addItems(splitExtList(batchFormatList(kind)));
    // The first format of the new list becomes the choice, so a format from the former kind never
    // stays selected.
    toformats_batch->setCurrentIndex(0);
}

void BatchPage::tovideo_batchClick() {
    fillFormats(BatchOutputKind::Video);
    outputPanel->outputKindClick();
}

void BatchPage::tomutevideo_batchClick() {
    fillFormats(BatchOutputKind::MuteVideo);
    outputPanel->outputKindClick();
}

void BatchPage::toaudio_batchClick() {
    fillFormats(BatchOutputKind::Audio);
    outputPanel->outputKindClick();
}

void BatchPage::convertto_batchClick() {
    // Pad is enabled again only when a custom size is chosen; switching to join had disabled it.
    if (radio_customframesize_batch->isChecked())
        cb_pad_batch->setEnabled(true);
}

void BatchPage::join_batchClick() {
    // A join never pads: the box is unchecked and locked.
    cb_pad_batch->setChecked(false);
    cb_pad_batch->setEnabled(false);
}

QSize BatchPage::sourceSize() const {
    // The video of the selected row, which the batch decoder holds open.
    const TFFDecoder& decoder = FFbatch_.decoder();
    // Answers only while the decoder holds a file with video; (-1, -1) otherwise.
    if (decoder.isOpen() && decoder.videoStreamIndex() >= 0) {
        const TVideoStreamInfo video = decoder.videoInfo();
        return QSize(video.width, video.height);
    }
    return QSize(-1, -1);
}

// --- the job -----------------------------------------------------------------

void BatchPage::Button9Click() {
    if (list_->adding()) {
        // A press while files are still being added is repeated once the last of them is in.
        list_->whenIdle([this] { Button9Click(); });
        return;
    }
    if (list_->count() == 0) {
        ui().message("Please add file at first!", "Error", MsgIcon::Warning);
        return;
    }
    // Each start asks for a destination; a cancelled dialog leaves the job unstarted.
    const bool started = join_batch->isChecked() ? startJoin() : startConvert();
    if (started)
        job_->start();
}

QStringList BatchPage::commandPreview(QString* note) {
    if (note)
        note->clear();
    // While files are being added there are no commands, only a note saying so.
    if (list_->adding()) {
        if (note)
            *note = QString::fromLatin1(kListStillAddingNote);
        return {};
    }
    if (list_->count() == 0) {
        ui().message("Please add file at first!", "Error", MsgIcon::Warning);
        return {};
    }
    // A local copy: the placeholders below serve the preview only and are never stored in the
    // page.
    BatchSettings s = settings();
    QString placeholder;
    if (join_batch->isChecked()) {
        if (s.joinOutput.isEmpty()) {
            const SaveFilter filter = saveFilterFromList(
                s.outputKind == BatchOutputKind::Audio ? "wav" : "avi", batchFormatList(s.outputKind));
            s.joinOutput = placeholderOutput(QString::fromLatin1(kFolderPlaceholder), filter.defaultExt);
            placeholder =
                placeholderNote(QStringLiteral("output name"), QStringLiteral("Convert")) + QLatin1Char(' ');
        }
    } else if (s.outputFolder.isEmpty()) {
        s.outputFolder = QString::fromLatin1(kFolderPlaceholder);
        placeholder =
            placeholderNote(QStringLiteral("output folder"), QStringLiteral("Convert")) + QLatin1Char(' ');
    }
    // The rows are probed by the page's own decoder, as the job does; the
    // tasks go to a scratch encoder.
    const QList<BatchTask> tasks = collectBatch(FFbatch_, *list_, s, selectingForJob_);
    if (note)
        *note = placeholder + QString::fromLatin1(kTemporaryOutputNote);
    // The tasks are queued only on the scratch encoder that previewCommands supplies, never on the
    // batch encoder.
    return previewCommands([&](TFFEncoder& scratch) { return queueBatchTasks(scratch, tasks); });
}

bool BatchPage::startConvert() {
    // On success browseForFolder stores the choice in outputFolder, which settings() then reads.
    return browseForFolder("Select an output folder for output files", QString(), outputFolder);
}

bool BatchPage::startJoin() {
    const BatchOutputKind kind = settings().outputKind;
    const SaveFilter filter =
        saveFilterFromList(kind == BatchOutputKind::Audio ? "wav" : "avi", batchFormatList(kind));
    SaveFileRequest request;
    request.filter = filter.filter;
    request.defaultExt = filter.defaultExt;
    request.fileName.clear();
    request.filterIndex = 0;
    const QString name = ui().saveFile(request);
    if (name.isEmpty())
        return false;
    // Compared as files: a row reached through a link or another spelling
    // of its path is refused too.
    if (!checkOutputName(name, list_->paths()))
        return false;
    joinOutput_ = name;
    return true;
}

void BatchPage::timer_batchTimer() {
    job_->startTimerFired();
}

void BatchPage::timer_ffbatch_endTimer() {
    job_->endTimerFired();
}

bool BatchPage::openPrimary() {
    // While a job runs nothing opens; otherwise the primary action is the Add Video File dialog.
    if (jobRunning())
        return false;
    SpeedButton5Click();
    return true;
}
