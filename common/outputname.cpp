/*
 * Checks an output name against the job's sources and against an existing file, asking the user
 * through ui() before anything is replaced.
 */
#include "common/outputname.h"

#include "common/paths.h"
#include "common/uiservices.h"

#include <QFileInfo>

bool confirmReplace(const QString& fileName) {
    return ui().confirm(fileName + " already exists. Do you want to replace it?", QString(),
                        MsgIcon::Question);
}

bool checkOutputName(const QString& output, const QStringList& sources, const QString& sameText) {
    if (output.isEmpty())
        return false;
    // The first matching source ends the check, so the error is shown once however many sources
    // match.
    for (const QString& source : sources) {
        if (sameFile(output, source)) {
            ui().message(sameText, QStringLiteral("Error"), MsgIcon::Error);
            return false;
        }
    }
    // A dangling link counts as existing: writing would create its target.
    const QFileInfo info(output);
    if (info.exists() || info.isSymLink())
        return confirmReplace(output);
    return true;
}
