// Program entry.
#include "app/commandline.h"
#include "app/libraries.h"
#include "app/startup.h"
#include "common/settingsstore.h"
#include "common/ui/qtuiservices.h"
#include "common/uiservices.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments();
    const bool reset = takeResetSettingsSwitch(arguments);
    // What the last run remembered; --reset-settings starts from the defaults.
    const std::unique_ptr<QSettings> settings = openSettings();
    if (reset)
        resetSettings(*settings);
    // Boxes and dialogs take the main window as their parent once it exists.
    QtUiServices services;
    services.rememberFoldersIn(settings.get());
    setUi(&services);
    const int code = runProgram(defaultLibraryFolders(), settings.get(), commandLineFiles(arguments));
    setUi(nullptr);
    return code;
}
