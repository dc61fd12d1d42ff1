#include "workspaces/batch/ui/batchpage.h"

#include "common/extlists.h"
#include "common/folders.h"
#include "common/outputname.h"
#include "common/ui/drops.h"
#include "common/ui/jobrunner.h"
#include "common/ui/numberfield.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "options/proportion.h"
#include "options/ui/proportioncoupling.h"
#include "options/ui/transformdialog.h"
#include "workspaces/batch/batchjob.h"
#include "workspaces/batch/batchlist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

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

NumberField* numberField(const char* name, qint64 minimum, qint64 maximum, qint64 value, QWidget* parent) {
    auto* f = new NumberField(parent);
    f->setObjectName(name);
    f->setRange(minimum, maximum);
    f->setValue(value);
    f->setFixedWidth(54);
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return f;
}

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

// The value a number field stands for: its number held within its range;
// a text that is no number counts as the minimum, as when the field is left.
int fieldValue(const NumberField* field) {
    bool ok = false;
    const qint64 v = field->value(&ok);
    if (!ok)
        return int(field->minimum());
    return int(std::clamp(v, field->minimum(), field->maximum()));
}

} // namespace

BatchPage::BatchPage(TFFEncoder& FFbatch, JobRunner& jobs, QString& lastAddFolder, bool& selectingForJob,
                     QWidget* parent)
    : QWidget(parent), FFbatch_(FFbatch), lastAddFolder_(lastAddFolder), selectingForJob_(selectingForJob) {
    setObjectName("BatchPage");
    list_ = new BatchList(FFbatch_.decoder(), selectingForJob_, this);
    buildControls();
    buildLayout();

    timer_batch = new QTimer(this);
    timer_batch->setObjectName("timer_batch");
    timer_ffbatch_end = new QTimer(this);
    timer_ffbatch_end->setObjectName("timer_ffbatch_end");
    // No catch-all in the start timer: an exception while queuing reaches
    // the application's error handler, which shows its message.
    job_ = new Job(jobs, Job::Setup{QString::fromLatin1(batchJobTag), &FFbatch_, false, 2}, timer_batch,
                   timer_ffbatch_end, this);
    job_->caption = [] { return QString::fromLatin1(batchDialogCaption); };
    job_->build = [this](TFFEncoder& encoder) {
        return queueBatch(encoder, *list_, settings(), selectingForJob_);
    };

    connectControls();
    tovideo_batch->setChecked(true);
    tovideo_batchClick();
}

BatchPage::~BatchPage() = default;

void BatchPage::buildControls() {
    ListView1 = new QTableView(this);
    ListView1->setObjectName("ListView1");
    ListView1->setModel(list_);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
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
    for (int c = 0; c < int(std::size(kColumnWidths)); ++c)
        ListView1->setColumnWidth(BatchList::FrameSizeColumn + c, kColumnWidths[c]);
    ListView1->setAcceptDrops(true);
    ListView1->viewport()->setAcceptDrops(true);
    ListView1->viewport()->installEventFilter(this);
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
    tovideo_batch = radio("tovideo_batch", "To Video", sss);
    tomutevideo_batch = radio("tomutevideo_batch", "To Mute Video", sss);
    toaudio_batch = radio("toaudio_batch", "To Audio", sss);
    convertto_batch = radio("convertto_batch", "Convert to", sss);
    join_batch = radio("join_batch", "Join ", sss);
    convertto_batch->setChecked(true);
    toformats_batch = new QComboBox(sss);
    toformats_batch->setObjectName("toformats_batch");
    toformats_batch->setMinimumWidth(90);

    panel_audio_batch = new QWidget(sss);
    panel_audio_batch->setObjectName("panel_audio_batch");
    radio_originalvolume_batch = radio("radio_originalvolume_batch", "Original", panel_audio_batch);
    radio_changevolume_batch = radio("radio_changevolume_batch", "Change To", panel_audio_batch);
    spin_volume_batch = numberField("spin_volume_batch", 20, 800, 100, panel_audio_batch);
    radio_originaltempo_batch = radio("radio_originaltempo_batch", "Original", panel_audio_batch);
    radio_changetempo_batch = radio("radio_changetempo_batch", "Change To", panel_audio_batch);
    spin_tempo_batch = numberField("spin_tempo_batch", 20, 800, 100, panel_audio_batch);

    panel_video_batch = new QWidget(sss);
    panel_video_batch->setObjectName("panel_video_batch");
    radio_originalframesize_batch = radio("radio_originalframesize_batch", "Original", panel_video_batch);
    radio_customframesize_batch = radio("radio_customframesize_batch", "Custom", panel_video_batch);
    EdCustomWidth_batch = numberField("EdCustomWidth_batch", 2, maxFrameSide, 2, panel_video_batch);
    Edcustomheight_batch = numberField("Edcustomheight_batch", 2, maxFrameSide, 2, panel_video_batch);
    cb_proportion_batch = new QCheckBox("Proportion", panel_video_batch);
    cb_proportion_batch->setObjectName("cb_proportion_batch");
    cb_proportion_batch->setChecked(true);
    cb_pad_batch = new QCheckBox("Add Padding to Fit Customize Frame Size", panel_video_batch);
    cb_pad_batch->setObjectName("cb_pad_batch");
    cb_pad_batch->setChecked(true);
    Button11 = new QPushButton("Set Transform Effects", panel_video_batch);
    Button11->setObjectName("Button11");
    radio_originalmotion_batch = radio("radio_originalmotion_batch", "Original", panel_video_batch);
    radio_changemotion_batch = radio("radio_changemotion_batch", "Change To", panel_video_batch);
    spin_motion_batch = numberField("spin_motion_batch", 20, 800, 100, panel_video_batch);

    Button9 = new QPushButton("Convert", sss);
    Button9->setObjectName("Button9");
    Button9->setMinimumSize(130, 34);
    QFont big = Button9->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    Button9->setFont(big);

    // Each pair of radios is one choice; the groups keep them apart.
    const QList<QList<QRadioButton*>> groups = {
        {tovideo_batch, tomutevideo_batch, toaudio_batch},
        {convertto_batch, join_batch},
        {radio_originalvolume_batch, radio_changevolume_batch},
        {radio_originaltempo_batch, radio_changetempo_batch},
        {radio_originalframesize_batch, radio_customframesize_batch},
        {radio_originalmotion_batch, radio_changemotion_batch},
    };
    for (const QList<QRadioButton*>& members : groups) {
        auto* group = new QButtonGroup(this);
        for (QRadioButton* r : members)
            group->addButton(r);
    }
    for (QRadioButton* r : {radio_originalvolume_batch, radio_originaltempo_batch,
                            radio_originalframesize_batch, radio_originalmotion_batch})
        r->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{spin_volume_batch, spin_tempo_batch, spin_motion_batch,
                                                      EdCustomWidth_batch, Edcustomheight_batch,
                                                      cb_proportion_batch, cb_pad_batch})
        w->setEnabled(false);
}

