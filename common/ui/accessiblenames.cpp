#include "common/ui/accessiblenames.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QHash>
#include <QWidget>

namespace {

QString spokenName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

QString groupTitle(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (const auto* box = qobject_cast<const QGroupBox*>(p))
            if (!box->title().isEmpty())
                return box->title();
    return QString();
}

bool takesFocus(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

} // namespace

void completeAccessibleNames(QWidget* root) {
    const QList<QWidget*> controls = root->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        if (!takesFocus(w) || !w->accessibleName().isEmpty())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            if (button->text().trimmed().isEmpty() && !button->toolTip().isEmpty())
                button->setAccessibleName(button->toolTip());
    }
    QHash<QString, QList<QWidget*>> byName;
    for (QWidget* w : controls)
        if (takesFocus(w))
            byName[spokenName(w)].append(w);
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        if (it.key().isEmpty() || it.value().size() < 2)
            continue;
        for (QWidget* w : it.value()) {
            const QString title = groupTitle(w);
            if (!title.isEmpty() && title != it.key())
                w->setAccessibleName(it.key() + " (" + title + ")");
        }
    }
}

void setAccessibleNames(std::initializer_list<std::pair<QWidget*, const char*>> names) {
    for (const auto& [widget, name] : names)
        if (widget)
            widget->setAccessibleName(QString::fromUtf8(name));
}
