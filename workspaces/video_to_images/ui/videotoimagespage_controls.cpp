// The video-to-images page's "Frames to Extract" and "Output Images" groups:
// their controls, validators and layout.
#include "common/extlists.h"
#include "common/ui/accessiblenames.h"
#include "common/ui/numberfield.h"
#include "workspaces/video_to_images/ui/spinfield.h"
#include "workspaces/video_to_images/ui/videotoimagespage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Returns the same pointer it was given, so a widget can be created, named and stored in one
// expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A free-text number field: digits only, at most five of them; left empty
// or zero it falls back to its fixed text.
NumberField* countField(QWidget* parent, const char* name, const char* initial, const char* fallback) {
    // Each field gets five digits at most, a width of 46 pixels and right alignment. The fallback
    // is separate from the starting text: edit_imageamount starts at "10", but emptied or set to
    // zero it falls back to "5".
    auto* f = named(new NumberField(parent), name);
    f->setMaxLength(5);
    f->setFallbackText(QString::fromLatin1(fallback));
    f->setText(QString::fromLatin1(initial));
    f->setFixedWidth(46);
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return f;
}

QLabel* label(const char* text, QWidget* parent) {
    return new QLabel(QString::fromLatin1(text), parent);
}

} // namespace

// All seven mode radios join one QButtonGroup, so checking one unchecks the rest, and "All Frames"
// is the starting mode. The tile checkbox and its two spins are parented to sizeGroup rather than
// framesGroup because layOutTileControls places them under the frame size. So sizeGroup and
// framesGroup must exist before this runs.
void VideoToImagesPage::createFramesControls() {
    auto* modes = new QButtonGroup(framesGroup);
    const auto radio = [&](const char* name, const char* text) {
        auto* r = named(new QRadioButton(QString::fromLatin1(text), framesGroup), name);
        modes->addButton(r);
        return r;
    };
    radio_allframes = radio("radio_allframes", "All Frames");
    radio_everyseconds = radio("radio_everyseconds", "Every");
    radio_fps = radio("radio_fps", "Frame Per Second (FPS)");
    radio_everyframes = radio("radio_everyframes", "Every");
    radio_total = radio("radio_total", "Total");
    radio_scene = radio("radio_scene", "Frames by Scene Change");
    radio_express = radio("radio_express", "Express Total");
    radio_allframes->setChecked(true);

    edit_everyseconds = countField(framesGroup, "edit_everyseconds", "1", "1");
    edit_everyframes = countField(framesGroup, "edit_everyframes", "50", "50");
    edit_imageamount = countField(framesGroup, "edit_imageamount", "10", "5");
    edit_express = countField(framesGroup, "edit_express", "10", "5");
    // Two digits can be typed; 100 is reached by the up button only.
    sceneSpin_ = new SpinField("se_scenechange", 1, 100, 10, 2, framesGroup);
    se_scenechange = sceneSpin_->field;

    ck_tile = named(new QCheckBox(QStringLiteral("Multiple Frames Image"), sizeGroup), "ck_tile");
    // The grid starts at 2 lines by 3 columns, so 6 frames per image. Each count stays in 1..15,
    // with two digits typed.
    linesSpin_ = new SpinField("se_lines", 1, 15, 2, 2, sizeGroup);
    columnsSpin_ = new SpinField("se_columns", 1, 15, 3, 2, sizeGroup);
    se_lines = linesSpin_->field;
    se_columns = columnsSpin_->field;
}

void VideoToImagesPage::createOutputControls() {
    outputGroup = named(new QGroupBox(QStringLiteral("Output Images"), this), "group_output_v2i");
    cb_imageformats = named(new QComboBox(outputGroup), "cb_imageformats");
    cb_imageformats->addItems(splitExtList(imageExts)); // "*.JPG" first, chosen
    cb_imageformats->setCurrentIndex(0);

    // The naming radios get their own button group, so choosing a name source never unchecks a
    // "Frames to Extract" mode.
    auto* naming = new QButtonGroup(outputGroup);
    radio_asvideoname =
        named(new QRadioButton(QStringLiteral("As Same as Video File"), outputGroup), "radio_asvideoname");
    radio_asstring = named(new QRadioButton(QStringLiteral("As this String"), outputGroup), "radio_asstring");
    naming->addButton(radio_asvideoname);
    naming->addButton(radio_asstring);
    radio_asvideoname->setChecked(true);
    ck_maxlength = named(new QCheckBox(QStringLiteral("Maximum Length"), outputGroup), "ck_maxlength");
    // The range is 2..1000 and starts at 5. Four typed digits let 1000 be entered directly, unlike
    // the scene-change spin.
    maxLengthSpin_ = new SpinField("ed_maxlength", 2, 1000, 5, 4, outputGroup);
    ed_maxlength = maxLengthSpin_->field;
    edit_namestring = named(new QLineEdit(outputGroup), "edit_namestring");
    edit_namestring->setMaxLength(50);
    // These names give a distinct spoken label to controls whose visible text is shared or
    // missing. For example, both "Every" radios would otherwise read alike. The list includes
    // fields made in createFramesControls and cb_framerate, so those must already exist when this
    // runs.
    setAccessibleNames({{radio_everyseconds, "Every number of seconds"},
                        {edit_everyseconds, "Seconds between frames"},
                        {cb_framerate, "Frames per second"},
                        {radio_everyframes, "Every number of frames"},
                        {edit_everyframes, "Frames between images"},
                        {edit_imageamount, "Total frames"},
                        {se_scenechange, "Scene change percent"},
                        {edit_express, "Express total frames"},
                        {se_lines, "Lines of frames"},
                        {se_columns, "Columns of frames"},
                        {ed_maxlength, "Maximum name length"},
                        {edit_namestring, "Name string"}});
    chk_padzero =
        named(new QCheckBox(QStringLiteral("Pad the Numbering with Zeros"), outputGroup), "chk_padzero");
    btn_extract = named(new QPushButton(QStringLiteral("Extract Images"), outputGroup), "btn_extract");
    btn_extract->setMinimumHeight(32);
}

