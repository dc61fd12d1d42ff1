/*
 * Each edit to the width or height field asks the page for the source size afresh and has
 * coupledHeight or coupledWidth compute the other field. An empty result leaves both fields
 * untouched. The result's uncheckProportion flag clears the box, so after a capped value the two
 * fields stop following each other until the user checks "Proportion" again.
 */
#include "options/ui/proportioncoupling.h"

#include "common/ui/numberfield.h"
#include "options/proportion.h"

#include <QCheckBox>

ProportionCoupling::ProportionCoupling(NumberField* width, NumberField* height, QCheckBox* proportion,
                                       std::function<QSize()> sourceSize)
    : width_(width), height_(height), proportion_(proportion), sourceSize_(std::move(sourceSize)) {}

void ProportionCoupling::widthChanged(const QString& text) {
    if (!proportion_->isChecked())
        return;
    const QSize source = sourceSize_();
    const std::optional<CoupledValue> h = coupledHeight(text, source.width(), source.height());
    if (!h)
        return;
    // Written without running the height field's own coupling.
    height_->setTextSilently(QString::number(h->value));
    if (h->uncheckProportion)
        proportion_->setChecked(false);
}

void ProportionCoupling::heightChanged(const QString& text) {
    if (!proportion_->isChecked())
        return;
    const QSize source = sourceSize_();
    const std::optional<CoupledValue> w = coupledWidth(text, source.width(), source.height());
    if (!w)
        return;
    // As for the height, the width is written silently so that setting it does not start a
    // coupling back the other way.
    width_->setTextSilently(QString::number(w->value));
    if (w->uncheckProportion)
        proportion_->setChecked(false);
}

void ProportionCoupling::proportionClicked(bool checked) {
    if (checked) {
        const QSize source = sourceSize_();
        // A clicked "Proportion" stays checked even when the height is capped.
        if (const std::optional<CoupledValue> h =
                coupledHeight(width_->text(), source.width(), source.height()))
            height_->setTextSilently(QString::number(h->value));
    }
    // This runs whether or not the box is now checked, so a height left above the field's maximum
    // by earlier input is pulled down to it. A height that does not parse (ok false) is left as
    // typed.
    bool ok = false;
    const qint64 height = height_->value(&ok);
    if (ok && height > height_->maximum())
        height_->setTextSilently(QString::number(height_->maximum()));
}
