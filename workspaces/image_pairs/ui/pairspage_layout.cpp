// The pairs page's controls and their layout: the image list left, the
// audio list right, the output options below.
#include "common/extlists.h"
#include "common/ui/accessiblenames.h"
#include "common/ui/numberfield.h"
#include "workspaces/image_pairs/pairjob.h"
#include "workspaces/image_pairs/ui/pairspage.h"
#include "workspaces/images_to_video/pathlist.h"
#include "workspaces/images_to_video/pathlistconfig.h"
#include "workspaces/images_to_video/ui/pathlistview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer with its own type, so that creating and naming
// a widget fit into one expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Builds a flat, auto-raised tool button with the hint as its tooltip and an 18×18 icon taken from
// the parent's style. The parent must be non-null, because its style() is called.
QToolButton* listButton(const char* name, const char* hint, QStyle::StandardPixmap icon, QWidget* parent) {
    auto* b = named(new QToolButton(parent), name);
    b->setToolTip(QString::fromLatin1(hint));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(18, 18));
    b->setAutoRaise(true);
    return b;
}

// A NumberField at a fixed pixel width; the callers use 60 for the duration and size fields and 50
// for the rate.
NumberField* numberField(const char* name, QWidget* parent, int width) {
    auto* f = named(new NumberField(parent), name);
    f->setFixedWidth(width);
    return f;
}

} // namespace

// The list models must already exist, since each view is built over *imageList_ and *audioList_;
// the constructor creates them before calling this.
void PairsPage::buildLists() {
    imageGroup = named(new QGroupBox(QStringLiteral("Image Files"), this), "group_images_i2vbb");
    imagelist_i2vbb = new PathListView(*imageList_, imageGroup);
    imagelist_i2vbb->setAccessibleName(QStringLiteral("Image files"));
    Label_Totalivb_image = named(new QLabel(imageGroup), "Label_Totalivb_image");
    // g parents the image buttons; it is reassigned to audioGroup below so the audio buttons land
    // in their own group.
    QWidget* g = imageGroup;
    btn_addivb_image = listButton("btn_addivb_image", "Add Image File", QStyle::SP_FileIcon, g);
    btn_openfolderivb_image =
        listButton("btn_openfolderivb_image", "Add Image Files from Folder", QStyle::SP_DirOpenIcon, g);
    btn_copy_image = listButton("btn_copy_image", "Copy Selected", QStyle::SP_FileLinkIcon, g);
    btn_insert_image = listButton("btn_insert_image", "Insert", QStyle::SP_ArrowRight, g);
    btn_deleteivb_image = listButton("btn_deleteivb_image", "Remove", QStyle::SP_DialogDiscardButton, g);
    btn_clearivb_image = listButton("btn_clearivb_image", "Clear All", QStyle::SP_DialogResetButton, g);
    // The tooltip names the opposite list, matching the list that connectLists passes to
    // fillToMatch.
    btn_fillivb_image = listButton("btn_fillivb_image", "Fill Blank Cells to Match with Audio List",
                                   QStyle::SP_FileDialogListView, g);
    btn_upivb_image = listButton("btn_upivb_image", "Up", QStyle::SP_ArrowUp, g);
    btn_downivb_image = listButton("btn_downivb_image", "Down", QStyle::SP_ArrowDown, g);
    btn_loadivb_image = listButton("btn_loadivb_image", "Load List", QStyle::SP_DialogOpenButton, g);
    btn_saveivb_image = listButton("btn_saveivb_image", "Save List", QStyle::SP_DialogSaveButton, g);

    audioGroup = named(new QGroupBox(QStringLiteral("Audio Files"), this), "group_audios_i2vbb");
    audiolist_i2vbb = new PathListView(*audioList_, audioGroup);
    audiolist_i2vbb->setAccessibleName(QStringLiteral("Audio files"));
    Label_Totalivb_audio = named(new QLabel(audioGroup), "Label_Totalivb_audio");
    g = audioGroup;
    btn_addivb_audio = listButton("btn_addivb_audio", "Add Audio File", QStyle::SP_FileIcon, g);
    btn_openfolderivb_audio =
        listButton("btn_openfolderivb_audio", "Add Audio Files from Folder", QStyle::SP_DirOpenIcon, g);
    btn_copy_audio = listButton("btn_copy_audio", "Copy Selected", QStyle::SP_FileLinkIcon, g);
    btn_insert_audio = listButton("btn_insert_audio", "Insert", QStyle::SP_ArrowRight, g);
    btn_deleteivb_audio = listButton("btn_deleteivb_audio", "Remove", QStyle::SP_DialogDiscardButton, g);
    btn_clearivb_audio = listButton("btn_clearivb_audio", "Clear All", QStyle::SP_DialogResetButton, g);
    btn_fillivb_audio = listButton("btn_fillivb_audio", "Fill Blank Cells to Match with Image List",
                                   QStyle::SP_FileDialogListView, g);
    btn_upivb_audio = listButton("btn_upivb_audio", "Up", QStyle::SP_ArrowUp, g);
    btn_downivb_audio = listButton("btn_downivb_audio", "Down", QStyle::SP_ArrowDown, g);
    btn_loadivb_audio = listButton("btn_loadivb_audio", "Load List", QStyle::SP_DialogOpenButton, g);
    btn_saveivb_audio = listButton("btn_saveivb_audio", "Save List", QStyle::SP_DialogSaveButton, g);
}