void BatchPage::connectControls() {
    connect(SpeedButton5, &QToolButton::clicked, this, &BatchPage::SpeedButton5Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &BatchPage::SpeedButton4Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &BatchPage::SpeedButton3Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &BatchPage::SpeedButton2Click);
    auto* del = new QShortcut(QKeySequence::Delete, ListView1, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &BatchPage::SpeedButton3Click);

    connect(list_, &BatchList::totalTextChanged, label_totalfiles, &QLabel::setText);
    connect(list_, &BatchList::sourceSizeFound, this, [this](int width, int height) {
        EdCustomWidth_batch->setValue(width);
        Edcustomheight_batch->setValue(height);
    });
    connect(list_, &BatchList::selectedRowChanged, this, &BatchPage::showSelectedRow);
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { viewRowChanged(current.row()); });

    auto onChecked = [this](QRadioButton* r, void (BatchPage::*handler)()) {
        connect(r, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };
    onChecked(tovideo_batch, &BatchPage::tovideo_batchClick);
    onChecked(tomutevideo_batch, &BatchPage::tomutevideo_batchClick);
    onChecked(toaudio_batch, &BatchPage::toaudio_batchClick);
    onChecked(convertto_batch, &BatchPage::convertto_batchClick);
    onChecked(join_batch, &BatchPage::join_batchClick);
    onChecked(radio_originalframesize_batch, &BatchPage::radio_originalframesize_batchClick);
    onChecked(radio_customframesize_batch, &BatchPage::radio_customframesize_batchClick);
    const QList<std::pair<QRadioButton*, NumberField*>> changes = {
        {radio_changevolume_batch, spin_volume_batch},
        {radio_changetempo_batch, spin_tempo_batch},
        {radio_changemotion_batch, spin_motion_batch},
    };
    for (const auto& [change, field] : changes)
        connect(change, &QRadioButton::toggled, field, &QWidget::setEnabled);

    proportion_ = std::make_unique<ProportionCoupling>(EdCustomWidth_batch, Edcustomheight_batch,
                                                       cb_proportion_batch, [this] { return sourceSize(); });
    connect(EdCustomWidth_batch, &NumberField::numberChanged, this, &BatchPage::EdCustomWidth_batchChange);
    connect(Edcustomheight_batch, &NumberField::numberChanged, this, &BatchPage::Edcustomheight_batchChange);
    connect(cb_proportion_batch, &QCheckBox::clicked, this, &BatchPage::cb_proportion_batchClick);
    connect(Button11, &QPushButton::clicked, this, &BatchPage::Button11Click);
    connect(Button9, &QPushButton::clicked, this, &BatchPage::Button9Click);
}

void BatchPage::setTransformDialog(TransformDialog* dialog) {
    effects_ = dialog;
}

QList<QWidget*> BatchPage::dragAreas() const {
    return {sss, panel_audio_batch, panel_video_batch};
}

