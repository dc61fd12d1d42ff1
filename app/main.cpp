// Program entry.
#include "app/commandline.h"
#include "app/libraries.h"
#include "app/startup.h"
#include "common/ui/qtuiservices.h"
#include "common/uiservices.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Boxes and dialogs take the main window as their parent once it exists.
    QtUiServices services;
    setUi(&services);
    const int code = runProgram(defaultLibraryFolders(), commandLineFiles(QCoreApplication::arguments()));
    setUi(nullptr);
    return code;
}
