// The arrangement of the batch page's controls: the list on top with its
// commands and total below it, then the "Output Options" group.
#include "workspaces/batch/ui/batchpage.h"

#include "common/ui/numberfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A titled box of one setting ("Sound Volume", "Frame Size", ...).
QGroupBox* settingBox(const char* title, QWidget* parent) {
    auto* box = new QGroupBox(QString::fromLatin1(title), parent);
    return box;
}

// "Original", "Change To", the percentage field and "%".
QGroupBox* percentBox(const char* title, QRadioButton* original, QRadioButton* change, NumberField* field,
                      QWidget* parent) {
    QGroupBox* box = settingBox(title, parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 6);
    row->addWidget(original);
    row->addSpacing(6);
    row->addWidget(change);
    row->addWidget(field);
    row->addWidget(new QLabel("%", box));
    row->addStretch(1);
    return box;
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

void BatchPage::buildLayout() {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);

    page->addWidget(ListView1, 1);

    auto* commands = new QHBoxLayout;
    commands->setSpacing(2);
    for (QToolButton* b : {SpeedButton5, SpeedButton4, SpeedButton3, SpeedButton2})
        commands->addWidget(b);
    commands->addStretch(1);
    QFont labelFont = label_totalfiles->font();
    labelFont.setBold(true);
    label_totalfiles->setFont(labelFont);
    label_totalfiles->setMinimumWidth(180);
    label_totalfiles->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    commands->addWidget(label_totalfiles);
    page->addLayout(commands);

    // Output kind, mode and format in one line.
    auto* choice = new QHBoxLayout;
    choice->setSpacing(10);
    for (QRadioButton* r : {tovideo_batch, tomutevideo_batch, toaudio_batch})
        choice->addWidget(r);
    choice->addSpacing(6);
    choice->addWidget(separator(sss));
    choice->addSpacing(6);
    choice->addWidget(convertto_batch);
    choice->addWidget(join_batch);
    choice->addWidget(toformats_batch);
    choice->addStretch(1);

    // Sound: volume and tempo.
    auto* audio = new QHBoxLayout(panel_audio_batch);
    audio->setContentsMargins(0, 0, 0, 0);
    audio->setSpacing(8);
    audio->addWidget(percentBox("Sound Volume", radio_originalvolume_batch, radio_changevolume_batch,
                                spin_volume_batch, panel_audio_batch));
    audio->addWidget(percentBox("Sound Tempo", radio_originaltempo_batch, radio_changetempo_batch,
                                spin_tempo_batch, panel_audio_batch));
    audio->addStretch(1);

    // Picture: frame size; transform and motion.
    QGroupBox* frame = settingBox("Frame Size", panel_video_batch);
    auto* frameGrid = new QGridLayout(frame);
    frameGrid->setContentsMargins(8, 4, 8, 6);
    frameGrid->setHorizontalSpacing(6);
    frameGrid->setVerticalSpacing(4);
    frameGrid->addWidget(radio_originalframesize_batch, 0, 0);
    frameGrid->addWidget(radio_customframesize_batch, 0, 1);
    auto* size = new QHBoxLayout;
    size->setSpacing(4);
    size->addWidget(EdCustomWidth_batch);
    size->addWidget(new QLabel("x", frame));
    size->addWidget(Edcustomheight_batch);
    size->addSpacing(8);
    size->addWidget(cb_proportion_batch);
    frameGrid->addLayout(size, 0, 2);
    frameGrid->addWidget(cb_pad_batch, 1, 0, 1, 3);
    frameGrid->setColumnStretch(3, 1);

    QGroupBox* transform = settingBox("Image Transform", panel_video_batch);
    auto* transformRow = new QHBoxLayout(transform);
    transformRow->setContentsMargins(8, 4, 8, 6);
    transformRow->addWidget(Button11);
    transformRow->addStretch(1);

    QGroupBox* motion = percentBox("Image Motion", radio_originalmotion_batch, radio_changemotion_batch,
                                   spin_motion_batch, panel_video_batch);

    auto* video = new QHBoxLayout(panel_video_batch);
    video->setContentsMargins(0, 0, 0, 0);
    video->setSpacing(8);
    video->addWidget(frame);
    auto* effects = new QVBoxLayout;
    effects->setSpacing(4);
    effects->addWidget(transform);
    effects->addWidget(motion);
    video->addLayout(effects);
    video->addStretch(1);

    // A hidden panel keeps its place, so the other one does not jump.
    for (QWidget* panel : {panel_audio_batch, panel_video_batch}) {
        QSizePolicy policy = panel->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        panel->setSizePolicy(policy);
    }

    // The sound on one line, the picture below it.
    auto* panels = new QVBoxLayout;
    panels->setSpacing(6);
    panels->addWidget(panel_audio_batch);
    panels->addWidget(panel_video_batch);

    // "Convert" closes the first line, where the eye ends after choosing
    // the output.
    choice->addWidget(Button9);

    auto* options = new QVBoxLayout(sss);
    options->setContentsMargins(10, 8, 10, 10);
    options->setSpacing(8);
    options->addLayout(choice);
    options->addLayout(panels);
    page->addWidget(sss);
}
