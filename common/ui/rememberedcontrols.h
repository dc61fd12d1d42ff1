#pragma once
// The state of a page's own choice controls kept in the remembered settings
// under each control's objectName: a check box or radio button its check, a
// combo box its chosen entry (by text, so a list that changed between
// versions cannot pick a wrong one), a text field its text (only when the
// field's validator accepts it). Restoring goes through the controls' own
// setters, so every rule connected to them follows as if the user had chosen.

#include <QList>
#include <QPointer>
#include <QWidget>

class QSettings;

class RememberedControls {
public:
    void add(QWidget* control) { controls_.append(control); }
    void save(QSettings& s) const;
    void restore(const QSettings& s) const;

private:
    QList<QPointer<QWidget>> controls_;
};
