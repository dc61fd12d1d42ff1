#pragma once
// A test of the whole main window, built as the program builds it, with
// scripted answers for its dialogs and boxes. Header only: the support
// library does not link the program's window, the tests that include this do.

#include "app/forms.h"
#include "app/p_main.h"
#include "support/scriptedui.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        forms = createForms(defaultLibraryFolders());
        ASSERT_TRUE(forms && forms->main);
        main = forms->main.get();
    }
    // Shows the window, on sheet when one is given, and waits until it is on
    // screen.
    void showMain(QWidget* sheet = nullptr) {
        main->show();
        QApplication::setActiveWindow(main);
        if (sheet)
            main->RzPageControl1->setCurrentWidget(sheet);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }

    ScriptedUi ui;
    std::unique_ptr<Forms> forms;
    Tmain* main = nullptr;
};
