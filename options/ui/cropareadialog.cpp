/*
 * Builds the crop dialog around a CropViewer and keeps its four number fields and the viewer's
 * selection in step in both directions. While the mouse draws, selectionChanging writes the
 * selection into the fields. Each typed field asks the viewer for the rectangle it describes
 * through requestRect. The selection is stored only in the viewer, and the accessors read it from
 * there. selectionChanged, the constructor and openWithFrame run the enabling step. showEvent
 * records the rectangle and field texts on each programmatic show, and done restores them for any
 * result but Accepted.
 */
#include "options/ui/cropareadialog.h"

#include "common/ui/numberfield.h"
#include "options/ui/cropviewer.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Field values are pixel counts; anything larger is clamped to the frame by
// the viewer anyway, and the cap keeps the edge arithmetic from overflowing.
constexpr qint64 kMaxFieldValue = 1'000'000'000;

} // namespace

QStringList CropAreaDialog::cropFormNames() {
    return {"Tsetcrop_cut", "Tsetcrop_mux", "Tsetcrop_v2i"};
}

QString CropAreaDialog::cropFormTitle(const QString& formName) {
    if (formName == "Tsetcrop_cut")
        return "Crop Frame to Cut Video";
    if (formName == "Tsetcrop_mux")
        return "Crop Frame to Merge Video Audio";
    return {};
}

CropAreaDialog::CropAreaDialog(const QString& formName, QWidget* parent) : QDialog(parent) {
    setObjectName(formName);
    setWindowTitle(cropFormTitle(formName));
    // The Cut dialog opens where Qt places a dialog (over its window); the
    // other two are centred on the screen.
    centreOnScreen_ = formName != "Tsetcrop_cut";

    lb_title = new QLabel("Use Your Mouse to Select the Cropping Area", this);
    lb_title->setObjectName("lb_title");

    ImageEnView1 = new CropViewer(this);
    ImageEnView1->setObjectName("ImageEnView1");
    ImageEnView1->setFixedSize(676, 377);

    group_number = new QGroupBox("Cropping Area ", this);
    group_number->setObjectName("group_number");
    // Creates a caption and its field inside the group box and stores both through the reference
    // parameters into the members. The slot captures the field pointer by value, so fieldEdited
    // learns which of the four fields changed.
    auto makeField = [this](const char* labelName, const QString& caption, const char* fieldName,
                            const QString& fallback, QLabel*& label, NumberField*& field) {
        label = new QLabel(caption, group_number);
        label->setObjectName(labelName);
        field = new NumberField(group_number);
        field->setObjectName(fieldName);
        field->setFallbackText(fallback);
        field->setFixedWidth(70);
        label->setBuddy(field);
        NumberField* f = field;
        connect(field, &NumberField::numberChanged, this, [this, f] { fieldEdited(f); });
    };
    // On leaving, an empty or zero position or size falls back to these
    // texts; the horizontal position falls back to 1, not 0.
    makeField("lb_hp", "Horizontal position", "ed_hp", "1", lb_hp, ed_hp);
    makeField("lb_vp", "Vertical position", "ed_vp", "0", lb_vp, ed_vp);
    makeField("lb_w", "Width", "ed_w", "1", lb_w, ed_w);
    makeField("lb_h", "Height", "ed_h", "1", lb_h, ed_h);

    // Positions sit in row 0 and sizes in row 1. Column 2 is an empty gap between the two pairs,
    // and column 5 takes the spare width so the fields stay at the left.
    auto* grid = new QGridLayout(group_number);
    grid->addWidget(lb_hp, 0, 0);
    grid->addWidget(ed_hp, 0, 1);
    grid->addWidget(lb_vp, 0, 3);
    grid->addWidget(ed_vp, 0, 4);
    grid->addWidget(lb_w, 1, 0);
    grid->addWidget(ed_w, 1, 1);
    grid->addWidget(lb_h, 1, 3);
    grid->addWidget(ed_h, 1, 4);
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(5, 1);

    bt_ok = new QPushButton("OK", this);
    bt_ok->setObjectName("bt_ok");
    // Neither button is auto-default, so keyboard focus on one does not make it the dialog's
    // default button.
    bt_ok->setAutoDefault(false);
    connect(bt_ok, &QPushButton::clicked, this, &QDialog::accept);
    bt_cancel = new QPushButton("Cancel", this);
    bt_cancel->setObjectName("bt_cancel");
    bt_cancel->setAutoDefault(false);
    connect(bt_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(group_number, 1);
    bottom->addSpacing(16);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_cancel);
    buttons->addStretch(1);
    bottom->addLayout(buttons);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(9, 6, 10, 8);
    main->setSpacing(6);
    main->addWidget(lb_title);
    main->addWidget(ImageEnView1);
    main->addLayout(bottom, 1);
    setFixedSize(695, 515);

    // Mouse moves only refresh the field contents. Only the release changes which fields are
    // enabled, so fields that are disabled when a drag starts stay disabled until it ends.
    connect(ImageEnView1, &CropViewer::selectionChanging, this, &CropAreaDialog::fieldsFollowSelection);
    connect(ImageEnView1, &CropViewer::selectionChanged, this, &CropAreaDialog::updateFieldsEnabled);
    // The viewer starts with no selection, so the fields start disabled.
    updateFieldsEnabled();
}

