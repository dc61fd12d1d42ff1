// The merge page's controls and their placement: the source lines on top,
// the start point with its preview and the sound choices in the middle, the
// output options with "Merge" below.
#include "workspaces/merge/ui/mergepage.h"

#include "common/ui/numberfield.h"
#include "engine/decoder.h"
#include "engine/encoder.h"
#include "options/ui/outputoptionspanel.h"
#include "workspaces/merge/ui/startpoint.h"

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

// Sets the Latin-1 object name and returns the same pointer, so a widget can be created and named
// in one expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Builds a framed, sunken label that shows a path and lets the user select it with the mouse but
// not edit it.
QLabel* pathLabel(QWidget* parent, const char* name) {
    auto* label = named(new QLabel(parent), name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path must not widen the window: the label takes the room it gets.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Even with an ignored horizontal size hint, the label keeps at least 100 pixels.
    label->setMinimumWidth(100);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMargin(3);
    return label;
}

} // namespace

void MergePage::createControls() {
    // The source widgets are children of their group box, so they are deleted along with the page.
    GroupBox_source_mux = named(new QGroupBox(QStringLiteral("Source Files"), this), "GroupBox_source_mux");
    label_fromvideo_mux = pathLabel(GroupBox_source_mux, "label_fromvideo_mux");
    Button12 = named(new QPushButton(QStringLiteral("Load Video File ..."), GroupBox_source_mux), "Button12");
    label_fromaudio_mux = pathLabel(GroupBox_source_mux, "label_fromaudio_mux");
    Button13 = named(new QPushButton(QStringLiteral("Load Audio File ..."), GroupBox_source_mux), "Button13");

    GroupBox_start_mux =
        named(new QGroupBox(QStringLiteral("Start Point for Merging"), this), "GroupBox_start_mux");
    // The start point reads FFmux1's decoder, the one that holds the loaded video; FFmux1 is
    // already bound by the constructor's initialiser list before this runs.
    startPoint = new StartPointSelection(FFmux1.decoder(), GroupBox_start_mux);
    // These members are aliases for widgets the start point selection created and owns.
    split_begin_mux = startPoint->split_begin_mux;
    label_begintime_mux = startPoint->label_begintime_mux;
    label_beginframe_mux = startPoint->label_beginframe_mux;
    SpinButton5 = startPoint->SpinButton5;
    Image_start_mux = startPoint->Image_start_mux;

    GroupBox_sound_mux =
        named(new QGroupBox(QStringLiteral("Original Sound of Video File"), this), "GroupBox_sound_mux");
    radio_remove_mux =
        named(new QRadioButton(QStringLiteral("Remove"), GroupBox_sound_mux), "radio_remove_mux");
    radio_mix_mux =
        named(new QRadioButton(QStringLiteral("Mix with Audio File"), GroupBox_sound_mux), "radio_mix_mux");
    // By default the video's sound is removed and the output's length follows the video.
    radio_remove_mux->setChecked(true);
    // Each group keeps its two radio buttons mutually exclusive.
    auto* sound = new QButtonGroup(this);
    sound->addButton(radio_remove_mux);
    sound->addButton(radio_mix_mux);

    GroupBox_duration_mux =
        named(new QGroupBox(QStringLiteral("Set Duration as"), this), "GroupBox_duration_mux");
    radio_durationasvideo_mux = named(new QRadioButton(QStringLiteral("Video File"), GroupBox_duration_mux),
                                      "radio_durationasvideo_mux");
    radio_durationasaudio_mux = named(new QRadioButton(QStringLiteral("Audio File"), GroupBox_duration_mux),
                                      "radio_durationasaudio_mux");
    radio_durationasvideo_mux->setChecked(true);
    auto* duration = new QButtonGroup(this);
    duration->addButton(radio_durationasvideo_mux);
    duration->addButton(radio_durationasaudio_mux);

    GroupBox_output_mux = named(new QGroupBox(QStringLiteral("Output Options"), this), "GroupBox_output_mux");
    // The panel creates its controls under the page's own object names, so they can still be found
    // by those names.
    OutputPanelNames names;
    names.soundPanel = "panel_audio_mux";
    names.originalVolume = "radio_originalvolume_mux";
    names.changeVolume = "radio_changevolume_mux";
    names.volume = "spin_volume_mux";
    names.originalTempo = "radio_originaltempo_mux";
    names.changeTempo = "radio_changetempo_mux";
    names.tempo = "spin_tempo_mux";
    names.picturePanel = "panel_video_mux";
    names.originalSize = "radio_originalframesize_mux";
    names.customSize = "radio_customframesize_mux";
    names.cropSize = "radio_crop_mux";
    names.width = "Edcustomwidth_mux";
    names.height = "Edcustomheight_mux";
    names.proportion = "cb_proportion_mux";
    names.pad = "cb_pad_mux";
    names.cropButton = "bt_setcrop_mux";
    names.transformButton = "Button17";
    names.originalMotion = "radio_originalmotion_mux";
    names.changeMotion = "radio_changemotion_mux";
    names.motion = "spin_motion_mux";
    outputPanel = new OutputOptionsPanel(
        names, OutputPanelLayout::Rows,
        [this] {
            const MediaFacts f = FFmux1.decoder().facts();
            return QSize(f.width, f.height);
        },
        GroupBox_output_mux);
    outputPanel->setObjectName(QStringLiteral("outputPanel_mux"));
    // Aliases for the panel's widgets, so the page can address them by its own member names.
    const OutputOptionsPanel& p = *outputPanel;
    panel_audio_mux = p.soundPanel;
    radio_originalvolume_mux = p.originalVolume;
    radio_changevolume_mux = p.changeVolume;
    spin_volume_mux = p.volume;
    radio_originaltempo_mux = p.originalTempo;
    radio_changetempo_mux = p.changeTempo;
    spin_tempo_mux = p.tempo;
    panel_video_mux = p.picturePanel;
    radio_originalframesize_mux = p.originalSize;
    radio_customframesize_mux = p.customSize;
    radio_crop_mux = p.cropSize;
    Edcustomwidth_mux = p.width;
    Edcustomheight_mux = p.height;
    cb_proportion_mux = p.proportion;
    cb_pad_mux = p.pad;
    bt_setcrop_mux = p.cropButton;
    Button17 = p.transformButton;
    radio_originalmotion_mux = p.originalMotion;
    radio_changemotion_mux = p.changeMotion;
    spin_motion_mux = p.motion;

    Button14 = named(new QPushButton(QStringLiteral("Merge"), GroupBox_output_mux), "Button14");
    QFont big = Button14->font();
    big.setBold(true);
    // The Merge button's label is bold and 1.3 times the default point size.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    Button14->setFont(big);
    Button14->setMinimumSize(110, 56);

    // The timers are only created and named here; their interval, single-shot mode and connections
    // are not set in this function.
    timer_mix_pre = named(new QTimer(this), "timer_mix_pre");
    timer_mux = named(new QTimer(this), "timer_mux");
    timer_ffmux_end = named(new QTimer(this), "timer_ffmux_end");
}