void PairsPage::buildOptions() {
    optionsGroup = named(new QGroupBox(QStringLiteral("Output Options"), this), "group_options_i2vbb");
    QWidget* g = optionsGroup;

    radio_customduration = named(new QRadioButton(QStringLiteral("Custom"), g), "radio_customduration");
    radio_audioduration = named(new QRadioButton(QStringLiteral("Audio Duration"), g), "radio_audioduration");
    edit_customduration = numberField("edit_customduration", g, 60);
    edit_customduration->setMaxLength(5);
    edit_customduration->setFallbackText(QString::fromLatin1(pairsLengthFallback));
    // The default of 10 seconds matches PairSettings' customDuration default. The field stays
    // enabled because "Custom" is the checked length option.
    edit_customduration->setText(QStringLiteral("10"));
    radio_customduration->setChecked(true);
    // All four radios share the parent g, so without separate button groups Qt's auto-exclusivity
    // would treat them as one set and checking a size option would uncheck the length option.
    auto* length = new QButtonGroup(this);
    length->addButton(radio_customduration);
    length->addButton(radio_audioduration);

    radio_originalwh = named(new QRadioButton(QStringLiteral("Original"), g), "radio_originalwh");
    radio_customwh = named(new QRadioButton(QStringLiteral("Custom"), g), "radio_customwh");
    edwidthivb = numberField("edwidthivb", g, 60);
    edheightivb = numberField("edheightivb", g, 60);
    // Both fields are limited to listSizeMin..listSizeMax and start disabled to match "Original"
    // being checked; radio_customwhClick enables them.
    for (NumberField* f : {edwidthivb, edheightivb}) {
        f->setRange(listSizeMin, listSizeMax);
        f->setEnabled(false);
    }
    // 480×320 matches the PairSettings defaults. These values are replaced whenever the image list
    // reports a found size.
    edwidthivb->setValue(480);
    edheightivb->setValue(320);
    radio_originalwh->setChecked(true);
    auto* size = new QButtonGroup(this);
    size->addButton(radio_originalwh);
    size->addButton(radio_customwh);

    edit_fpsbb = numberField("edit_fpsbb", g, 50);
    // These controls either have their visible captions on separate labels or share the caption
    // "Custom", so each gets a distinct accessible name.
    setAccessibleNames({{radio_customduration, "Custom duration"},
                        {edit_customduration, "Duration in seconds"},
                        {radio_customwh, "Custom frame size"},
                        {edwidthivb, "Output width"},
                        {edheightivb, "Output height"},
                        {edit_fpsbb, "Frames per second"}});
    // The rate field accepts a decimal point within 3 characters, such as "2.5", and settings()
    // passes it on as text.
    edit_fpsbb->setAllowPoint(true);
    edit_fpsbb->setMaxLength(3);
    edit_fpsbb->setFallbackText(QString::fromLatin1(pairsRateFallback));
    edit_fpsbb->setText(QStringLiteral("1"));

    cb_videoformatsb = named(new QComboBox(g), "cb_videoformatsb");
    cb_videoformatsb->setEditable(false);
    cb_videoformatsb->setMaxVisibleItems(100);
    // The items come from videoOutputExts split into a list; index 0 is the default, and
    // settings() passes the chosen text on as videoFormat.
    cb_videoformatsb->addItems(splitExtList(videoOutputExts));
    cb_videoformatsb->setCurrentIndex(0);

    combo_namedfiles = named(new QComboBox(g), "combo_namedfiles");
    combo_namedfiles->setEditable(false);
    // Image naming comes first, so index 0 agrees with PairSettings' namedByAudio default of
    // false.
    combo_namedfiles->addItems(
        {QString::fromLatin1(pairsNamedByImage), QString::fromLatin1(pairsNamedByAudio)});
    combo_namedfiles->setCurrentIndex(0);

    ch_isopenfolderivb =
        named(new QCheckBox(QStringLiteral("Open Output Folder after Creating"), g), "ch_isopenfolderivb");

    btn_makeivb = named(new QPushButton(QStringLiteral("Create Video"), g), "btn_makeivb");
    btn_makeivb->setMinimumSize(130, 34);
    QFont big = btn_makeivb->font();
    big.setBold(true);
    // The button font is made bold and 1.25 times the button's default point size.
    big.setPointSizeF(big.pointSizeF() * 1.25);
    btn_makeivb->setFont(big);
}