int CropAreaDialog::x1() const {
    return ImageEnView1->x1();
}
int CropAreaDialog::y1() const {
    return ImageEnView1->y1();
}
int CropAreaDialog::x2() const {
    return ImageEnView1->x2();
}
int CropAreaDialog::y2() const {
    return ImageEnView1->y2();
}

// Both last-pixel coordinates at 0 count as no crop area, so a one-pixel selection at the top-left
// pixel reads as none.
bool CropAreaDialog::hasCropArea() const {
    return x2() != 0 || y2() != 0;
}

void CropAreaDialog::updateFieldsEnabled() {
    const bool on = hasCropArea();
    for (QWidget* w : std::initializer_list<QWidget*>{lb_hp, lb_vp, lb_w, lb_h, ed_hp, ed_vp, ed_w, ed_h})
        w->setEnabled(on);
}

// While the fields are disabled, as on a drag that starts with no crop area, fieldEdited returns
// at once for these writes, so they only show the numbers.
void CropAreaDialog::fieldsFollowSelection() {
    // Each write counts as an edit of that field; the rectangle it requests
    // is the present selection, so the selection stays as drawn.
    ed_hp->setValue(x1());
    ed_vp->setValue(y1());
    // Width and height show x2 - x1 and y2 - y1, one less than the pixel count: a selection from
    // 10 to 109 shows width 99, and fieldEdited adds the 1 back as sx1 + v + 1.
    ed_w->setValue(x2() - x1());
    ed_h->setValue(y2() - y1());
}

// Rebuilds a request from the present selection with the edited value put in. Right and bottom
// edges are passed as x2 + 1 and y2 + 1 so requestRect turns them back into x2 and y2. Disabled
// fields and blank text change nothing.
void CropAreaDialog::fieldEdited(NumberField* field) {
    if (!field->isEnabled() || field->text().trimmed().isEmpty())
        return;
    bool ok = false;
    const qint64 v = std::min(field->value(&ok), kMaxFieldValue);
    if (!ok)
        return;
    const qint64 sx1 = x1(), sy1 = y1(), sx2 = x2(), sy2 = y2();
    if (field == ed_hp) {
        // Example: for a selection from 10,20 to 109,119, typing 50 into the horizontal position
        // requests 50,20,110,120. The left edge moves while the right edge stays at 109.
        ImageEnView1->requestRect(v, sy1, sx2 + 1, sy2 + 1);
    } else if (field == ed_vp) {
        ImageEnView1->requestRect(sx1, v, sx2 + 1, sy2 + 1);
    } else {
        // Width and height take the left and top edges from the position
        // fields, which may differ from the selection after a typed change.
        bool okLeft = false, okTop = false;
        const qint64 left = std::min(ed_hp->value(&okLeft), kMaxFieldValue);
        const qint64 top = std::min(ed_vp->value(&okTop), kMaxFieldValue);
        if (!okLeft || !okTop)
            return;
        // With the left edge at 10 and width typed as 50, the right edge becomes 10 + 50 + 1 = 61,
        // so x2 is 60 and x2 - x1 reads back as 50.
        if (field == ed_w)
            ImageEnView1->requestRect(left, top, sx1 + v + 1, sy2 + 1);
        else
            ImageEnView1->requestRect(left, top, sx2 + 1, sy1 + v + 1);
    }
}

bool CropAreaDialog::openWithFrame(const QImage& frame, const QString& bmpPath) {
    if (frame.isNull())
        return false;
    if (!frame.save(bmpPath, "BMP") || !ImageEnView1->loadPicture(bmpPath))
        ImageEnView1->setPicture(frame);
    // The selection survives a new picture, so the enabling step runs again for it before the
    // dialog shows.
    updateFieldsEnabled();
    // exec blocks until the dialog closes; the snapshot that done restores is taken in showEvent
    // during this call.
    exec();
    return true;
}

void CropAreaDialog::done(int result) {
    if (result != QDialog::Accepted) {
        ImageEnView1->setSelection(keptX1_, keptY1_, keptX2_, keptY2_);
        const QList<NumberField*> fields{ed_hp, ed_vp, ed_w, ed_h};
        // keptTexts_ is empty until the first show, so nothing is written before then.
        for (qsizetype i = 0; i < fields.size() && i < keptTexts_.size(); ++i) {
            // Blocking numberChanged keeps fieldEdited from sending the restored texts back as
            // requests; setSelection has already put back the exact rectangle.
            const QSignalBlocker quiet(fields[i]);
            fields[i]->setText(keptTexts_[i]);
        }
        updateFieldsEnabled();
    }
    QDialog::done(result);
}

void CropAreaDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows made by the program, such as exec, take a new snapshot. A show caused by the
    // window system, such as restoring a minimised window, keeps the earlier snapshot.
    if (!event->spontaneous()) {
        keptX1_ = x1();
        keptY1_ = y1();
        keptX2_ = x2();
        keptY2_ = y2();
        keptTexts_ = {ed_hp->text(), ed_vp->text(), ed_w->text(), ed_h->text()};
    }
    if (!centreOnScreen_)
        return;
    // Uses the dialog's own screen when it has one, else the primary screen. Centring moves the
    // frame geometry, so the title bar and borders are included.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
