/*
 * Builds one output options panel from a table of object names. Each group of controls is created
 * only when the name that heads it is given, so a page gets just the kind radios, sound panel,
 * picture panel, buttons and motion setting it lists. Later steps check those heading pointers
 * before touching a group. The constructor runs a fixed order: create, name for assistive
 * technology, place in one of three layouts, then connect. The last step runs the visibility and
 * enabling steps once so the first view matches the checked radios. Width, height and the
 * proportion box are coupled through a ProportionCoupling that receives the source-size callback.
 * settings and setSettings convert the controls to and from OutputChoices, which saveSettings and
 * restoreSettings store under the "output/" prefix.
 */
#include "options/ui/outputoptionspanel.h"

#include "common/ui/numberfield.h"
#include "options/outputchoicessettings.h"
#include "options/proportion.h"
#include "options/ui/transformdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sets the object name and returns the same pointer, so creating and naming fit in one expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QRadioButton* radio(QWidget* parent, const char* name, const char* text) {
    return named(new QRadioButton(QString::fromLatin1(text), parent), name);
}

// Every field gets a range, a fixed width and right-aligned digits; fieldValue relies on the range
// to hold a value in bounds.
NumberField* field(QWidget* parent, const char* name, qint64 minimum, qint64 maximum, int width) {
    auto* f = named(new NumberField(parent), name);
    f->setRange(minimum, maximum);
    f->setFixedWidth(width);
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return f;
}

// A panel that keeps its place in the layout while hidden, so hiding the
// sound or picture options does not move the other controls.
QFrame* panel(QWidget* parent, const char* name, bool framed) {
    auto* p = named(new QFrame(parent), name);
    // Only the Rows layout asks for no frame here; it draws group boxes inside the panels instead.
    p->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
    QSizePolicy sp = p->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    p->setSizePolicy(sp);
    return p;
}

// The group is owned by parent and makes its radios exclusive. Null entries are skipped, so a page
// without the crop radio can still list it.
void group(QObject* parent, std::initializer_list<QRadioButton*> buttons) {
    auto* g = new QButtonGroup(parent);
    for (QRadioButton* b : buttons)
        if (b)
            g->addButton(b);
}

// A field as it reads once left: held within its range; a text that is no
// number counts as the minimum.
int fieldValue(const NumberField* f) {
    // With volume's range of 20 to 800, text 900 reads as 800, and text that is no number reads as
    // 20.
    bool ok = false;
    const qint64 v = f->value(&ok);
    if (!ok)
        return int(f->minimum());
    return int(std::clamp(v, f->minimum(), f->maximum()));
}

QLabel* caption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// [field] "%" side by side.
QHBoxLayout* withPercent(NumberField* f) {
    auto* h = new QHBoxLayout;
    h->setSpacing(4);
    h->addWidget(f);
    h->addWidget(new QLabel(QStringLiteral("%"), f->parentWidget()));
    h->addStretch(1);
    return h;
}

// A caption, then "Original" and "Change To" [field] "%" below each other.
void percentRows(QGridLayout* grid, int row, const QString& title, QRadioButton* original,
                 QRadioButton* change, NumberField* f) {
    // The caption spans all three columns, while the radios sit in columns 1 and 2, leaving column
    // 0 as an indent.
    grid->addWidget(caption(f->parentWidget(), title), row, 0, 1, 3);
    grid->addWidget(original, row + 1, 1, 1, 2);
    grid->addWidget(change, row + 2, 1);
    grid->addLayout(withPercent(f), row + 2, 2);
}

// A titled box of one setting: "Original", "Change To", the field and "%".
QGroupBox* percentBox(const char* title, QRadioButton* original, QRadioButton* change, NumberField* f,
                      QWidget* parent) {
    auto* box = new QGroupBox(QString::fromLatin1(title), parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 6);
    row->addWidget(original);
    row->addSpacing(6);
    row->addWidget(change);
    row->addWidget(f);
    row->addWidget(new QLabel(QStringLiteral("%"), box));
    row->addStretch(1);
    return box;
}

} // namespace

