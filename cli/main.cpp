// korvanta-cli: the jobs of the window's pages from the command line, with
// no display needed.
#include "cli/cliargs.h"
#include "cli/commands.h"
#include "cli/stderrui.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvanta-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KRV_VERSION));
    QStringList args = QCoreApplication::arguments();
    // Drops the program name, which parseCommandLine does not expect.
    args.removeFirst();
    const CliParse parsed = parseCommandLine(args);
    // A status of zero here means --help or --version, whose text goes to stdout; any other status
    // goes with its trimmed message to stderr.
    if (parsed.exitCode >= 0) {
        if (parsed.exitCode == kExitOk)
            printOut(parsed.text);
        else
            printErr(parsed.text.trimmed());
        return parsed.exitCode;
    }
    StderrUi services;
    // Installed before running so the pages' messages go to stderr, and removed before services
    // goes out of scope.
    setUi(&services);
    const int code = runCommandLine(parsed.options);
    setUi(nullptr);
    return code;
}
