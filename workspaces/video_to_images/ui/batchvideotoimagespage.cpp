/*
 * Builds the batch video-to-images page: a table of videos backed by a BatchVideoList, the
 * frame-selection controls, a frame-size panel and the output controls. The list, the table and
 * the size panel share the page decoder that is made from the encoder. Each probe of a list video
 * updates the details memo, the file count, the length limits of the number fields and the
 * frame-rate choices. Row selection is mirrored between the list and the table in both directions,
 * and a guard flag stops the two from echoing each other. settings() reads every control into a
 * BatchExtractSettings record in one pass.
 */
#include "workspaces/video_to_images/ui/batchvideotoimagespage.h"

#include "common/extlists.h"
#include "common/ui/accessiblenames.h"
#include "common/ui/draghints.h"
#include "common/ui/numberfield.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "options/ui/outputoptionspanel.h"
#include "options/ui/transformdialog.h"
#include "workspaces/video_to_images/batchextractlist.h"
#include "workspaces/video_to_images/compositepass.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Sets the object name and returns the same pointer, so a widget can be created and named in one
// expression; the timers are later found again by these names.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& text) {
    return named(new QRadioButton(text, parent), name);
}

// A free-text number field: at most 5 characters, falling back to fallback
// when left empty or 0.
NumberField* freeField(QWidget* parent, const char* name, const QString& text, const QString& fallback) {
    // The field is made 56 pixels wide; its text is set after the fallback.
    auto* f = named(new NumberField(parent), name);
    f->setMaxLength(5);
    f->setFallbackText(fallback);
    f->setText(text);
    f->setFixedWidth(56);
    return f;
}

// A spin-like field held within [minimum, maximum] when left.
NumberField* spinField(QWidget* parent, const char* name, qint64 value, qint64 minimum, qint64 maximum,
                       int maxLength) {
    // The range is set before the starting value, and maxLength caps how many characters can be
    // typed.
    auto* f = named(new NumberField(parent), name);
    f->setRange(minimum, maximum);
    f->setMaxLength(maxLength);
    f->setValue(value);
    f->setFixedWidth(48);
    return f;
}

QToolButton* listButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon) {
    auto* b = named(new QToolButton(parent), name);
    b->setToolTip(hint);
    // The icon comes from the parent's style, so it follows the current platform theme.
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    return b;
}

// A probe's length limit for one field.
void limitLength(NumberField* field, int rows, int limit) {
    // Whether to cap the field depends on takesLengthLimit, given the number of rows and the
    // field's current text.
    if (takesLengthLimit(rows, field->text(), limit))
        field->setMaxLength(limit); // cuts a longer text to limit characters
}

} // namespace

BatchVideoToImagesPage::BatchVideoToImagesPage(const PageContext& context, QWidget* parent)
    : WorkspacePage(context, parent), FFVCLbb(encoder()) {
    setObjectName(QStringLiteral("BatchVideoToImagesPage"));
    // The list is built before createControls because the table takes it as its model, and
    // connectControls later connects to its signals.
    list_ = new BatchVideoList(FFVCLbb.decoder(), shared().selectingForJob, this);
    createControls();
    createOutputControls();
    layOutControls();
    connectControls();
    connectRun();
    // These two calls apply the enabled states for the initial checks (All Frames, and naming
    // after the video), since no toggle has fired yet.
    selectionModeClick();
    namingClick();
    rememberPart(sizePanel);
    rememberControls({cb_imageformatsb, radio_asvideoname2, radio_asstring2, ck_maxlength2, chk_padzero2});
}

BatchVideoToImagesPage::~BatchVideoToImagesPage() = default;

void BatchVideoToImagesPage::attachForms(const FormLookup& forms) {
    // The form is looked up by name, and qobject_cast gives null when it is not a TransformDialog;
    // the result is passed on either way.
    setTransformDialog(qobject_cast<TransformDialog*>(forms(QStringLiteral("Teffects_bb"))));
}

void BatchVideoToImagesPage::setTransformDialog(TransformDialog* dialog) {
    Teffects_bb = dialog;
    // The page and the size panel hold the same dialog pointer.
    sizePanel->setTransformDialog(dialog);
}