OutputOptionsPanel::OutputOptionsPanel(const OutputPanelNames& names, OutputPanelLayout layout,
                                       std::function<QSize()> sourceSize, QWidget* parent)
    : QWidget(parent), layout_(layout), sourceSize_(std::move(sourceSize)) {
    createControls(names);
    nameControls();
    // Each layout function installs its own top-level layout on this widget, and a widget takes
    // only one, so exactly one of them runs.
    switch (layout_) {
    case OutputPanelLayout::Columns:
        layOutColumns();
        break;
    case OutputPanelLayout::Rows:
        layOutRows();
        break;
    case OutputPanelLayout::Compact:
        layOutCompact();
        break;
    }
    // Must run last: it ends by running the visibility and enabling steps on controls that are
    // fully built and placed.
    connectControls();
}

OutputOptionsPanel::~OutputOptionsPanel() = default;

void OutputOptionsPanel::createControls(const OutputPanelNames& n) {
    // The Cut and video-to-images pages frame their panels and start with
    // empty size fields; the batch page's fields start at 2.
    const bool columns = layout_ != OutputPanelLayout::Rows;
    // Columns and Compact use 52-pixel percent fields and 60-pixel size fields; Rows uses 54
    // pixels for both.
    const int percentWidth = columns ? 52 : 54;
    if (n.toVideo) {
        toVideo = radio(this, n.toVideo, "To Video");
        toMuteVideo = radio(this, n.toMuteVideo, "To Mute Video");
        toAudio = radio(this, n.toAudio, "To Audio");
        // To Video is checked, so a new panel reports OutputKind::Video.
        group(this, {toVideo, toMuteVideo, toAudio});
        toVideo->setChecked(true);
    }
    if (n.soundPanel) {
        soundPanel = panel(this, n.soundPanel, columns);
        originalVolume = radio(soundPanel, n.originalVolume, "Original");
        changeVolume = radio(soundPanel, n.changeVolume, "Change To");
        // Volume and tempo accept 20 to 800 percent and start at 100 with their Original radios
        // checked, so connectControls leaves both fields disabled.
        volume = field(soundPanel, n.volume, 20, 800, percentWidth);
        originalTempo = radio(soundPanel, n.originalTempo, "Original");
        changeTempo = radio(soundPanel, n.changeTempo, "Change To");
        tempo = field(soundPanel, n.tempo, 20, 800, percentWidth);
        volume->setValue(100);
        tempo->setValue(100);
        group(this, {originalVolume, changeVolume});
        group(this, {originalTempo, changeTempo});
        originalVolume->setChecked(true);
        originalTempo->setChecked(true);
    }
    if (n.picturePanel) {
        picturePanel = panel(this, n.picturePanel, columns);
        originalSize = radio(picturePanel, n.originalSize, "Original");
        customSize = radio(picturePanel, n.customSize, "Custom");
        if (n.cropSize)
            cropSize = radio(picturePanel, n.cropSize, "Crop Frame");
        // cropSize may still be null here; group skips it.
        group(this, {originalSize, customSize, cropSize});
        originalSize->setChecked(true);
        width = field(picturePanel, n.width, 2, maxFrameSide, columns ? 60 : 54);
        height = field(picturePanel, n.height, 2, maxFrameSide, columns ? 60 : 54);
        if (!columns) {
            width->setValue(2);
            height->setValue(2);
        }
        // Proportion and padding start checked, but frameSizeClick enables them only while Custom
        // is checked.
        proportion = named(new QCheckBox(QStringLiteral("Proportion"), picturePanel), n.proportion);
        proportion->setChecked(true);
        pad = named(new QCheckBox(QStringLiteral("Add Padding to Fit Customize Frame Size"), picturePanel),
                    n.pad);
        pad->setChecked(true);
        if (n.cropButton)
            cropButton =
                named(new QPushButton(QStringLiteral("Set Cropping Area"), picturePanel), n.cropButton);
        if (n.transformButton)
            transformButton =
                named(new QPushButton(QString::fromLatin1(n.transformText), picturePanel), n.transformButton);
        // The motion setting exists only when its radio name is given, and it uses the same 20 to
        // 800 range and starting value of 100 as volume.
        if (n.originalMotion) {
            originalMotion = radio(picturePanel, n.originalMotion, "Original");
            changeMotion = radio(picturePanel, n.changeMotion, "Change To");
            motion = field(picturePanel, n.motion, 20, 800, percentWidth);
            motion->setValue(100);
            group(this, {originalMotion, changeMotion});
            originalMotion->setChecked(true);
        }
    }
}

