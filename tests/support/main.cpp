// Test entry: a QApplication on the offscreen platform, then GoogleTest.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Removes the per-user data folders this process may have made, in both of
// Qt's path modes.
void removeOwnDataFolders() {
    const bool testMode = QStandardPaths::isTestModeEnabled();
    for (bool mode : {false, true}) {
        QStandardPaths::setTestModeEnabled(mode);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        if (!folder.isEmpty() && folder.endsWith(QCoreApplication::applicationName()))
            QDir(folder).removeRecursively();
    }
    QStandardPaths::setTestModeEnabled(testMode);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // ctest runs the cases of one test program side by side in separate
    // processes; each process gets working folders of its own, so that one
    // case emptying its "tmp" never takes another's files.
    QCoreApplication::setApplicationName(QCoreApplication::applicationName() + QLatin1Char('-') +
                                         QString::number(QCoreApplication::applicationPid()));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    removeOwnDataFolders();
    return result;
}