namespace {

// The list with its total above and its buttons in a row below.
void layOutList(QGroupBox* group, QWidget* list, QLabel* total, std::initializer_list<QToolButton*> buttons) {
    // The total label goes on top, the list takes all spare height through stretch 1, and the
    // buttons sit in a left-packed row underneath.
    auto* box = new QVBoxLayout(group);
    box->setContentsMargins(6, 4, 6, 6);
    box->setSpacing(3);
    box->addWidget(total);
    box->addWidget(list, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    for (QToolButton* b : buttons)
        row->addWidget(b);
    row->addStretch(1);
    box->addLayout(row);
}

// Plain Latin-1 captions parented to the options group, used for the grid's labels.
QLabel* caption(const char* text, QWidget* parent) {
    return new QLabel(QString::fromLatin1(text), parent);
}

} // namespace

void PairsPage::buildLayout() {
    layOutList(imageGroup, imagelist_i2vbb, Label_Totalivb_image,
               {btn_addivb_image, btn_openfolderivb_image, btn_copy_image, btn_insert_image,
                btn_deleteivb_image, btn_clearivb_image, btn_fillivb_image, btn_upivb_image,
                btn_downivb_image, btn_loadivb_image, btn_saveivb_image});
    layOutList(audioGroup, audiolist_i2vbb, Label_Totalivb_audio,
               {btn_addivb_audio, btn_openfolderivb_audio, btn_copy_audio, btn_insert_audio,
                btn_deleteivb_audio, btn_clearivb_audio, btn_fillivb_audio, btn_upivb_audio,
                btn_downivb_audio, btn_loadivb_audio, btn_saveivb_audio});

    QWidget* g = optionsGroup;
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(8, 6, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // Column 0 holds the captions, column 1 the control rows, and column 2 the Create Video
    // button.
    grid->addWidget(caption("Estimate Video Duration as", g), 0, 0);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(radio_customduration);
    lengthRow->addWidget(edit_customduration);
    lengthRow->addWidget(caption("Second", g));
    lengthRow->addSpacing(12);
    lengthRow->addWidget(radio_audioduration);
    lengthRow->addStretch(1);
    grid->addLayout(lengthRow, 0, 1);

    grid->addWidget(caption("Width x Height", g), 1, 0);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(radio_originalwh);
    sizeRow->addWidget(radio_customwh);
    sizeRow->addWidget(edwidthivb);
    sizeRow->addWidget(caption("X", g));
    sizeRow->addWidget(edheightivb);
    sizeRow->addStretch(1);
    grid->addLayout(sizeRow, 1, 1);

    grid->addWidget(caption("Frame Per Second(FPS)", g), 2, 0);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(edit_fpsbb);
    rateRow->addSpacing(16);
    QLabel* formatCaption = caption("Video Format", g);
    // The buddy links each caption to its combo box.
    formatCaption->setBuddy(cb_videoformatsb);
    rateRow->addWidget(formatCaption);
    rateRow->addWidget(cb_videoformatsb);
    rateRow->addSpacing(16);
    QLabel* namingCaption = caption("Output Files Named As", g);
    namingCaption->setBuddy(combo_namedfiles);
    rateRow->addWidget(namingCaption);
    rateRow->addWidget(combo_namedfiles);
    rateRow->addStretch(1);
    grid->addLayout(rateRow, 2, 1);

    grid->addWidget(ch_isopenfolderivb, 3, 1);
    // The action closes the last row, where the eye ends.
    grid->addWidget(btn_makeivb, 0, 2, 4, 1, Qt::AlignRight | Qt::AlignBottom);
    // Only column 1 stretches, so spare width goes to the control rows and the captions and button
    // keep their natural widths.
    grid->setColumnStretch(1, 1);

    auto* lists = new QHBoxLayout;
    // Equal stretch factors split the width evenly between the two lists.
    lists->addWidget(imageGroup, 1);
    lists->addWidget(audioGroup, 1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 4, 6, 6);
    page->setSpacing(4);
    // The lists take all spare height, while the options group keeps its natural height below
    // them.
    page->addLayout(lists, 1);
    page->addWidget(optionsGroup);
}