void OutputOptionsPanel::nameControls() {
    // Several radios read "Original" and "Change To" on screen; assistive
    // technology hears what each one is about.
    const auto name = [](QWidget* w, const char* text) {
        if (w)
            w->setAccessibleName(QString::fromLatin1(text));
    };
    name(originalVolume, "Original volume");
    name(changeVolume, "Change volume");
    name(volume, "Volume percent");
    name(originalTempo, "Original tempo");
    name(changeTempo, "Change tempo");
    name(tempo, "Tempo percent");
    name(originalSize, "Original frame size");
    name(customSize, "Custom frame size");
    name(cropSize, "Crop frame");
    name(width, "Output width");
    name(height, "Output height");
    name(proportion, "Keep proportion");
    name(originalMotion, "Original motion");
    name(changeMotion, "Change motion");
    name(motion, "Motion percent");
}

void OutputOptionsPanel::layOutColumns() {
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    kindRow_ = new QHBoxLayout;
    kindRow_->setSpacing(18);
    if (toVideo) {
        // createControls makes the three kind radios together, so testing toVideo covers all
        // three.
        for (QRadioButton* b : {toVideo, toMuteVideo, toAudio})
            kindRow_->addWidget(b);
    }
    kindRow_->addStretch(1);
    whole->addLayout(kindRow_);

    panelsRow_ = new QHBoxLayout;
    whole->addLayout(panelsRow_, 1);

    if (soundPanel) {
        auto* sound = new QGridLayout(soundPanel);
        sound->setContentsMargins(8, 6, 8, 6);
        sound->setVerticalSpacing(2);
        sound->setColumnMinimumWidth(0, 10);
        // Volume fills rows 0 to 2, row 3 is an 8-pixel gap, tempo fills rows 4 to 6, and row 7
        // takes the spare height, keeping both settings at the top.
        percentRows(sound, 0, QStringLiteral("Volume"), originalVolume, changeVolume, volume);
        sound->setRowMinimumHeight(3, 8);
        percentRows(sound, 4, QStringLiteral("Tempo"), originalTempo, changeTempo, tempo);
        sound->setRowStretch(7, 1);
        // Stretch 0 keeps the sound panel at its natural width, while the picture panel, added
        // with stretch 1, takes the rest.
        panelsRow_->addWidget(soundPanel, 0);
    }
    if (!picturePanel)
        return;
    auto* picture = new QGridLayout(picturePanel);
    picture->setContentsMargins(8, 6, 8, 6);
    picture->setVerticalSpacing(4);
    picture->setHorizontalSpacing(10);
    // Row 0 holds the caption and size radios. Rows 1 to 3 hold the size fields, the padding box
    // and the buttons from column 1 on, and row 5 holds the optional motion setting after a gap in
    // row 4. Column 4 and row 6 take the spare space.
    picture->addWidget(caption(picturePanel, QStringLiteral("Frame Size")), 0, 0);
    picture->addWidget(originalSize, 0, 1);
    picture->addWidget(customSize, 0, 2);
    if (cropSize)
        picture->addWidget(cropSize, 0, 3);
    auto* size = new QHBoxLayout;
    size->setSpacing(6);
    size->addWidget(new QLabel(QStringLiteral("Width"), picturePanel));
    size->addWidget(width);
    size->addSpacing(6);
    size->addWidget(new QLabel(QStringLiteral("Height"), picturePanel));
    size->addWidget(height);
    size->addSpacing(10);
    size->addWidget(proportion);
    size->addStretch(1);
    picture->addLayout(size, 1, 1, 1, 4);
    picture->addWidget(pad, 2, 1, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    if (cropButton)
        buttons->addWidget(cropButton);
    if (transformButton)
        buttons->addWidget(transformButton);
    buttons->addStretch(1);
    picture->addLayout(buttons, 3, 1, 1, 4);
    if (originalMotion) {
        picture->setRowMinimumHeight(4, 6);
        picture->addWidget(caption(picturePanel, QStringLiteral("Image Motion")), 5, 0);
        picture->addWidget(originalMotion, 5, 1);
        picture->addWidget(changeMotion, 5, 2);
        picture->addLayout(withPercent(motion), 5, 3);
    }
    picture->setColumnStretch(4, 1);
    picture->setRowStretch(6, 1);
    panelsRow_->addWidget(picturePanel, 1);
}

void OutputOptionsPanel::layOutRows() {
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(8);
    kindRow_ = new QHBoxLayout;
    kindRow_->setSpacing(10);
    if (toVideo) {
        for (QRadioButton* b : {toVideo, toMuteVideo, toAudio})
            kindRow_->addWidget(b);
    }
    whole->addLayout(kindRow_);

    // In this layout the panels stack vertically instead of side by side.
    panelsRow_ = new QVBoxLayout;
    panelsRow_->setSpacing(6);
    whole->addLayout(panelsRow_);

    if (soundPanel) {
        auto* audio = new QHBoxLayout(soundPanel);
        audio->setContentsMargins(0, 0, 0, 0);
        audio->setSpacing(8);
        audio->addWidget(percentBox("Sound Volume", originalVolume, changeVolume, volume, soundPanel));
        audio->addWidget(percentBox("Sound Tempo", originalTempo, changeTempo, tempo, soundPanel));
        audio->addStretch(1);
        panelsRow_->addWidget(soundPanel);
    }
    if (!picturePanel)
        return;
    auto* frame = new QGroupBox(QStringLiteral("Frame Size"), picturePanel);
    auto* frameGrid = new QGridLayout(frame);
    frameGrid->setContentsMargins(8, 4, 8, 6);
    frameGrid->setHorizontalSpacing(6);
    frameGrid->setVerticalSpacing(4);
    frameGrid->addWidget(originalSize, 0, 0);
    frameGrid->addWidget(customSize, 0, 1);
    // column is the first free cell after the size radios: 2 without the crop radio, 3 with it.
    // The size fields follow the last radio, and the padding box and crop button span every column
    // up to them.
    int column = 2;
    if (cropSize)
        frameGrid->addWidget(cropSize, 0, column++);
    auto* size = new QHBoxLayout;
    size->setSpacing(4);
    size->addWidget(width);
    size->addWidget(new QLabel(QStringLiteral("x"), frame));
    size->addWidget(height);
    size->addSpacing(8);
    size->addWidget(proportion);
    frameGrid->addLayout(size, 0, column);
    frameGrid->addWidget(pad, 1, 0, 1, column + 1);
    if (cropButton)
        frameGrid->addWidget(cropButton, 2, 0, 1, column + 1, Qt::AlignLeft);
    frameGrid->setColumnStretch(column + 1, 1);

    // The frame-size box sits on the left, with the transform and motion boxes stacked to its
    // right.
    auto* video = new QHBoxLayout(picturePanel);
    video->setContentsMargins(0, 0, 0, 0);
    video->setSpacing(8);
    video->addWidget(frame);
    auto* effects = new QVBoxLayout;
    effects->setSpacing(4);
    if (transformButton) {
        auto* transform = new QGroupBox(QStringLiteral("Image Transform"), picturePanel);
        auto* transformRow = new QHBoxLayout(transform);
        transformRow->setContentsMargins(8, 4, 8, 6);
        transformRow->addWidget(transformButton);
        transformRow->addStretch(1);
        effects->addWidget(transform);
    }
    if (originalMotion)
        effects->addWidget(percentBox("Image Motion", originalMotion, changeMotion, motion, picturePanel));
    video->addLayout(effects);
    video->addStretch(1);
    panelsRow_->addWidget(picturePanel);
}

void OutputOptionsPanel::layOutCompact() {
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    kindRow_ = new QHBoxLayout;
    // Only the picture panel is placed in this layout, and it is drawn without a frame.
    panelsRow_ = new QHBoxLayout;
    whole->addLayout(panelsRow_);
    if (!picturePanel)
        return;
    picturePanel->setFrameShape(QFrame::NoFrame);
    panelsRow_->addWidget(picturePanel);
    auto* size = new QGridLayout(picturePanel);
    size->setContentsMargins(0, 0, 0, 0);
    size->setVerticalSpacing(4);
    size->addWidget(originalSize, 0, 0);
    // Original and Custom stack in column 0. The width and height grid sits beside Custom across
    // rows 1 and 2, the padding box is right-aligned in row 3, and the crop radio and button share
    // row 4.
    size->addWidget(customSize, 1, 0);
    // Width, then Height with "Proportion" on the next line, and the
    // padding box below them, so that the panel stays narrow.
    auto* sides = new QGridLayout;
    sides->setHorizontalSpacing(6);
    sides->setVerticalSpacing(4);
    sides->addWidget(new QLabel(QStringLiteral("Width"), picturePanel), 0, 0);
    sides->addWidget(width, 0, 1);
    sides->addWidget(new QLabel(QStringLiteral("Height"), picturePanel), 1, 0);
    sides->addWidget(height, 1, 1);
    sides->addWidget(proportion, 1, 2);
    sides->setColumnStretch(3, 1);
    size->addLayout(sides, 1, 1, 2, 1);
    size->addWidget(pad, 3, 0, 1, 2, Qt::AlignRight);
    if (cropSize)
        size->addWidget(cropSize, 4, 0);
    if (cropButton)
        size->addWidget(cropButton, 4, 1, Qt::AlignLeft);
    if (transformButton) {
        auto* transform = new QHBoxLayout;
        transform->addStretch(1);
        transform->addWidget(transformButton);
        size->addLayout(transform, 5, 0, 1, 2);
    }
    size->setColumnStretch(1, 1);
}

void OutputOptionsPanel::connectControls() {
    // Each change of kind fires toggled on two radios. Only the radio becoming checked runs the
    // visibility step and emits kindChanged, so listeners hear of the change once.
    if (toVideo) {
        for (QRadioButton* b : {toVideo, toMuteVideo, toAudio})
            connect(b, &QRadioButton::toggled, this, [this](bool checked) {
                if (!checked)
                    return; // the radio checked instead reports the change
                outputKindClick();
                emit kindChanged(kind());
            });
    }
    // "Change To" enables its field, "Original" disables it.
    const auto follow = [this](QRadioButton* change, NumberField* f) {
        if (!change)
            return;
        // The field's state is set now from the present check and kept in step by toggled
        // afterwards. The Original radio needs no connection because unchecking Change To already
        // delivers false.
        f->setEnabled(change->isChecked());
        connect(change, &QRadioButton::toggled, f, &NumberField::setEnabled);
    };
    follow(changeVolume, volume);
    follow(changeTempo, tempo);
    follow(changeMotion, motion);

    if (picturePanel) {
        // Switching size fires toggled on both the old and the new radio, so frameSizeClick runs
        // twice. It reads only the checked states, so the second run changes nothing.
        for (QRadioButton* b : {originalSize, customSize, cropSize})
            if (b)
                connect(b, &QRadioButton::toggled, this, &OutputOptionsPanel::frameSizeClick);
        // Created before the number and proportion signals are connected, so the forwarding slots
        // always find the coupling.
        proportion_ = std::make_unique<ProportionCoupling>(width, height, proportion, sourceSize_);
        connect(width, &NumberField::numberChanged, this, &OutputOptionsPanel::widthChanged);
        connect(height, &NumberField::numberChanged, this, &OutputOptionsPanel::heightChanged);
        // clicked, unlike toggled, fires only on user clicks or click(), so setSettings'
        // setChecked calls do not reach the coupling.
        connect(proportion, &QCheckBox::clicked, this, &OutputOptionsPanel::proportionClicked);
        if (transformButton)
            connect(transformButton, &QPushButton::clicked, this, &OutputOptionsPanel::transformClick);
    }
    // The setChecked calls in createControls ran before any connection, so visibility and enabling
    // are brought in line here.
    outputKindClick();
    frameSizeClick();
}

OutputKind OutputOptionsPanel::kind() const {
    // A panel without kind radios always reports video.
    if (!toVideo)
        return OutputKind::Video;
    return toAudio->isChecked()       ? OutputKind::Audio
           : toMuteVideo->isChecked() ? OutputKind::MuteVideo
                                      : OutputKind::Video;
}

void OutputOptionsPanel::outputKindClick() {
    if (!toVideo)
        return;
    // Mute Video hides the sound options and Audio hides the picture options. The panels keep
    // their space while hidden, so the remaining controls do not move.
    if (soundPanel)
        soundPanel->setVisible(!toMuteVideo->isChecked());
    if (picturePanel)
        picturePanel->setVisible(!toAudio->isChecked());
}

void OutputOptionsPanel::frameSizeClick() {
    if (!picturePanel)
        return;
    // Width, height, proportion and padding are enabled only while Custom is checked. The crop
    // button is enabled only while Crop Frame is checked, and stays disabled on pages without the
    // crop radio.
    const bool custom = customSize->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{width, height, proportion, pad})
        w->setEnabled(custom);
    if (cropButton)
        cropButton->setEnabled(cropSize && cropSize->isChecked());
}

