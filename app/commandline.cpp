/*
 * Turns the argument list into absolute paths and delivers them through the drop router as a drop
 * would, after bringing forward the tab sheet that holds the chosen target.
 */
#include "app/commandline.h"

#include "app/p_main.h"
#include "common/droprouting.h"
#include "common/ui/droprouter.h"

#include <QFileInfo>

QStringList commandLineFiles(const QStringList& arguments) {
    QStringList files;
    // Index 0 is the program and is skipped; empty arguments are dropped, and relative paths
    // resolve against the current directory.
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments.at(i).isEmpty())
            files.append(QFileInfo(arguments.at(i)).absoluteFilePath());
    return files;
}

bool openCommandLineFiles(Tmain& main, const QStringList& files) {
    if (files.isEmpty())
        return false;
    DropRouter& router = DropRouter::instance();
    QWidget* target = router.findTarget(commandLineTarget(files), &main);
    if (!target)
        return false;
    // Only a sheet that contains the target becomes current; if no sheet does, the current tab
    // stays.
    for (QWidget* sheet : main.tabSheets())
        if (sheet && sheet->isAncestorOf(target))
            main.RzPageControl1->setCurrentWidget(sheet);
    return router.route(target, files);
}