void MergePage::layOutControls() {
    // Two rows each pair a path label with its button; column 0 stretches, so the labels take the
    // free width and the buttons keep their size.
    auto* source = new QGridLayout(GroupBox_source_mux);
    source->setContentsMargins(8, 4, 8, 6);
    source->addWidget(label_fromvideo_mux, 0, 0);
    source->addWidget(Button12, 0, 1);
    source->addWidget(label_fromaudio_mux, 1, 0);
    source->addWidget(Button13, 1, 1);
    source->setColumnStretch(0, 1);

    auto* start = new QVBoxLayout(GroupBox_start_mux);
    start->setContentsMargins(6, 4, 6, 6);
    start->addWidget(startPoint);

    auto* soundBox = new QVBoxLayout(GroupBox_sound_mux);
    soundBox->addWidget(radio_remove_mux);
    soundBox->addWidget(radio_mix_mux);
    auto* durationBox = new QVBoxLayout(GroupBox_duration_mux);
    durationBox->addWidget(radio_durationasvideo_mux);
    durationBox->addWidget(radio_durationasaudio_mux);
    auto* choices = new QVBoxLayout;
    choices->addWidget(GroupBox_sound_mux);
    choices->addWidget(GroupBox_duration_mux);
    choices->addStretch(1);

    auto* middle = new QHBoxLayout;
    // The start point box takes the spare width, and the sound and duration choices keep their
    // natural width to its right.
    middle->addWidget(GroupBox_start_mux, 1);
    middle->addLayout(choices);

    auto* merge = new QHBoxLayout;
    merge->addStretch(1);
    merge->addWidget(Button14);
    // "Merge" joins the panel's row of panels, pushed to the right end by the stretch.
    outputPanel->panelsRow()->addLayout(merge);

    auto* output = new QVBoxLayout(GroupBox_output_mux);
    output->setContentsMargins(8, 4, 8, 8);
    // The panel fills the output group, which in turn takes the page's spare height.
    output->addWidget(outputPanel, 1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 4, 6, 6);
    page->setSpacing(4);
    page->addWidget(GroupBox_source_mux);
    page->addLayout(middle);
    // The output group gets stretch 1, so it alone grows when the page is taller than needed.
    page->addWidget(GroupBox_output_mux, 1);
}