void OutputOptionsPanel::widthChanged(const QString& text) {
    proportion_->widthChanged(text);
}

void OutputOptionsPanel::heightChanged(const QString& text) {
    proportion_->heightChanged(text);
}

void OutputOptionsPanel::proportionClicked(bool checked) {
    proportion_->proportionClicked(checked);
}

void OutputOptionsPanel::setSourceSize(int w, int h) {
    // Pages without a picture panel ignore the source size.
    if (!picturePanel)
        return;
    width->setValue(w);
    height->setValue(h);
}

void OutputOptionsPanel::transformClick() {
    // Nothing happens while no transform dialog is held, and transformFlags then reports default
    // flags.
    if (transform_)
        transform_->exec();
}

TransformFlags OutputOptionsPanel::transformFlags() const {
    return transform_ ? transform_->flags() : TransformFlags{};
}

OutputChoices OutputOptionsPanel::settings() const {
    OutputChoices c;
    c.kind = kind();
    if (soundPanel) {
        c.volume = {changeVolume->isChecked(), fieldValue(volume)};
        c.tempo = {changeTempo->isChecked(), fieldValue(tempo)};
    }
    if (picturePanel) {
        // Crop is tested first, and only where the crop radio exists; otherwise the mode is Custom
        // or Original.
        c.frameSize = cropSize && cropSize->isChecked() ? FrameSizeMode::Crop
                      : customSize->isChecked()         ? FrameSizeMode::Custom
                                                        : FrameSizeMode::Original;
        // The size texts are stored as typed, empty ones included, while the percent values pass
        // through fieldValue and are held in range.
        c.customWidth = width->text();
        c.customHeight = height->text();
        c.proportion = proportion->isChecked();
        c.pad = pad->isChecked();
        if (originalMotion)
            c.motion = {changeMotion->isChecked(), fieldValue(motion)};
    }
    return c;
}

