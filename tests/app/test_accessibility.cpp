// What assistive technology finds on every page: each control that can take
// the keyboard focus has a name a person can say, and no two controls of one
// page share a name; the page tabs read out their words.
#include "app/forms.h"
#include "app/p_main.h"
#include "support/scriptedui.h"

#include <QAccessible>
#include <QApplication>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

QString accessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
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

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        forms = createForms(defaultLibraryFolders());
        main = forms->main.get();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }

    ScriptedUi ui;
    std::unique_ptr<Forms> forms;
    Tmain* main = nullptr;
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
            EXPECT_FALSE(owner.contains(name))
                << who << " shares \"" << name.toStdString() << "\" with " << owner.value(name).toStdString();
            owner.insert(name, w->objectName());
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
