#include "app/startup.h"

#include "app/commandline.h"
#include "app/forms.h"
#include "app/p_main.h"
#include "app/splash.h"

#include <QApplication>
#include <QTimer>

int runProgram(const LibraryFolders& folders, const QStringList& files) {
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
    if (!files.isEmpty())
        QTimer::singleShot(0, forms->main.get(),
                           [main = forms->main.get(), files] { openCommandLineFiles(*main, files); });
    return QApplication::exec();
}
