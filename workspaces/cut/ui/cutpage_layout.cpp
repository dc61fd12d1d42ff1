// The Cut page's controls and their placement: the source line on top, the
// range with its two previews in the middle, the output options below.
#include "workspaces/cut/ui/cutpage.h"

#include "common/ui/numberfield.h"
#include "engine/encoder.h"
#include "media/ui/rangeselection.h"
#include "options/ui/outputoptionspanel.h"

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

// Sets the object name and hands back the same pointer, so creating and naming a widget fit in one
// expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The range and output controls are created by RangeSelection and OutputOptionsPanel; this method
// copies their pointers into the page's members so the rest of the page reaches them under its own
// names. Only the source group, the Cut button and the timers are made here directly.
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
    // Built on FFcut's decoder, so the sliders and previews work on the video the page loads.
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
    // One name per panel control; these names are what let the panel's controls carry the page's
    // own names.
    OutputPanelNames names;
    names.toVideo = "tovideo_cut";
    names.toMuteVideo = "tomutevideo_cut";
    names.toAudio = "toaudio_cut";
    names.soundPanel = "panel_audio";
    names.originalVolume = "radio_originalvolume_cut";
    names.changeVolume = "radio_changevolume_cut";
    names.volume = "spin_volume_cut";
    names.originalTempo = "radio_originaltempo_cut";
    names.changeTempo = "radio_changetempo_cut";
    names.tempo = "spin_tempo_cut";
    names.picturePanel = "panel_video";
    names.originalSize = "radio_originalframesize_cut";
    names.customSize = "radio_customframesize_cut";
    names.cropSize = "radio_crop_cut";
    names.width = "EdCustomWidth_cut";
    names.height = "Edcustomheight_cut";
    names.proportion = "cb_proportion_cut";
    names.pad = "cb_pad_cut";
    names.cropButton = "bt_setcrop_cut";
    names.transformButton = "Button8";
    names.originalMotion = "radio_originalmotion_cut";
    names.changeMotion = "radio_changemotion_cut";
    names.motion = "spin_motion_cut";
    outputPanel = new OutputOptionsPanel(
        names, OutputPanelLayout::Columns,
        [this] {
            const MediaFacts f = FFcut.decoder().facts();
            return QSize(f.width, f.height);
        },
        GroupBox5);
    outputPanel->setObjectName(QStringLiteral("outputPanel_cut"));
    const OutputOptionsPanel& p = *outputPanel;
    tovideo_cut = p.toVideo;
    tomutevideo_cut = p.toMuteVideo;
    toaudio_cut = p.toAudio;
    panel_audio = p.soundPanel;
    radio_originalvolume_cut = p.originalVolume;
    radio_changevolume_cut = p.changeVolume;
    spin_volume_cut = p.volume;
    radio_originaltempo_cut = p.originalTempo;
    radio_changetempo_cut = p.changeTempo;
    spin_tempo_cut = p.tempo;
    panel_video = p.picturePanel;
    radio_originalframesize_cut = p.originalSize;
    radio_customframesize_cut = p.customSize;
    radio_crop_cut = p.cropSize;
    EdCustomWidth_cut = p.width;
    Edcustomheight_cut = p.height;
    cb_proportion_cut = p.proportion;
    cb_pad_cut = p.pad;
    bt_setcrop_cut = p.cropButton;
    Button8 = p.transformButton;
    radio_originalmotion_cut = p.originalMotion;
    radio_changemotion_cut = p.changeMotion;
    spin_motion_cut = p.motion;

    // Created in GroupBox5 but placed in the panel's row of panels by layOutControls.
    Button7 = named(new QPushButton(QStringLiteral("Cut"), GroupBox5), "Button7");
    QFont big = Button7->font();
    big.setBold(true);
    // The bold font is 1.3 times the default point size, with a minimum size of 110 by 56 so the
    // button stands out.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    Button7->setFont(big);
    Button7->setMinimumSize(110, 56);

    // Neither timer gets an interval or connection here; both are handed to the Job in the
    // constructor.
    timer_cut = named(new QTimer(this), "timer_cut");
    timer_ffcut_end = named(new QTimer(this), "timer_ffcut_end");
}

// Needs createControls to have run: every widget and the panel's row must exist.
void CutPage::layOutControls() {
    auto* source = new QHBoxLayout(GroupBox4);
    source->setContentsMargins(8, 4, 8, 6);
    source->addWidget(label_fromvideo_cut, 1);
    source->addWidget(Button5);

    auto* rangeBox = new QVBoxLayout(split_group);
    rangeBox->setContentsMargins(6, 4, 6, 6);
    rangeBox->addWidget(range);

    // The stretches above and below centre the Cut button vertically beside the option panels.
    auto* cut = new QVBoxLayout;
    cut->addStretch(1);
    cut->addWidget(Button7);
    cut->addStretch(1);
    // Appended to the panel's own row, so the Cut button sits at the end of the option columns.
    outputPanel->panelsRow()->addLayout(cut);

    auto* output = new QVBoxLayout(GroupBox5);
    output->setContentsMargins(8, 4, 8, 8);
    output->addWidget(outputPanel, 1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 4, 6, 6);
    page->setSpacing(4);
    page->addWidget(GroupBox4);
    page->addWidget(split_group);
    // Only the output group has stretch 1, so extra height goes to the output options while the
    // source line and range keep their size.
    page->addWidget(GroupBox5, 1);
}
