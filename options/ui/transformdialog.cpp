/*
 * Builds a fixed-size dialog of four check boxes for flips and rotations, each under a painted
 * example picture, with OK and Cancel. A static table maps each form name to its window title.
 * showEvent snapshots the boxes on every opening and reject puts that snapshot back, so only OK
 * (accept) keeps changes. Escape and closing the window also reach reject through QDialog.
 */
#include "options/ui/transformdialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTransform>
#include <QVBoxLayout>

namespace {

// One form's objectName and window title; transformFormNames returns them in this table's order.
struct FormEntry {
    const char* name;
    const char* caption;
};

// The Cut form's caption ends with a blank.
constexpr FormEntry kForms[] = {
    {"Teffects", "Transform"},
    {"Teffects_bb", "Transform (Videos to Images)"},
    {"Teffects_cut", "Transform (Cut Video) "},
    {"Teffects_batch", "Transform (Batch Conversion)"},
    {"Teffects_mux", "Transform (Merge Video Audio)"},
};

// The box is parented to the dialog, so Qt deletes it with the dialog. Its objectName lets code
// find it with findChild.
QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TransformDialog::TransformDialog(const QString& formName, QWidget* parent) : QDialog(parent) {
    setObjectName(formName);
    // An unknown form name gives an empty title.
    setWindowTitle(transformFormCaption(formName));

    ck_hflip = makeCheck(this, "ck_hflip", QStringLiteral("Flip Horizontal"));
    ck_vflip = makeCheck(this, "ck_vflip", QStringLiteral("Flip Vertical"));
    ck_transpose1 = makeCheck(this, "ck_transpose1", QStringLiteral("Rotate CW"));
    ck_transpose2 = makeCheck(this, "ck_transpose2", QStringLiteral("Rotate CCW"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    bt_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bt_cancel->setObjectName(QStringLiteral("bt_cancel"));
    // Without auto-default, Enter pressed while Cancel has focus still triggers OK, the default
    // button.
    bt_cancel->setAutoDefault(false);
    // This goes to the overridden reject, so Cancel restores the boxes as they were when the
    // dialog opened.
    connect(bt_cancel, &QPushButton::clicked, this, &TransformDialog::reject);

    // Pictures in a row: the original, then each effect above its check box.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    const Effect effects[] = {Effect::Original, Effect::HFlip, Effect::VFlip, Effect::RotateCW,
                              Effect::RotateCCW};
    // The first slot is null because the original picture has no check box. Index i runs over both
    // arrays, so they must keep the same length and order.
    QCheckBox* const checks[] = {nullptr, ck_hflip, ck_vflip, ck_transpose1, ck_transpose2};
    for (int i = 0; i < 5; ++i) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        picture->setPixmap(QPixmap::fromImage(effectPicture(effects[i])));
        picture->setAlignment(Qt::AlignCenter);
        grid->addWidget(picture, 0, i, Qt::AlignCenter);
        if (checks[i])
            grid->addWidget(checks[i], 1, i, Qt::AlignCenter);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(bt_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The size is frozen at the laid-out hint, so the pictures keep their size.
    setFixedSize(sizeHint());
}

QStringList TransformDialog::transformFormNames() {
    QStringList names;
    for (const FormEntry& f : kForms)
        names << QLatin1String(f.name);
    return names;
}

QString TransformDialog::transformFormCaption(const QString& formName) {
    for (const FormEntry& f : kForms)
        if (formName == QLatin1String(f.name))
            return QLatin1String(f.caption);
    return {};
}

QImage TransformDialog::effectPicture(Effect effect, int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(230, 236, 244));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Work in a 100 x 100 box centred on the picture; the effect transforms
    // the box around its centre.
    p.translate(side / 2.0, side / 2.0);
    // With side 64 the 100-unit box becomes 64 pixels around the centre. The effect then acts on
    // the box after translate(-50, -50) puts its centre at the origin. The stem's left edge at 32
    // lands at -18 × 0.64 + 32 = 20.48 px unflipped, and at 43.52 px after HFlip.
    p.scale(side / 100.0, side / 100.0);
    switch (effect) {
    case Effect::Original:
        break;
    case Effect::HFlip:
        p.scale(-1, 1);
        break;
    case Effect::VFlip:
        p.scale(1, -1);
        break;
    case Effect::RotateCW:
        p.rotate(90);
        break;
    case Effect::RotateCCW:
        p.rotate(-90);
        break;
    }
    p.translate(-50, -50);

    // A framed "photo": sky above ground, and a letter F that shows every
    // flip and turn because it has no symmetry.
    p.setPen(QPen(QColor(60, 70, 90), 3));
    p.setBrush(QColor(150, 200, 240));
    // The frame spans 8 to 92 with a 3-unit pen, so its line covers 6.5 to 9.5 on each side.
    p.drawRect(QRectF(8, 8, 84, 84));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 170, 90));
    // The ground starts at 9.5 and ends at 90.5, inside the frame line, so it does not paint over
    // it.
    p.drawRect(QRectF(9.5, 70, 81, 20.5));
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(32, 20, 12, 60)); // stem
    p.drawRect(QRectF(32, 20, 38, 11)); // top bar
    p.drawRect(QRectF(32, 44, 26, 10)); // middle bar
    return image;
}

TransformFlags TransformDialog::flags() const {
    TransformFlags f;
    f.hflip = ck_hflip->isChecked();
    f.vflip = ck_vflip->isChecked();
    f.transpose1 = ck_transpose1->isChecked();
    f.transpose2 = ck_transpose2->isChecked();
    return f;
}

void TransformDialog::showEvent(QShowEvent* event) {
    // A fresh snapshot on every show means Cancel undoes only the changes made during this
    // opening.
    opened_ = flags();
    QDialog::showEvent(event);
}

void TransformDialog::reject() {
    setFlags(opened_);
    QDialog::reject();
}

void TransformDialog::setFlags(const TransformFlags& f) {
    ck_hflip->setChecked(f.hflip);
    ck_vflip->setChecked(f.vflip);
    ck_transpose1->setChecked(f.transpose1);
    ck_transpose2->setChecked(f.transpose2);
}