BatchSettings BatchPage::settings() const {
    BatchSettings s;
    s.outputKind = toaudio_batch->isChecked()       ? BatchOutputKind::Audio
                   : tomutevideo_batch->isChecked() ? BatchOutputKind::MuteVideo
                                                    : BatchOutputKind::Video;
    s.mode = join_batch->isChecked() ? BatchMode::Join : BatchMode::Convert;
    s.targetFormat = toformats_batch->currentText();
    s.volume = {radio_changevolume_batch->isChecked(), fieldValue(spin_volume_batch)};
    s.tempo = {radio_changetempo_batch->isChecked(), fieldValue(spin_tempo_batch)};
    s.frameSize =
        radio_customframesize_batch->isChecked() ? BatchFrameSize::Custom : BatchFrameSize::Original;
    s.customWidth = fieldValue(EdCustomWidth_batch);
    s.customHeight = fieldValue(Edcustomheight_batch);
    s.proportion = cb_proportion_batch->isChecked();
    s.pad = cb_pad_batch->isChecked();
    if (effects_)
        s.transform = effects_->flags();
    s.motion = {radio_changemotion_batch->isChecked(), fieldValue(spin_motion_batch)};
    s.outputFolder = outputFolder;
    s.joinOutput = joinOutput_;
    return s;
}

// --- the list ----------------------------------------------------------------

void BatchPage::addFile(const QString& path) {
    list_->addFile(path);
}

void BatchPage::SpeedButton5Click() {
    OpenFileRequest request;
    request.filter = "Video Files|" + videoInputExts;
    request.fileName.clear();
    request.multiSelect = true;
    for (const QString& path : ui().openFiles(request))
        list_->addFile(path);
}

void BatchPage::SpeedButton4Click() {
    list_->addFolder(lastAddFolder_);
}

void BatchPage::SpeedButton3Click() {
    list_->removeSelected();
}

void BatchPage::SpeedButton2Click() {
    list_->clearAll();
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
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    syncingView_ = false;
}

void BatchPage::viewRowChanged(int row) {
    if (syncingView_ || list_->changingRows() || row < 0 || row == list_->selectedRow())
        return;
    list_->selectRow(row);
}

bool BatchPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ListView1->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        return false;
    }
    case QEvent::Drop: {
        // Each file goes through the list's own checks and messages.
        takeDroppedFiles(static_cast<QDropEvent*>(event), this, [this](const QStringList& paths) {
            for (const QString& path : paths)
                addFile(path);
        });
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// --- output options ----------------------------------------------------------

void BatchPage::fillFormats(BatchOutputKind kind) {
    toformats_batch->clear();
    toformats_batch->addItems(splitExtList(batchFormatList(kind)));
    toformats_batch->setCurrentIndex(0);
}

void BatchPage::tovideo_batchClick() {
    fillFormats(BatchOutputKind::Video);
    panel_audio_batch->setVisible(true);
    panel_video_batch->setVisible(true);
}

void BatchPage::tomutevideo_batchClick() {
    fillFormats(BatchOutputKind::MuteVideo);
    panel_audio_batch->setVisible(false);
    panel_video_batch->setVisible(true);
}

void BatchPage::toaudio_batchClick() {
    fillFormats(BatchOutputKind::Audio);
    panel_audio_batch->setVisible(true);
    panel_video_batch->setVisible(false);
}

void BatchPage::convertto_batchClick() {
    if (radio_customframesize_batch->isChecked())
        cb_pad_batch->setEnabled(true);
}

void BatchPage::join_batchClick() {
    cb_pad_batch->setChecked(false);
    cb_pad_batch->setEnabled(false);
}

void BatchPage::radio_originalframesize_batchClick() {
    for (QWidget* w : std::initializer_list<QWidget*>{EdCustomWidth_batch, Edcustomheight_batch,
                                                      cb_proportion_batch, cb_pad_batch})
        w->setEnabled(false);
}

void BatchPage::radio_customframesize_batchClick() {
    for (QWidget* w : std::initializer_list<QWidget*>{EdCustomWidth_batch, Edcustomheight_batch,
                                                      cb_proportion_batch, cb_pad_batch})
        w->setEnabled(true);
}

QSize BatchPage::sourceSize() const {
    // The video of the selected row, which the batch decoder holds open.
    const TFFDecoder& decoder = FFbatch_.decoder();
    if (decoder.isOpen() && decoder.videoStreamIndex() >= 0) {
        const TVideoStreamInfo video = decoder.videoInfo();
        return QSize(video.width, video.height);
    }
    return QSize(-1, -1);
}

void BatchPage::EdCustomWidth_batchChange(const QString& text) {
    proportion_->widthChanged(text);
}

void BatchPage::Edcustomheight_batchChange(const QString& text) {
    proportion_->heightChanged(text);
}

void BatchPage::cb_proportion_batchClick() {
    proportion_->proportionClicked(cb_proportion_batch->isChecked());
}

void BatchPage::Button11Click() {
    if (effects_)
        effects_->exec();
}

// --- the job -----------------------------------------------------------------

void BatchPage::Button9Click() {
    if (list_->count() == 0) {
        ui().message("Please add file at first!", "Error", MsgIcon::Warning);
        return;
    }
    const bool started = join_batch->isChecked() ? startJoin() : startConvert();
    if (started)
        job_->start();
}

bool BatchPage::startConvert() {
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
