// The images-to-video page's controls and their placement: the image list
// with its command buttons beside the preview on top, the output options
// below.
#include "workspaces/images_to_video/ui/slideshowpage.h"

#include "common/ui/accessiblenames.h"
#include "common/ui/numberfield.h"
#include "media/ui/previewimage.h"
#include "options/ui/outputoptionspanel.h"
#include "workspaces/images_to_video/pathlist.h"
#include "workspaces/images_to_video/ui/pathlistview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the Qt object name from a Latin-1 literal and returns the same pointer with its own type,
// so that creating, naming and storing a widget fit in one expression; findChild can later find
// the widget by that name.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A command button showing a picture; its hint is also its text, so that
// the command has a name where pictures are not shown.
QToolButton* command(QWidget* parent, const char* name, const char* hint, QStyle::StandardPixmap icon) {
    // The button is a child of parent, and its icon comes from parent's style, so parent must not
    // be null. The icon is drawn at 20x20, and auto-raise draws the button's frame only while the
    // mouse is over it.
    auto* b = named(new QToolButton(parent), name);
    b->setToolTip(QString::fromLatin1(hint));
    b->setText(QString::fromLatin1(hint));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(20, 20));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    return b;
}

// A rate field: digits and one ".", at most 3 characters, back to fallback
// when left empty or zero.
NumberField* rateField(QWidget* parent, const char* name, const char* fallback) {
    // A field allows a decimal point, so the 3-character limit fits "0.5" and "25" but not "12.5".
    // The fallback is also the starting text, so each rate field opens with its fallback already
    // shown.
    auto* f = named(new NumberField(parent), name);
    f->setAllowPoint(true);
    f->setMaxLength(3);
    f->setFallbackText(QString::fromLatin1(fallback));
    f->setText(QString::fromLatin1(fallback));
    f->setFixedWidth(48);
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return f;
}

// A size field: whole numbers 20..10000, at most 5 digits.
NumberField* sizeField(QWidget* parent, const char* name, int value) {
    // The 5-character limit fits the largest size, 10000. The starting values passed in are 480
    // and 320.
    auto* f = named(new NumberField(parent), name);
    f->setMaxLength(5);
    f->setRange(listSizeMin, listSizeMax);
    f->setValue(value);
    f->setFixedWidth(60);
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return f;
}

} // namespace

// Builds the top half of the page and then the output half. list_ must already exist, because the
// list view at the next step takes *list_ by reference. Every widget is made here; layOutControls
// places them afterwards.
void SlideshowPage::createControls() {
    GroupBox_images = named(new QGroupBox(QStringLiteral("Image Files"), this), "GroupBox_images");
    // The list view gets an accessible name here instead of an object name set through named().
    ImageList = new PathListView(*list_, GroupBox_images);
    ImageList->setAccessibleName(QStringLiteral("Image files"));
    Label_Total = named(new QLabel(GroupBox_images), "Label_Total");
    // g is the group box, so every command button becomes its child and is laid out inside it.
    QWidget* g = GroupBox_images;
    btn_add = command(g, "btn_add", "Add Image", QStyle::SP_FileIcon);
    btn_openfolder = command(g, "btn_openfolder", "Add Image Files from Folder", QStyle::SP_DirOpenIcon);
    btn_copy = command(g, "btn_copy", "Copy Selected", QStyle::SP_FileLinkIcon);
    btn_insert = command(g, "btn_insert", "Insert", QStyle::SP_FileDialogNewFolder);
    btn_delete = command(g, "btn_delete", "Remove", QStyle::SP_DialogDiscardButton);
    btn_clear = command(g, "btn_clear", "Clear All", QStyle::SP_DialogResetButton);
    btn_up = command(g, "btn_up", "Up", QStyle::SP_ArrowUp);
    btn_down = command(g, "btn_down", "Down", QStyle::SP_ArrowDown);
    btn_load = command(g, "btn_load", "Load List", QStyle::SP_DialogOpenButton);
    btn_save = command(g, "btn_save", "Save List", QStyle::SP_DialogSaveButton);

    // The preview is a child of the page, not of the image group box, because the layout puts it
    // beside that box.
    ImageEnView1 = named(new PreviewImage(QSize(320, 240), this), "ImageEnView1");
    ImageEnView1->setCursor(Qt::ArrowCursor);

    createOutputControls();
}