void BatchVideoToImagesPage::registerHints(DragHints& hints) {
    // The hint is shown only while the list is empty; the trailing values are passed through to
    // DragHints unchanged.
    hints.registerTrigger(videolist, HintKind::Videos, [this] { return list_->count() == 0; },
                          {250, 40, videolist});
}

bool BatchVideoToImagesPage::takeDroppedFile(DropTarget, const QString& path) {
    // Each dropped path is added as a single file, and every drop is accepted.
    list_->addFiles({path});
    return true;
}

void BatchVideoToImagesPage::finishDrop(DropTarget) {
    // The selection waits until the list finishes adding, so the last row is the last file that
    // was actually added; an already selected last row is left as it is.
    list_->whenIdle([this] {
        const int last = list_->count() - 1;
        if (last >= 0 && list_->selectedRow() != last)
            list_->selectRow(last);
        videolist->setFocus(Qt::OtherFocusReason);
    });
}

QList<QWidget*> BatchVideoToImagesPage::dragAreas() const {
    return {listGroup, framesGroup, sizeGroup, outputGroup, sizePanel};
}

// --- Controls ------------------------------------------------------------

void BatchVideoToImagesPage::createControls() {
    listGroup = named(new QGroupBox(QStringLiteral("Video Files"), this), "group_list_vib");
    videolist = named(new QTableView(listGroup), "videolist");
    videolist->setModel(list_);
    videolist->setSelectionBehavior(QAbstractItemView::SelectRows);
    videolist->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrow keys move between rows; Tab moves on to the next control.
    videolist->setTabKeyNavigation(false);
    videolist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    videolist->setShowGrid(true);
    videolist->setWordWrap(false);
    videolist->setTextElideMode(Qt::ElideMiddle);
    videolist->verticalHeader()->hide();
    videolist->horizontalHeader()->hide();
    videolist->verticalHeader()->setDefaultSectionSize(22);
    // A 600-pixel first column with middle elision keeps both the start and the end of long paths
    // visible.
    videolist->setColumnWidth(0, 600);
    acceptDropsOn(DropTarget::videolist, videolist);
    QFont bold = videolist->font();
    bold.setBold(true);
    videolist->setFont(bold);
    QPalette palette = videolist->palette();
    palette.setColor(QPalette::Text, QColor(0, 128, 128)); // teal
    // The active highlight colours are copied to the inactive group, so the selected row looks the
    // same after the table loses focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    videolist->setPalette(palette);

    vib_add = listButton(listGroup, "vib_add", QStringLiteral("Add Video File"), QStyle::SP_FileIcon);
    vib_addfolder = listButton(listGroup, "vib_addfolder", QStringLiteral("Add Video Files from Folder"),
                               QStyle::SP_DirOpenIcon);
    vib_remove =
        listButton(listGroup, "vib_remove", QStringLiteral("Remove"), QStyle::SP_DialogDiscardButton);
    vib_clear = listButton(listGroup, "vib_clear", QStringLiteral("Clear All"), QStyle::SP_DialogResetButton);
    Label_Total2 = named(new QLabel(listGroup), "Label_Total2");
    Memo1 = named(new QPlainTextEdit(listGroup), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(110);

    framesGroup = named(new QGroupBox(QStringLiteral("Frames to Extract"), this), "group_frames_vib");
    radio_allframes2 = radio(framesGroup, "radio_allframes2", QStringLiteral("All Frames"));
    radio_everyseconds2 = radio(framesGroup, "radio_everyseconds2", QStringLiteral("Every"));
    edit_everyseconds2 = freeField(framesGroup, "edit_everyseconds2", "1", "1");
    radio_fps2 = radio(framesGroup, "radio_fps2", QStringLiteral("Frame Per Second (FPS)"));
    cb_framerate2 = named(new QComboBox(framesGroup), "cb_framerate2");
    cb_framerate2->setMinimumWidth(64);
    radio_everyframes2 = radio(framesGroup, "radio_everyframes2", QStringLiteral("Every"));
    edit_everyframes2 = freeField(framesGroup, "edit_everyframes2", "50", "50");
    radio_total2 = radio(framesGroup, "radio_total2", QStringLiteral("Total"));
    // The total starts at 10 but falls back to 5 when the field is left empty or at 0;
    // edit_express2 below works the same way.
    edit_imageamount2 = freeField(framesGroup, "edit_imageamount2", "10", "5");
    radio_scene2 = radio(framesGroup, "radio_scene2", QStringLiteral("Frames by Scene Change"));
    se_scenechange2 = spinField(framesGroup, "se_scenechange2", 10, 1, 100, 2);
    radio_express2 = radio(framesGroup, "radio_express2", QStringLiteral("Express Total"));
    edit_express2 = freeField(framesGroup, "edit_express2", "10", "5");
    ck_tile2 = named(new QCheckBox(QStringLiteral("Multiple Frames Image"), framesGroup), "ck_tile2");
    se_lines2 = spinField(framesGroup, "se_lines2", 2, 1, 15, 2);
    se_columns2 = spinField(framesGroup, "se_columns2", 3, 1, 15, 2);
    // The button group makes the seven mode radios exclusive; All Frames starts checked, which
    // matches the default branch in settings().
    auto* modes = new QButtonGroup(this);
    for (QRadioButton* r : {radio_allframes2, radio_everyseconds2, radio_fps2, radio_everyframes2,
                            radio_total2, radio_scene2, radio_express2})
        modes->addButton(r);
    radio_allframes2->setChecked(true);

    sizeGroup = named(new QGroupBox(QStringLiteral("Frame Size"), this), "group_size_vib");
    OutputPanelNames names;
    names.picturePanel = "panel_size_vib";
    names.originalSize = "radio_original3";
    names.customSize = "radio_custom3";
    names.width = "EdCustomWidth3";
    names.height = "EdCustomHeight3";
    names.proportion = "cb_proportion3";
    names.pad = "cb_pad2";
    names.transformButton = "Button4";
    names.transformText = "Image Transform";
    sizePanel = new OutputOptionsPanel(
        names, OutputPanelLayout::Compact,
        [this] {
            // The selected list video, which the page's decoder holds open.
            const MediaFacts f = FFVCLbb.decoder().facts();
            // When the decoder holds no video stream this returns an invalid QSize instead of a
            // size.
            return f.hasVideo() ? QSize(f.width, f.height) : QSize(-1, -1);
        },
        sizeGroup);
    sizePanel->setObjectName(QStringLiteral("outputPanel_vib"));
    // The panel's widgets are kept under the page's own field names, so page code can reach them
    // directly.
    radio_original3 = sizePanel->originalSize;
    radio_custom3 = sizePanel->customSize;
    EdCustomWidth3 = sizePanel->width;
    EdCustomHeight3 = sizePanel->height;
    cb_proportion3 = sizePanel->proportion;
    cb_pad2 = sizePanel->pad;
    Button4 = sizePanel->transformButton;
}

void BatchVideoToImagesPage::createOutputControls() {
    outputGroup = named(new QGroupBox(QStringLiteral("Output"), this), "group_output_vib");
    cb_imageformatsb = named(new QComboBox(outputGroup), "cb_imageformatsb");
    // The format combo lists the entries split from imageExts and starts on the first one;
    // settings() copies the chosen text, for example "*.JPG".
    cb_imageformatsb->addItems(splitExtList(imageExts));
    cb_imageformatsb->setCurrentIndex(0);
    radio_asvideoname2 = radio(outputGroup, "radio_asvideoname2", QStringLiteral("As Same as Video File"));
    ck_maxlength2 = named(new QCheckBox(QStringLiteral("Maximum Length"), outputGroup), "ck_maxlength2");
    // The maximum name length may be 2 to 1000 and is typed with up to 4 characters; it starts at
    // 5.
    ed_maxlength2 = spinField(outputGroup, "ed_maxlength2", 5, 2, 1000, 4);
    radio_asstring2 = radio(outputGroup, "radio_asstring2", QStringLiteral("As This String"));
    edit_namestring2 = named(new QLineEdit(outputGroup), "edit_namestring2");
    edit_namestring2->setMaxLength(50);
    setAccessibleNames({{videolist, "Video files"},
                        {Memo1, "Video file details"},
                        {radio_everyseconds2, "Every number of seconds"},
                        {edit_everyseconds2, "Seconds between frames"},
                        {cb_framerate2, "Frames per second"},
                        {radio_everyframes2, "Every number of frames"},
                        {edit_everyframes2, "Frames between images"},
                        {edit_imageamount2, "Total frames"},
                        {se_scenechange2, "Scene change percent"},
                        {edit_express2, "Express total frames"},
                        {se_lines2, "Lines of frames"},
                        {se_columns2, "Columns of frames"},
                        {ed_maxlength2, "Maximum name length"},
                        {edit_namestring2, "Name string"}});
    // A second button group keeps the two naming radios exclusive of each other without affecting
    // the mode radios.
    auto* naming = new QButtonGroup(this);
    naming->addButton(radio_asvideoname2);
    naming->addButton(radio_asstring2);
    radio_asvideoname2->setChecked(true);
    ch_separate_folder =
        named(new QCheckBox(QStringLiteral("Save Image Files into Separate Folders"), outputGroup),
              "ch_separate_folder");
    ch_separate_folder->setChecked(true);
    chk_padzero2 =
        named(new QCheckBox(QStringLiteral("Pad the Numbering with Zeros"), outputGroup), "chk_padzero2");
    Button2 = named(new QPushButton(QStringLiteral("Extract Images"), outputGroup), "Button2");
    Button2->setMinimumSize(130, 34);
    QFont big = Button2->font();
    big.setBold(true);
    Button2->setFont(big);

    // Each timer is single-shot with a 2 ms interval, except timer_padzero2, which uses 1 ms; the
    // names are unique, so findChild returns the timer created here.
    for (const char* name : {"timer_vclbb", "timer_ffvclbb_composite", "timer_ffvclbb_padzero",
                             "timer_padzero2", "timer_ffvclbb_end"}) {
        auto* t = named(new QTimer(this), name);
        t->setSingleShot(true);
        t->setInterval(name == QLatin1String("timer_padzero2") ? 1 : 2);
    }
    timer_vclbb = findChild<QTimer*>("timer_vclbb");
    timer_ffvclbb_composite = findChild<QTimer*>("timer_ffvclbb_composite");
    timer_ffvclbb_padzero = findChild<QTimer*>("timer_ffvclbb_padzero");
    timer_padzero2 = findChild<QTimer*>("timer_padzero2");
    timer_ffvclbb_end = findChild<QTimer*>("timer_ffvclbb_end");
    // A zero interval makes the queue timer fire on the next pass of the event loop.
    queueTimer_ = new QTimer(this);
    queueTimer_->setSingleShot(true);
    queueTimer_->setInterval(0);
}

void BatchVideoToImagesPage::connectControls() {
    connect(vib_add, &QToolButton::clicked, this, &BatchVideoToImagesPage::vib_addClick);
    connect(vib_addfolder, &QToolButton::clicked, this, &BatchVideoToImagesPage::vib_addfolderClick);
    connect(vib_remove, &QToolButton::clicked, this, &BatchVideoToImagesPage::vib_removeClick);
    connect(vib_clear, &QToolButton::clicked, this, &BatchVideoToImagesPage::vib_clearClick);
    // VideoListKeyDown: Delete removes the selected row.
    auto* del = new QShortcut(QKeySequence::Delete, videolist, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &BatchVideoToImagesPage::vib_removeClick);

    connect(list_, &BatchVideoList::probed, this, &BatchVideoToImagesPage::applyProbe);
    connect(list_, &BatchVideoList::memoCleared, Memo1, &QPlainTextEdit::clear);
    connect(list_, &BatchVideoList::emptied, this, [this] {
        Memo1->clear();
        Label_Total2->clear();
    });
    // While files are being added, the add, remove, clear and extract buttons are disabled, and
    // they are enabled again when adding ends.
    connect(list_, &BatchVideoList::addingChanged, this, [this](bool adding) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{vib_add, vib_addfolder, vib_remove, vib_clear, Button2})
            w->setEnabled(!adding);
    });
    connect(list_, &BatchVideoList::selectedRowChanged, this, &BatchVideoToImagesPage::showSelectedRow);
    // A row change in the table is pushed to the list; the guard skips changes made by
    // showSelectedRow, changes during row updates, invalid rows and the row already selected,
    // which stops a selectRow, selectedRowChanged and setCurrentIndex loop.
    connect(videolist->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const int row = current.row();
                if (syncingView_ || list_->changingRows() || row < 0 || row == list_->selectedRow())
                    return;
                list_->selectRow(row);
            });

    // toggled fires for both the radio being unchecked and the one being checked, so
    // selectionModeClick runs twice per switch; it reads every state, so the result is the same.
    for (QRadioButton* r : {radio_allframes2, radio_everyseconds2, radio_fps2, radio_everyframes2,
                            radio_total2, radio_scene2, radio_express2})
        connect(r, &QRadioButton::toggled, this, &BatchVideoToImagesPage::selectionModeClick);
    connect(ck_tile2, &QCheckBox::toggled, this, &BatchVideoToImagesPage::selectionModeClick);
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{radio_asvideoname2, radio_asstring2, ck_maxlength2})
        connect(b, &QAbstractButton::toggled, this, &BatchVideoToImagesPage::namingClick);
    connect(Button2, &QPushButton::clicked, this, &BatchVideoToImagesPage::btn_extract2Click);
}