void VideoToImagesPage::layOutFramesGroup() {
    // One line per mode: its radio, its field right after it and the word
    // that follows the field.
    framesGrid = new QGridLayout(framesGroup);
    framesGrid->setContentsMargins(5, 6, 5, 8);
    framesGrid->setVerticalSpacing(3);
    int row = 0;
    // Each call takes the next grid row, so the call order below is the top-to-bottom order of the
    // modes. When there is no trailing word, a stretch keeps the radio and its field packed to the
    // left.
    const auto line = [&](QRadioButton* r, QWidget* field, const char* after) {
        auto* l = new QHBoxLayout;
        l->setSpacing(4);
        l->addWidget(r);
        if (field)
            l->addWidget(field);
        if (after) {
            QLabel* text = label(after, framesGroup);
            text->setWordWrap(true); // the long Express text takes more lines
            l->addWidget(text, 1);
        } else {
            l->addStretch(1);
        }
        framesGrid->addLayout(l, row++, 0);
    };
    line(radio_allframes, nullptr, nullptr);
    line(radio_everyseconds, edit_everyseconds, "Seconds");
    line(radio_fps, cb_framerate, nullptr);
    line(radio_everyframes, edit_everyframes, "Frames");
    line(radio_total, edit_imageamount, "Frames");
    // The whole SpinField goes into the row, not just se_scenechange, so its step buttons sit
    // beside the number.
    line(radio_scene, sceneSpin_, "%");
    line(radio_express, edit_express, "Frames (Special for Big Video File)");
    // The row after the seven mode lines absorbs spare height, keeping the lines packed at the top
    // of the group.
    framesGrid->setRowStretch(row, 1);
}

// Returns a detached layout for the caller to place. The "Lines" and "Columns" labels share
// ck_tile's parent so they live in the same group as the checkbox.
QLayout* VideoToImagesPage::layOutTileControls() {
    // Below the frame size, which leaves room under its choices.
    auto* box = new QVBoxLayout;
    box->setSpacing(2);
    box->addWidget(ck_tile);
    auto* grid = new QHBoxLayout;
    // The 20-pixel indent sets the lines and columns fields under the checkbox they depend on.
    grid->setContentsMargins(20, 0, 0, 0);
    grid->setSpacing(4);
    grid->addWidget(label("Lines", ck_tile->parentWidget()));
    grid->addWidget(linesSpin_);
    grid->addSpacing(6);
    grid->addWidget(label("Columns", ck_tile->parentWidget()));
    grid->addWidget(columnsSpin_);
    grid->addStretch(1);
    box->addLayout(grid);
    return box;
}

void VideoToImagesPage::layOutOutputGroup() {
    auto* box = new QVBoxLayout(outputGroup);
    box->setContentsMargins(5, 6, 5, 8);
    box->setSpacing(4);

    auto* format = new QHBoxLayout;
    QLabel* formatLabel = label("Image Format", outputGroup);
    // Ties the label to the combo box, so the label refers to that control.
    formatLabel->setBuddy(cb_imageformats);
    format->addWidget(formatLabel);
    format->addWidget(cb_imageformats);
    format->addStretch(1);
    box->addLayout(format);

    box->addWidget(label("Image File Name", outputGroup));
    box->addWidget(radio_asvideoname);
    auto* length = new QHBoxLayout;
    // The 12-pixel indent puts "Maximum Length" under "As Same as Video File", the naming choice
    // it belongs to.
    length->setContentsMargins(12, 0, 0, 0);
    length->addWidget(ck_maxlength);
    length->addWidget(maxLengthSpin_);
    length->addStretch(1);
    box->addLayout(length);
    auto* string = new QHBoxLayout;
    string->addWidget(radio_asstring);
    string->addWidget(edit_namestring, 1);
    box->addLayout(string);
    box->addWidget(chk_padzero);
    // The stretch takes any spare height, so "Extract Images" stays at the bottom of the group.
    box->addStretch(1);
    box->addWidget(btn_extract);
}