void OutputOptionsPanel::setSettings(const OutputChoices& c) {
    if (toVideo) {
        QRadioButton* kindButton = c.kind == OutputKind::Audio       ? toAudio
                                   : c.kind == OutputKind::MuteVideo ? toMuteVideo
                                                                     : toVideo;
        // A disabled kind radio is left unchecked, so the panel keeps its present kind instead of
        // switching to one it has turned off.
        if (kindButton->isEnabled())
            kindButton->setChecked(true);
    }
    const auto setPercent = [](QRadioButton* original, QRadioButton* change, NumberField* f,
                               const PercentSetting& s) {
        (s.enabled ? change : original)->setChecked(true);
        // The value is written whether or not Change To is checked, so it is already in place when
        // the user switches to it.
        f->setValue(s.value);
    };
    if (soundPanel) {
        setPercent(originalVolume, changeVolume, volume, c.volume);
        setPercent(originalTempo, changeTempo, tempo, c.tempo);
    }
    if (picturePanel) {
        // A stored Crop choice falls back to Original on a page without the crop radio.
        QRadioButton* sizeButton = c.frameSize == FrameSizeMode::Custom             ? customSize
                                   : c.frameSize == FrameSizeMode::Crop && cropSize ? cropSize
                                                                                    : originalSize;
        sizeButton->setChecked(true);
        // The proportion box goes last, so that writing the sizes does not
        // make one follow the other.
        proportion->setChecked(false);
        width->setText(c.customWidth);
        height->setText(c.customHeight);
        proportion->setChecked(c.proportion);
        pad->setChecked(c.pad);
        if (originalMotion)
            setPercent(originalMotion, changeMotion, motion, c.motion);
    }
    // Both steps run once more so visibility and enabling match the restored radios, whichever of
    // them actually toggled.
    outputKindClick();
    frameSizeClick();
}

void OutputOptionsPanel::saveSettings(QSettings& s) const {
    writeOutputChoices(s, QStringLiteral("output/"), settings());
}

void OutputOptionsPanel::restoreSettings(const QSettings& s) {
    // Reads under the same "output/" prefix that saveSettings writes, passing the present choices
    // to readOutputChoices as well.
    setSettings(readOutputChoices(s, QStringLiteral("output/"), settings()));
}