void BatchVideoToImagesPage::selectionModeClick() {
    // Only the field of the checked mode is editable; the line and column spins follow ck_tile2
    // alone, whatever the mode.
    edit_everyseconds2->setEnabled(radio_everyseconds2->isChecked());
    cb_framerate2->setEnabled(radio_fps2->isChecked());
    edit_everyframes2->setEnabled(radio_everyframes2->isChecked());
    edit_imageamount2->setEnabled(radio_total2->isChecked());
    se_scenechange2->setEnabled(radio_scene2->isChecked());
    edit_express2->setEnabled(radio_express2->isChecked());
    se_lines2->setEnabled(ck_tile2->isChecked());
    se_columns2->setEnabled(ck_tile2->isChecked());
}

void BatchVideoToImagesPage::namingClick() {
    const bool asVideo = radio_asvideoname2->isChecked();
    ck_maxlength2->setEnabled(asVideo);
    // The length field needs both naming after the video and the Maximum Length box checked.
    ed_maxlength2->setEnabled(asVideo && ck_maxlength2->isChecked());
    edit_namestring2->setEnabled(!asVideo);
    // One name string for every video: each must have a folder of its own.
    if (!asVideo)
        ch_separate_folder->setChecked(true);
    // The box is disabled after being forced on, so with a name string it stays checked and cannot
    // be cleared.
    ch_separate_folder->setEnabled(asVideo);
}

