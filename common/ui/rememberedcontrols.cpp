/*
 * Saves and restores each registered control under its objectName, skipping controls already
 * destroyed, which the QPointer list reads as null. qobject_cast tells buttons, combo boxes and
 * line edits apart; any other widget kind is neither saved nor restored.
 */
#include "common/ui/rememberedcontrols.h"

#include "common/settingsstore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QValidator>

void RememberedControls::save(QSettings& s) const {
    for (QWidget* w : controls_) {
        if (!w)
            continue;
        const QString key = w->objectName();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            s.setValue(key, b->isChecked());
        else if (auto* c = qobject_cast<QComboBox*>(w))
            s.setValue(key, c->currentText());
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            s.setValue(key, e->text());
    }
}

void RememberedControls::restore(const QSettings& s) const {
    for (QWidget* w : controls_) {
        // A key absent from the settings, as on a first run, leaves the control as it is.
        if (!w || !s.contains(w->objectName()))
            continue;
        const QString key = w->objectName();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // A radio button is set by checking it; unchecking one would
            // leave its group without a choice.
            const bool checked = readBool(s, key, b->isChecked());
            if (checked || !b->autoExclusive())
                b->setChecked(checked);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            const int index = c->findText(readText(s, key, QString()), Qt::MatchExactly);
            // With no exact match, because the entry was removed or renamed, the current entry
            // stays.
            if (index >= 0)
                c->setCurrentIndex(index);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            QString text = readText(s, key, e->text(), e->maxLength());
            // pos is only the cursor argument that validate requires; Intermediate or Invalid text
            // leaves the field unchanged.
            int pos = 0;
            if (!e->validator() || e->validator()->validate(text, pos) == QValidator::Acceptable)
                e->setText(text);
        }
    }
}
