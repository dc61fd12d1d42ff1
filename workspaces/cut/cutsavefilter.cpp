/*
 * Picks the save dialog's filters: audio cuts list wav first, video cuts defer to the shared video
 * rules.
 */
#include "workspaces/cut/cutsavefilter.h"

#include "common/videosavefilter.h"

QString cutPreferredVideoExt(const QString& sourcePath, bool beginAtStart) {
    return preferredVideoExt(sourcePath, beginAtStart);
}

SaveFilter cutSaveFilter(const QString& sourcePath, CutOutputKind kind, bool beginAtStart) {
    if (kind == CutOutputKind::Audio)
        return saveFilterFromList(QStringLiteral("wav"), audioOutputExts);
    return videoSaveFilter(sourcePath, beginAtStart);
}
