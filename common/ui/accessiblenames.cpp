/*
 * Gives keyboard-reachable controls under a root an accessible name where they have none or share
 * one. completeAccessibleNames first names textless buttons after their tool tip. It then groups
 * the focusable controls by the name assistive technology reads, and adds the group box title to
 * each duplicate. setAccessibleNames sets names by hand and passes combo boxes on to
 * labelComboBox. That function adds a hidden buddy label, which a LabelKeeper moves along whenever
 * the combo box changes parent.
 */
#include "common/ui/accessiblenames.h"

#include "common/ui/taborder.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace {

QString spokenName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    // The name is read through the accessibility interface rather than accessibleName(), so names
    // Qt derives from text or buddy labels count too. A control without an interface lands in the
    // empty-name group, which is skipped.
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

QString groupTitle(const QWidget* w) {
    // The nearest titled group box wins; untitled boxes are passed over for one further out.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (const auto* box = qobject_cast<const QGroupBox*>(p))
            if (!box->title().isEmpty())
                return box->title();
    return QString();
}

// Keeps a combo box's hidden label beside it when a layout moves the combo
// box into another widget.
class LabelKeeper : public QObject {
public:
    // Parented to the combo box, the keeper is deleted with it. The QPointer turns null if the
    // label goes first.
    LabelKeeper(QComboBox* combo, QLabel* label) : QObject(combo), combo_(combo), label_(label) {
        combo->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The label is only moved when the combo box has a new parent widget, so it stays a
        // sibling where Qt looks for labels.
        if (watched == combo_ && event->type() == QEvent::ParentChange && label_ && combo_->parentWidget()) {
            label_->setParent(combo_->parentWidget());
            label_->hide();
        }
        // Returning false lets the combo box handle its own ParentChange as usual.
        return false;
    }

private:
    QComboBox* combo_;
    QPointer<QLabel> label_;
};

} // namespace

void completeAccessibleNames(QWidget* root) {
    const QList<QWidget*> controls = root->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        // Only Tab-reachable controls without a name are considered, so names already set stay.
        if (!takesTabFocus(w) || !w->accessibleName().isEmpty())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            if (button->text().trimmed().isEmpty() && !button->toolTip().isEmpty())
                button->setAccessibleName(button->toolTip());
    }
    // This second pass runs after the tool-tip names are set, so those names take part in the
    // duplicate check.
    QHash<QString, QList<QWidget*>> byName;
    for (QWidget* w : controls)
        if (takesTabFocus(w))
            byName[spokenName(w)].append(w);
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        if (it.key().isEmpty() || it.value().size() < 2)
            continue;
        for (QWidget* w : it.value()) {
            const QString title = groupTitle(w);
            // Two "Remove" buttons in boxes "Image Files" and "Audio Files" become "Remove (Image
            // Files)" and "Remove (Audio Files)". A duplicate outside any titled box, or one whose
            // title equals the name, keeps it.
            if (!title.isEmpty() && title != it.key())
                w->setAccessibleName(it.key() + " (" + title + ")");
        }
    }
}

void setAccessibleNames(std::initializer_list<std::pair<QWidget*, const char*>> names) {
    for (const auto& [widget, name] : names) {
        if (!widget)
            continue;
        const QString text = QString::fromUtf8(name);
        widget->setAccessibleName(text);
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            labelComboBox(combo, text);
    }
}

void labelComboBox(QComboBox* combo, const QString& text) {
    // Without a parent there is no sibling level to put the label in.
    if (!combo || !combo->parentWidget())
        return;
    // Qt looks for a combo box's labels among its siblings only.
    auto* label = new QLabel(text, combo->parentWidget());
    label->setObjectName(combo->objectName() + QStringLiteral("_spokenLabel"));
    label->setBuddy(combo);
    label->hide();
    // The keeper follows later reparenting, such as a layout being set after this call.
    new LabelKeeper(combo, label);
}
