#pragma once
// The crop area dialog: the user marks a rectangle with the mouse on a still
// frame of the loaded video and can adjust it with four number fields. The
// program keeps one instance per workspace (Cut, Merge, video to images) for
// its whole run; the dialog only holds the rectangle, which the workspace
// reads when it builds its video filter chain.
//
// The rectangle is the viewer's selection x1, y1, x2, y2 (x2, y2 the last
// column and row inside). A workspace crops x2 - x1 by y2 - y1 pixels at
// x1, y1, and has no crop area while x2 and y2 are both 0. Opening the
// dialog again and showing another frame never change it. OK keeps the
// rectangle drawn; Cancel, Escape and the window's close button put back the
// rectangle (or no crop area) the dialog was opened with.

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

class CropViewer;
class NumberField;
class QGroupBox;
class QLabel;
class QPushButton;

class CropAreaDialog : public QDialog {
    Q_OBJECT
public:
    // formName is one of cropFormNames(); it becomes the objectName and
    // selects the title and the placement.
    explicit CropAreaDialog(const QString& formName, QWidget* parent = nullptr);

    // "Tsetcrop_cut", "Tsetcrop_mux", "Tsetcrop_v2i".
    static QStringList cropFormNames();
    // The title of a form ("" for Tsetcrop_v2i and unknown names).
    static QString cropFormTitle(const QString& formName);

    // The selection, in frame pixels.
    int x1() const;
    int y1() const;
    int x2() const;
    int y2() const;
    // A crop area is present when x2 or y2 is not 0.
    bool hasCropArea() const;

    // Saves frame as a BMP file at bmpPath (replacing an older one), shows
    // that file in the viewer, runs the enabling step and shows the dialog
    // modally. False, and nothing shown, for a null frame. Should the file
    // not be written or read back, the frame is shown from memory. The
    // dialog's result (Accepted for OK) tells whether the rectangle changed.
    bool openWithFrame(const QImage& frame, const QString& bmpPath);

    // A result other than Accepted puts back the rectangle and the field
    // texts of the moment the dialog was shown.
    void done(int result) override;

    // The enabling step: the four fields and their labels are enabled when a
    // crop area is present, disabled otherwise.
    void updateFieldsEnabled();

    QLabel* lb_title;
    CropViewer* ImageEnView1;
    QGroupBox* group_number;
    QLabel* lb_hp;
    QLabel* lb_vp;
    QLabel* lb_w;
    QLabel* lb_h;
    NumberField* ed_hp; // "Horizontal position"
    NumberField* ed_vp; // "Vertical position"
    NumberField* ed_w;  // "Width"
    NumberField* ed_h;  // "Height"
    QPushButton* bt_ok;
    QPushButton* bt_cancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Mouse drawing writes the selection into the fields.
    void fieldsFollowSelection();
    // A field's text changed: ask the viewer for the rectangle it describes.
    void fieldEdited(NumberField* field);

    bool centreOnScreen_ = false;
    // The rectangle and field texts when the dialog was last shown.
    int keptX1_ = 0, keptY1_ = 0, keptX2_ = 0, keptY2_ = 0;
    QStringList keptTexts_;
};