void SlideshowPage::createOutputControls() {
    GroupBox_output = named(new QGroupBox(QStringLiteral("Output Options"), this), "GroupBox_output");
    QWidget* g = GroupBox_output;
    edit_ips = rateField(g, "edit_ips", "0.5");
    edit_fps = rateField(g, "edit_fps", "25");
    radio_firstimage = named(new QRadioButton(QStringLiteral("The First Image"), g), "radio_firstimage");
    radio_custom = named(new QRadioButton(QStringLiteral("Custom"), g), "radio_custom");
    // A QButtonGroup is exclusive by default, so exactly one of the two size choices stays
    // checked. "The First Image" starts checked, which means the custom width and height are not
    // used at first.
    auto* sizeChoice = new QButtonGroup(this);
    sizeChoice->addButton(radio_firstimage);
    sizeChoice->addButton(radio_custom);
    radio_firstimage->setChecked(true);
    // The custom size starts at 480 x 320.
    edwidth = sizeField(g, "edwidth", 480);
    edheight = sizeField(g, "edheight", 320);

    chk_mixaudio = named(new QCheckBox(QStringLiteral("Add Audio"), g), "chk_mixaudio");
    edit_mixaudio = named(new QLineEdit(g), "edit_mixaudio");
    Button1 = named(new QPushButton(QStringLiteral("....."), g), "Button1");
    Button1->setToolTip(QStringLiteral("Select Audio File"));
    Button1->setFixedWidth(44);
    // The text labels in the grid are separate QLabels with no buddy link to their fields, so
    // these fields and buttons get their accessible names here.
    setAccessibleNames({{edit_ips, "Images per second"},
                        {edit_fps, "Frames per second"},
                        {radio_custom, "Custom frame size"},
                        {edwidth, "Output width"},
                        {edheight, "Output height"},
                        {edit_mixaudio, "Audio file"},
                        {Button1, "Select audio file"}});

    // The shared sound panel gets this page's object names for its parts, so its widgets carry the
    // same names as this page's fields.
    OutputPanelNames names;
    names.soundPanel = "panel_sound_i2v";
    names.originalVolume = "radio_originalvolume";
    names.changeVolume = "radio_changevolume";
    names.volume = "spin_volume";
    names.originalTempo = "radio_originalmotion";
    names.changeTempo = "radio_changemotion";
    names.tempo = "spin_motion";
    soundOptions = new OutputOptionsPanel(
        names, OutputPanelLayout::Columns, [] { return QSize(-1, -1); }, g);
    soundOptions->setObjectName(QStringLiteral("soundOptions_i2v"));
    // These page fields point to the widgets the panel created, so the page's handlers can reach
    // volume and tempo directly.
    panel_sound_i2v = soundOptions->soundPanel;
    radio_originalvolume = soundOptions->originalVolume;
    radio_changevolume = soundOptions->changeVolume;
    spin_volume = soundOptions->volume;
    radio_originalmotion = soundOptions->originalTempo;
    radio_changemotion = soundOptions->changeTempo;
    spin_motion = soundOptions->tempo;

    ch_isopenvideofile = named(new QCheckBox(QStringLiteral("Play Output Video File after Creating"), g),
                               "ch_isopenvideofile");
    btn_make = named(new QPushButton(QStringLiteral("Create Video"), g), "btn_make");
    btn_make->setMinimumSize(150, 36);
    // Makes the button's text bold and 1.25 times its current point size; for example, 9 pt
    // becomes 11.25 pt.
    QFont big = btn_make->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    btn_make->setFont(big);
}

// Must run after createControls, because it places every widget made there. A layout built with a
// widget argument installs itself on that widget.
void SlideshowPage::layOutControls() {
    auto* commands = new QHBoxLayout;
    commands->setSpacing(2);
    // The order of this list is the order of the buttons from left to right. The stretch after
    // them keeps the buttons packed to the left.
    for (QToolButton* b : {btn_add, btn_openfolder, btn_copy, btn_insert, btn_delete, btn_clear, btn_up,
                           btn_down, btn_load, btn_save})
        commands->addWidget(b);
    commands->addStretch(1);
    // The list has stretch 1, so it takes all extra height. The total label stays under the list
    // and the command row stays above it.
    auto* images = new QVBoxLayout(GroupBox_images);
    images->setContentsMargins(8, 6, 8, 6);
    images->addLayout(commands);
    images->addWidget(ImageList, 1);
    images->addWidget(Label_Total);

    // The stretch under the preview keeps it at the top of its column. The image group box has
    // stretch 1, so it takes all spare width and the preview keeps its own size.
    auto* preview = new QVBoxLayout;
    preview->addWidget(ImageEnView1);
    preview->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(GroupBox_images, 1);
    top->addLayout(preview);

    // The grid has four columns. Row 0 holds two label and field pairs; rows 1 to 3 span the
    // columns after their labels. Column 3 takes the spare width, so edit_fps, aligned left, stays
    // at its fixed width. The empty row 4 stretches to push the rows up.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    QWidget* g = GroupBox_output;
    grid->addWidget(new QLabel(QStringLiteral("Image Per Second"), g), 0, 0);
    grid->addWidget(edit_ips, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Frame Per Second(FPS)"), g), 0, 2);
    grid->addWidget(edit_fps, 0, 3, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Frame Size"), g), 1, 0);
    auto* size = new QHBoxLayout;
    size->setSpacing(6);
    size->addWidget(radio_firstimage);
    size->addSpacing(10);
    size->addWidget(radio_custom);
    size->addWidget(edwidth);
    size->addWidget(new QLabel(QStringLiteral("X"), g));
    size->addWidget(edheight);
    size->addStretch(1);
    grid->addLayout(size, 1, 1, 1, 3);
    auto* audio = new QHBoxLayout;
    audio->setSpacing(6);
    audio->addWidget(chk_mixaudio);
    audio->addWidget(edit_mixaudio, 1);
    audio->addWidget(Button1);
    grid->addLayout(audio, 2, 0, 1, 4);
    auto* last = new QHBoxLayout;
    last->addWidget(ch_isopenvideofile);
    last->addStretch(1);
    last->addWidget(btn_make);
    grid->addLayout(last, 3, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);

    // The option grid takes the spare width, and the sound panel sits on its right at its own
    // size.
    auto* output = new QHBoxLayout(GroupBox_output);
    output->setContentsMargins(10, 8, 10, 8);
    output->setSpacing(16);
    output->addLayout(grid, 1);
    output->addWidget(soundOptions);

    // Only the top part has stretch, so a taller page makes the image list taller while the output
    // box keeps its height.
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top, 1);
    whole->addWidget(GroupBox_output);
}
