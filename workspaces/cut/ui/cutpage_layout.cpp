// The Cut page's controls and their placement: the source line on top, the
// range with its two previews in the middle, the output options below.
#include "workspaces/cut/ui/cutpage.h"

#include "common/ui/numberfield.h"
#include "engine/encoder.h"
#include "media/ui/rangeselection.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& text) {
    return named(new QRadioButton(text, parent), name);
}

// A percentage field of 20..800 starting at 100.
NumberField* percentField(QWidget* parent, const char* name) {
    auto* f = named(new NumberField(parent), name);
    f->setRange(20, 800);
    f->setValue(100);
    f->setFixedWidth(52);
    f->setAlignment(Qt::AlignRight);
    return f;
}

NumberField* sizeField(QWidget* parent, const char* name) {
    auto* f = named(new NumberField(parent), name);
    f->setRange(2, 10000);
    f->setFixedWidth(60);
    f->setAlignment(Qt::AlignRight);
    return f;
}

QLabel* caption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A panel that keeps its place in the layout while hidden, so hiding the
// sound or picture options does not move the other controls.
QFrame* panel(QWidget* parent, const char* name) {
    auto* p = named(new QFrame(parent), name);
    p->setFrameShape(QFrame::StyledPanel);
    QSizePolicy sp = p->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    p->setSizePolicy(sp);
    return p;
}

void group(QObject* parent, std::initializer_list<QRadioButton*> buttons) {
    auto* g = new QButtonGroup(parent);
    for (QRadioButton* b : buttons)
        g->addButton(b);
}

// [field] "%" side by side.
QHBoxLayout* withPercent(NumberField* field) {
    auto* h = new QHBoxLayout;
    h->setSpacing(4);
    h->addWidget(field);
    h->addWidget(new QLabel(QStringLiteral("%"), field->parentWidget()));
    h->addStretch(1);
    return h;
}

// A caption, then "Original" and "Change To" [field] "%" below each other,
// from row of grid on.
void percentRows(QGridLayout* grid, int row, const QString& title, QRadioButton* original,
                 QRadioButton* change, NumberField* field) {
    grid->addWidget(caption(field->parentWidget(), title), row, 0, 1, 3);
    grid->addWidget(original, row + 1, 1, 1, 2);
    grid->addWidget(change, row + 2, 1);
    grid->addLayout(withPercent(field), row + 2, 2);
}

} // namespace

