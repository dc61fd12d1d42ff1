#include "app/startup.h"

#include "app/forms.h"
#include "app/p_main.h"
#include "app/splash.h"

#include <QApplication>

int runProgram(const LibraryFolders& folders) {
    std::unique_ptr<Forms> forms;
    {
        Tflash splash;
        splash.show();
        splash.repaint();
        // Let the window system map and draw it before the slow part.
        QCoreApplication::processEvents();

        QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
        forms = createForms(folders);
        splash.close();
    }
    forms->main->show();
    return QApplication::exec();
}