BatchExtractSettings BatchVideoToImagesPage::settings() const {
    BatchExtractSettings s;
    // If none of the six other radios is checked, the mode falls back to AllFrames.
    s.mode = radio_everyseconds2->isChecked()  ? ExtractMode::EverySeconds
             : radio_fps2->isChecked()         ? ExtractMode::FrameRate
             : radio_everyframes2->isChecked() ? ExtractMode::EveryFrames
             : radio_total2->isChecked()       ? ExtractMode::Total
             : radio_scene2->isChecked()       ? ExtractMode::SceneChange
             : radio_express2->isChecked()     ? ExtractMode::Express
                                               : ExtractMode::AllFrames;
    s.everySeconds = edit_everyseconds2->text();
    s.frameRate = cb_framerate2->currentText();
    s.everyFrames = edit_everyframes2->text();
    s.imageAmount = edit_imageamount2->text();
    // The spin values are clamped to the bounds their fields were given, so the record holds
    // values inside those ranges even if a field is left out of range.
    s.sceneChange = int(std::clamp<qint64>(se_scenechange2->value(), 1, 100));
    s.express = edit_express2->text();
    s.tile = ck_tile2->isChecked();
    s.lines = int(std::clamp<qint64>(se_lines2->value(), 1, 15));
    s.columns = int(std::clamp<qint64>(se_columns2->value(), 1, 15));
    const OutputChoices size = sizePanel->settings();
    s.customSize = size.frameSize == FrameSizeMode::Custom;
    // Both sides are converted to numbers through frameSideValue and stored as text, so the record
    // holds them as decimal strings.
    s.customWidth = QString::number(frameSideValue(size.customWidth));
    s.customHeight = QString::number(frameSideValue(size.customHeight));
    s.pad = size.pad;
    s.transform = sizePanel->transformFlags();
    s.imageFormat = cb_imageformatsb->currentText();
    s.naming = radio_asstring2->isChecked() ? ImageNaming::AsString : ImageNaming::AsVideoName;
    s.maxLength = ck_maxlength2->isChecked();
    s.maxLengthValue = int(std::clamp<qint64>(ed_maxlength2->value(), 2, 1000));
    s.nameString = edit_namestring2->text();
    s.separateFolders = ch_separate_folder->isChecked();
    s.padZero = chk_padzero2->isChecked();
    // The output folder comes from shared page state, not from any control on this page.
    s.outputFolder = shared().batchOutputFolder;
    return s;
}