void CutPage::createControls() {
    GroupBox4 = named(new QGroupBox(QStringLiteral("Source Video"), this), "GroupBox4");
    label_fromvideo_cut = named(new QLabel(GroupBox4), "label_fromvideo_cut");
    label_fromvideo_cut->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path must not widen the window: the label takes the room it gets.
    label_fromvideo_cut->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label_fromvideo_cut->setMinimumWidth(100);
    label_fromvideo_cut->setFrameShape(QFrame::StyledPanel);
    label_fromvideo_cut->setFrameShadow(QFrame::Sunken);
    label_fromvideo_cut->setMargin(3);
    Button5 = named(new QPushButton(QStringLiteral("Load Video File ..."), GroupBox4), "Button5");

    split_group = named(new QGroupBox(QStringLiteral("Range"), this), "split_group");
    range = new RangeSelection(FFcut.decoder(), RangeSelectionNames::cut(), split_group);
    const CutRangeControls c(*range);
    split_begin_cut = c.split_begin_cut;
    split_end_cut = c.split_end_cut;
    split_position_back_cut = c.split_position_back_cut;
    split_position_front_cut = c.split_position_front_cut;
    label_begintime_cut = c.label_begintime_cut;
    label_beginframe_cut = c.label_beginframe_cut;
    label_totaltime_cut = c.label_totaltime_cut;
    label_totalframe_cut = c.label_totalframe_cut;
    label_endtime_cut = c.label_endtime_cut;
    label_endframe_cut = c.label_endframe_cut;
    SpinButton3 = c.SpinButton3;
    SpinButton4 = c.SpinButton4;
    Image_start_cut = c.Image_start_cut;
    image_end_cut = c.image_end_cut;

    GroupBox5 = named(new QGroupBox(QStringLiteral("Output Options"), this), "GroupBox5");
    tovideo_cut = radio(GroupBox5, "tovideo_cut", QStringLiteral("To Video"));
    tomutevideo_cut = radio(GroupBox5, "tomutevideo_cut", QStringLiteral("To Mute Video"));
    toaudio_cut = radio(GroupBox5, "toaudio_cut", QStringLiteral("To Audio"));
    tovideo_cut->setChecked(true);
    outputKindGroup_ = new QButtonGroup(this);
    for (QRadioButton* b : {tovideo_cut, tomutevideo_cut, toaudio_cut})
        outputKindGroup_->addButton(b);

    panel_audio = panel(GroupBox5, "panel_audio");
    radio_originalvolume_cut = radio(panel_audio, "radio_originalvolume_cut", QStringLiteral("Original"));
    radio_changevolume_cut = radio(panel_audio, "radio_changevolume_cut", QStringLiteral("Change To"));
    spin_volume_cut = percentField(panel_audio, "spin_volume_cut");
    radio_originaltempo_cut = radio(panel_audio, "radio_originaltempo_cut", QStringLiteral("Original"));
    radio_changetempo_cut = radio(panel_audio, "radio_changetempo_cut", QStringLiteral("Change To"));
    spin_tempo_cut = percentField(panel_audio, "spin_tempo_cut");
    group(this, {radio_originalvolume_cut, radio_changevolume_cut});
    group(this, {radio_originaltempo_cut, radio_changetempo_cut});
    radio_originalvolume_cut->setChecked(true);
    radio_originaltempo_cut->setChecked(true);

    panel_video = panel(GroupBox5, "panel_video");
    radio_originalframesize_cut =
        radio(panel_video, "radio_originalframesize_cut", QStringLiteral("Original"));
    radio_customframesize_cut = radio(panel_video, "radio_customframesize_cut", QStringLiteral("Custom"));
    radio_crop_cut = radio(panel_video, "radio_crop_cut", QStringLiteral("Crop Frame"));
    frameSizeGroup_ = new QButtonGroup(this);
    for (QRadioButton* b : {radio_originalframesize_cut, radio_customframesize_cut, radio_crop_cut})
        frameSizeGroup_->addButton(b);
    radio_originalframesize_cut->setChecked(true);
    EdCustomWidth_cut = sizeField(panel_video, "EdCustomWidth_cut");
    Edcustomheight_cut = sizeField(panel_video, "Edcustomheight_cut");
    cb_proportion_cut = named(new QCheckBox(QStringLiteral("Proportion"), panel_video), "cb_proportion_cut");
    cb_proportion_cut->setChecked(true);
    cb_pad_cut = named(new QCheckBox(QStringLiteral("Add Padding to Fit Customize Frame Size"), panel_video),
                       "cb_pad_cut");
    cb_pad_cut->setChecked(true);
    bt_setcrop_cut =
        named(new QPushButton(QStringLiteral("Set Cropping Area"), panel_video), "bt_setcrop_cut");
    Button8 = named(new QPushButton(QStringLiteral("Set Transform Effects"), panel_video), "Button8");
    radio_originalmotion_cut = radio(panel_video, "radio_originalmotion_cut", QStringLiteral("Original"));
    radio_changemotion_cut = radio(panel_video, "radio_changemotion_cut", QStringLiteral("Change To"));
    spin_motion_cut = percentField(panel_video, "spin_motion_cut");
    group(this, {radio_originalmotion_cut, radio_changemotion_cut});
    radio_originalmotion_cut->setChecked(true);

    Button7 = named(new QPushButton(QStringLiteral("Cut"), GroupBox5), "Button7");
    QFont big = Button7->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    Button7->setFont(big);
    Button7->setMinimumSize(110, 56);

    timer_cut = named(new QTimer(this), "timer_cut");
    timer_ffcut_end = named(new QTimer(this), "timer_ffcut_end");
}

