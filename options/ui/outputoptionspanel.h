#pragma once
// The output options most pages share, as one widget over one record
// (OutputChoices): the output kind ("To Video", "To Mute Video", "To
// Audio"), the sound panel (volume and tempo), and the picture panel (frame
// size with proportion and padding, the crop choice, "Set Transform Effects"
// and "Image Motion"). A page gives every control its own name, so each keeps
// the objectName its page has (`radio_changetempo_cut`, `spin_tempo_batch`),
// and leaves out the parts it does not have by leaving their names empty.
//
// The panel keeps the rules shared by every page: "Change To" enables its
// field; "Custom" enables the size fields, "Proportion" and the padding box;
// "Crop Frame" enables "Set Cropping Area"; a mute video hides the sound
// panel and a sound-only output hides the picture panel; the size fields
// keep the source's proportion while "Proportion" is checked.
//
// A new page that needs these options:
//   OutputPanelNames names;            // one line per control it has
//   names.toVideo = "tovideo_xxx"; ...
//   panel_ = new OutputOptionsPanel(names, OutputPanelLayout::Rows,
//                                   [this] { return sourceSize(); }, group);
//   ... panel_->settings() when its job starts.

#include "options/outputchoices.h"
#include "options/ui/proportioncoupling.h"

#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class NumberField;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QPushButton;
class QRadioButton;
class QSettings;
class TransformDialog;

// The objectNames of the panel's controls. A part whose names are empty is
// left out: no kind choice without toVideo, no sound panel without
// soundPanel, no picture panel without picturePanel, no crop choice without
// cropSize, no motion without originalMotion, no Transform button without
// transformButton.
struct OutputPanelNames {
    const char* toVideo = nullptr;
    const char* toMuteVideo = nullptr;
    const char* toAudio = nullptr;

    const char* soundPanel = nullptr;
    const char* originalVolume = nullptr;
    const char* changeVolume = nullptr;
    const char* volume = nullptr;
    const char* originalTempo = nullptr;
    const char* changeTempo = nullptr;
    const char* tempo = nullptr;

    const char* picturePanel = nullptr;
    const char* originalSize = nullptr;
    const char* customSize = nullptr;
    const char* cropSize = nullptr;
    const char* width = nullptr;
    const char* height = nullptr;
    const char* proportion = nullptr;
    const char* pad = nullptr;
    const char* cropButton = nullptr;
    const char* transformButton = nullptr;
    const char* transformText = "Set Transform Effects";
    const char* originalMotion = nullptr;
    const char* changeMotion = nullptr;
    const char* motion = nullptr;
};

// How the panel arranges its parts.
enum class OutputPanelLayout {
    // The kinds on one line; below it the sound panel as a narrow column
    // beside the picture panel (the Cut page).
    Columns,
    // The kinds on one line; the sound panel on the next, the picture panel
    // below it, each setting in a titled box (the batch page).
    Rows,
    // The picture panel only, its choices below each other: "Original";
    // "Custom" with the sizes below each other, "Proportion" beside the
    // height and the padding box under them; "Crop Frame" with
    // "Set Cropping Area"; the Transform button at the bottom right (the
    // video-to-images page).
    Compact,
};

class OutputOptionsPanel : public QWidget {
    Q_OBJECT
public:
    // sourceSize gives the width and height of the page's current source
    // (-1 x -1 without one), for the proportion of the size fields.
    OutputOptionsPanel(const OutputPanelNames& names, OutputPanelLayout layout,
                       std::function<QSize()> sourceSize, QWidget* parent = nullptr);
    ~OutputOptionsPanel() override;

    // The choices as the controls hold them now. A percentage or size field
    // counts as it will read once left (held within its range).
    OutputChoices settings() const;
    // Sets every control the panel has, and the enabling rules with them.
    void setSettings(const OutputChoices& choices);
    // The choices in the remembered settings (keys under "output/"); a
    // missing or invalid value keeps the control as it is.
    void saveSettings(QSettings& s) const;
    void restoreSettings(const QSettings& s);

    // The page's Transform dialog, created after the main window; until it
    // is set, the Transform button shows nothing and no flips apply.
    void setTransformDialog(TransformDialog* dialog) { transform_ = dialog; }
    TransformDialog* transformDialog() const { return transform_; }
    // The flips and rotations the Transform dialog holds.
    TransformFlags transformFlags() const;

    // Shows the Transform dialog (the Transform button).
    void transformClick();
    // The kind radios changed: show and hide the sound and picture panels.
    void outputKindClick();
    // The frame-size radios changed: enable the controls of the choice.
    void frameSizeClick();
    void widthChanged(const QString& text);
    void heightChanged(const QString& text);
    void proportionClicked(bool checked);
    // Writes the source's size into the size fields (a load).
    void setSourceSize(int width, int height);

    // The first line, holding the kind radios: a page may add its own
    // controls after them (the batch page's mode, format and "Convert").
    QBoxLayout* kindRow() const { return kindRow_; }
    // The line holding the sound and picture panels: a page may add its own
    // controls after them (the Cut page's "Cut").
    QBoxLayout* panelsRow() const { return panelsRow_; }

    // The controls, nullptr for parts the page does not have.
    QRadioButton* toVideo = nullptr;
    QRadioButton* toMuteVideo = nullptr;
    QRadioButton* toAudio = nullptr;

    QFrame* soundPanel = nullptr;
    QRadioButton* originalVolume = nullptr;
    QRadioButton* changeVolume = nullptr;
    NumberField* volume = nullptr;
    QRadioButton* originalTempo = nullptr;
    QRadioButton* changeTempo = nullptr;
    NumberField* tempo = nullptr;

    QFrame* picturePanel = nullptr;
    QRadioButton* originalSize = nullptr;
    QRadioButton* customSize = nullptr;
    QRadioButton* cropSize = nullptr;
    NumberField* width = nullptr;
    NumberField* height = nullptr;
    QCheckBox* proportion = nullptr;
    QCheckBox* pad = nullptr;
    QPushButton* cropButton = nullptr;
    QPushButton* transformButton = nullptr;
    QRadioButton* originalMotion = nullptr;
    QRadioButton* changeMotion = nullptr;
    NumberField* motion = nullptr;

signals:
    // The output kind changed to kind (emitted once the panels follow).
    void kindChanged(OutputKind kind);

private:
    void createControls(const OutputPanelNames& names);
    void nameControls();
    void layOutColumns();
    void layOutRows();
    void layOutCompact();
    void connectControls();
    OutputKind kind() const;

    OutputPanelLayout layout_;
    std::function<QSize()> sourceSize_;
    std::unique_ptr<ProportionCoupling> proportion_;
    TransformDialog* transform_ = nullptr;
    QBoxLayout* kindRow_ = nullptr;
    QBoxLayout* panelsRow_ = nullptr;
};
