// What assistive technology finds on every page: each control that can take
// the keyboard focus has a name a person can say, which is not its value (a
// format box heard as "*.AVI"), and no two controls of one page share a name;
// the page tabs read out their words.
#include "app/forms.h"
#include "app/p_main.h"
#include "support/mainwindowtest.h"
#include "support/scriptedui.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaEnum>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// What a screen reader says a control is called. On Linux Qt reports a
// combo box's current entry as its name, and the desktop's readers say the
// combo box's labels (its "labelled by" relations) instead; so a combo box is
// heard by its labels, and by its entry only when it has none.
QString accessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return QString();
    if (iface->role() == QAccessible::ComboBox) {
        QStringList labels;
        for (const auto& [label, relation] : iface->relations(QAccessible::Label))
            if (label && !label->text(QAccessible::Name).trimmed().isEmpty())
                labels.append(label->text(QAccessible::Name).trimmed());
        if (!labels.isEmpty())
            return labels.join(QLatin1Char(' '));
    }
    return iface->text(QAccessible::Name).trimmed();
}

// The texts a control shows as its value: a name among them tells the
// listener the value twice and never what the control is for.
QStringList valueTexts(QWidget* w) {
    QStringList values;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < combo->count(); ++i)
            values.append(combo->itemText(i).trimmed());
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        values.append(spin->text().trimmed());
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        values.append(edit->text().trimmed());
    values.removeAll(QString());
    return values;
}

// The controls of page a user can reach with Tab, whatever state the page's
// radio buttons put them in (a disabled field is still read out).
QList<QWidget*> focusableControls(QWidget* page) {
    QList<QWidget*> found;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(page))
            continue;
        // The viewport's scroll area or the combo box's own line edit
        // carries the name.
        if (w->focusProxy())
            continue;
        found.append(w);
    }
    return found;
}

class AccessibilityTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        showMain();
    }
};

TEST_F(AccessibilityTest, EveryFocusableControlHasItsOwnName) {
    ASSERT_EQ(main->pages().size(), 7);
    for (int i = 0; i < main->RzPageControl1->count(); ++i) {
        main->RzPageControl1->setCurrentIndex(i);
        QWidget* sheet = main->RzPageControl1->widget(i);
        const QString where = sheet->accessibleName();
        const QList<QWidget*> controls = focusableControls(sheet);
        EXPECT_GT(controls.size(), 3) << where.toStdString();
        QHash<QString, QString> owner; // name -> objectName
        for (QWidget* w : controls) {
            const QString name = accessibleName(w);
            const std::string who =
                (where + " / " + w->metaObject()->className() + " " + w->objectName()).toStdString();
            EXPECT_FALSE(name.isEmpty()) << who << " has no name";
            if (name.isEmpty())
                continue;
            EXPECT_FALSE(valueTexts(w).contains(name))
                << who << " is named by its value \"" << name.toStdString() << "\"";
            EXPECT_FALSE(owner.contains(name))
                << who << " shares \"" << name.toStdString() << "\" with " << owner.value(name).toStdString();
            owner.insert(name, w->objectName());
            // KRV_SHOW_NAMES lists what assistive technology reads: role,
            // name, control.
            if (qEnvironmentVariableIsSet("KRV_SHOW_NAMES")) {
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
                std::printf("%s | %s | %s | %s\n", qPrintable(where),
                            QMetaEnum::fromType<QAccessible::Role>().valueToKey(iface->role()),
                            qPrintable(name), qPrintable(w->objectName()));
            }
        }
    }
}

TEST_F(AccessibilityTest, TabsReadOutTheirWords) {
    QTabBar* bar = main->RzPageControl1->tabBar();
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(tabs, nullptr);
    ASSERT_GE(tabs->childCount(), bar->count()) << "one child per tab, then the scroll buttons";
    for (int i = 0; i < bar->count(); ++i) {
        EXPECT_TRUE(bar->tabText(i).isEmpty()) << "the words stay painted into the picture";
        EXPECT_EQ(tabs->child(i)->text(QAccessible::Name), main->RzPageControl1->widget(i)->accessibleName());
        EXPECT_FALSE(tabs->child(i)->text(QAccessible::Name).isEmpty());
    }
}

} // namespace
