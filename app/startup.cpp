/*
 * Shows the splash while every form is created, closes it, then shows the main window with
 * restored settings, runs the event loop and saves the settings once it returns.
 */
#include "app/startup.h"

#include "app/commandline.h"
#include "app/forms.h"
#include "app/p_main.h"
#include "app/splash.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

int runProgram(const LibraryFolders& folders, QSettings* settings, const QStringList& files) {
    std::unique_ptr<Forms> forms;
    {
        // Scoped to this block, so the splash is destroyed before the main window shows.
        Tflash splash;
        splash.show();
        splash.repaint();
        // Let the window system map and draw it before the slow part.
        QCoreApplication::processEvents();

        QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
        forms = createForms(folders);
        splash.close();
    }
    if (settings)
        forms->main->restoreSettings(*settings);
    forms->main->show();
    // The zero-delay timer opens the files on the first turn of the event loop, after show; with
    // main as context it is dropped if main goes first.
    if (!files.isEmpty())
        QTimer::singleShot(0, forms->main.get(),
                           [main = forms->main.get(), files] { openCommandLineFiles(*main, files); });
    const int code = QApplication::exec();
    if (settings) {
        forms->main->saveSettings(*settings);
        settings->sync();
    }
    return code;
}

bool takeResetSettingsSwitch(QStringList& arguments) {
    return arguments.removeAll(QStringLiteral("--reset-settings")) > 0;
}
