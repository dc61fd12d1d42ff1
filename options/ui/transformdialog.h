#pragma once
// The Transform dialog: flips and rotations for a page's picture. The program
// keeps one instance per page for its whole run, so the check boxes keep their
// state between openings. OK keeps the choice; Cancel, Escape and closing
// the window put back the check boxes as they were when it opened.

#include "options/filterpieces.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

class TransformDialog : public QDialog {
    Q_OBJECT
public:
    // The effects the dialog's pictures illustrate.
    enum class Effect { Original, HFlip, VFlip, RotateCW, RotateCCW };

    // formName is one of transformFormNames(): it becomes the objectName and
    // selects the caption.
    explicit TransformDialog(const QString& formName, QWidget* parent = nullptr);

    // The form names in a fixed order: "Teffects", "Teffects_bb",
    // "Teffects_cut", "Teffects_batch", "Teffects_mux".
    static QStringList transformFormNames();
    // The caption of a form; "" for an unknown name.
    static QString transformFormCaption(const QString& formName);
    // The picture for one effect: a letter F on a framed ground, transformed.
    static QImage effectPicture(Effect effect, int side = 64);

    TransformFlags flags() const;

    QCheckBox* ck_hflip;
    QCheckBox* ck_vflip;
    QCheckBox* ck_transpose1;
    QCheckBox* ck_transpose2;
    QPushButton* Button1;
    QPushButton* bt_cancel;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setFlags(const TransformFlags& flags);

    TransformFlags opened_; // the choice when the dialog was shown
};