void CutPage::layOutControls() {
    auto* source = new QHBoxLayout(GroupBox4);
    source->setContentsMargins(8, 4, 8, 6);
    source->addWidget(label_fromvideo_cut, 1);
    source->addWidget(Button5);

    auto* rangeBox = new QVBoxLayout(split_group);
    rangeBox->setContentsMargins(6, 4, 6, 6);
    rangeBox->addWidget(range);

    auto* sound = new QGridLayout(panel_audio);
    sound->setContentsMargins(8, 6, 8, 6);
    sound->setVerticalSpacing(2);
    sound->setColumnMinimumWidth(0, 10);
    percentRows(sound, 0, QStringLiteral("Volume"), radio_originalvolume_cut, radio_changevolume_cut,
                spin_volume_cut);
    sound->setRowMinimumHeight(3, 8);
    percentRows(sound, 4, QStringLiteral("Tempo"), radio_originaltempo_cut, radio_changetempo_cut,
                spin_tempo_cut);
    sound->setRowStretch(7, 1);

    auto* picture = new QGridLayout(panel_video);
    picture->setContentsMargins(8, 6, 8, 6);
    picture->setVerticalSpacing(4);
    picture->setHorizontalSpacing(10);
    picture->addWidget(caption(panel_video, QStringLiteral("Frame Size")), 0, 0);
    picture->addWidget(radio_originalframesize_cut, 0, 1);
    picture->addWidget(radio_customframesize_cut, 0, 2);
    picture->addWidget(radio_crop_cut, 0, 3);
    auto* size = new QHBoxLayout;
    size->setSpacing(6);
    size->addWidget(new QLabel(QStringLiteral("Width"), panel_video));
    size->addWidget(EdCustomWidth_cut);
    size->addSpacing(6);
    size->addWidget(new QLabel(QStringLiteral("Height"), panel_video));
    size->addWidget(Edcustomheight_cut);
    size->addSpacing(10);
    size->addWidget(cb_proportion_cut);
    size->addStretch(1);
    picture->addLayout(size, 1, 1, 1, 4);
    picture->addWidget(cb_pad_cut, 2, 1, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(bt_setcrop_cut);
    buttons->addWidget(Button8);
    buttons->addStretch(1);
    picture->addLayout(buttons, 3, 1, 1, 4);
    picture->setRowMinimumHeight(4, 6);
    picture->addWidget(caption(panel_video, QStringLiteral("Image Motion")), 5, 0);
    picture->addWidget(radio_originalmotion_cut, 5, 1);
    picture->addWidget(radio_changemotion_cut, 5, 2);
    picture->addLayout(withPercent(spin_motion_cut), 5, 3);
    picture->setColumnStretch(4, 1);
    picture->setRowStretch(6, 1);

    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(18);
    kinds->addWidget(tovideo_cut);
    kinds->addWidget(tomutevideo_cut);
    kinds->addWidget(toaudio_cut);
    kinds->addStretch(1);

    auto* panels = new QHBoxLayout;
    panels->addWidget(panel_audio, 0);
    panels->addWidget(panel_video, 1);
    auto* cut = new QVBoxLayout;
    cut->addStretch(1);
    cut->addWidget(Button7);
    cut->addStretch(1);
    panels->addLayout(cut);

    auto* output = new QVBoxLayout(GroupBox5);
    output->setContentsMargins(8, 4, 8, 8);
    output->addLayout(kinds);
    output->addLayout(panels, 1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 4, 6, 6);
    page->setSpacing(4);
    page->addWidget(GroupBox4);
    page->addWidget(split_group);
    page->addWidget(GroupBox5, 1);
}