// --- The list --------------------------------------------------------------

void BatchVideoToImagesPage::vib_addClick() {
    OpenFileRequest request;
    request.filter = "Video Files|" + videoInputExts;
    request.fileName.clear();
    // Several files can be chosen at once, and the whole selection is handed to addFiles in one
    // call.
    request.multiSelect = true;
    list_->addFiles(ui().openFiles(request));
}

void BatchVideoToImagesPage::vib_addfolderClick() {
    // The folder is added starting from the shared last-used folder.
    list_->addFolder(shared().lastAddFolder);
}

// Commands pressed while files are being added wait for the last one.
void BatchVideoToImagesPage::vib_removeClick() {
    list_->whenIdle([this] { list_->removeSelected(); });
}

void BatchVideoToImagesPage::vib_clearClick() {
    list_->whenIdle([this] { list_->clearAll(); });
}

void BatchVideoToImagesPage::Button4Click() {
    sizePanel->transformClick();
}

void BatchVideoToImagesPage::applyProbe(const MediaFacts& facts) {
    const int rows = list_->count();
    // The memo shows the probed video's details, and the count label shows how many rows the list
    // holds now.
    Memo1->setPlainText(facts.infoText);
    Label_Total2->setText("Total Video Files: " + QString::number(rows));
    // The duration is in microseconds, so it is divided down to whole seconds before counting
    // digits; for example, 3,725,000,000 µs is 3725 s, which gives 4.
    const int seconds = decimalLength(list_->duration() / 1000000);
    const int frames = decimalLength(list_->frameCount());
    limitLength(edit_everyseconds2, rows, seconds);
    // The frame-count digit length caps both the every-frames field and the total field.
    limitLength(edit_everyframes2, rows, frames);
    limitLength(edit_imageamount2, rows, frames);
    sizePanel->setSourceSize(facts.width, facts.height);
    // The frame-rate list is replaced only when batchFrameRateItems returns items; the last item
    // is then selected.
    if (const std::optional<QStringList> items =
            batchFrameRateItems(cb_framerate2->count(), facts.frameRateNum, facts.frameRateDen)) {
        cb_framerate2->clear();
        cb_framerate2->addItems(*items);
        cb_framerate2->setCurrentIndex(cb_framerate2->count() - 1);
    }
}

void BatchVideoToImagesPage::showSelectedRow(int row) {
    // The flag is held while the table is updated, so the currentRowChanged handler ignores the
    // changes made here.
    syncingView_ = true;
    QItemSelectionModel* selection = videolist->selectionModel();
    if (row >= 0) {
        const QModelIndex index = list_->index(row, 0);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        videolist->scrollTo(index);
        videolist->setFocus();
    } else {
        selection->clearSelection();
        // A negative row clears the selection and the current index, using NoUpdate so the cleared
        // selection is not selected again.
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    syncingView_ = false;
}

bool BatchVideoToImagesPage::openPrimary() {
    // While a job is running the request is refused and false is returned; otherwise the add-files
    // dialog opens.
    if (jobRunning())
        return false;
    vib_addClick();
    return true;
}
