#include "workspaces/cut/cutsavefilter.h"

#include <QFileInfo>

namespace {

// The extension of the file's own name with its dot, as written ("" when none).
QString sourceExt(const QString& sourcePath) {
    const QString name = QFileInfo(sourcePath).fileName();
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

QString cutPreferredVideoExt(const QString& sourcePath, bool beginAtStart) {
    const QString ext = sourceExt(sourcePath);
    const QString x = ext.trimmed().toUpper();
    // AVI and RM can only be cut cleanly from their first frame; a later start
    // is written as MPEG instead.
    if (x == ".RM" || x == ".AVI")
        return beginAtStart ? ext.trimmed().mid(1) : QStringLiteral("mpg");
    if (hasListedExt(sourcePath, videoOutputExts))
        return ext.trimmed().mid(1);
    if (x == ".RMVB")
        return beginAtStart ? QStringLiteral("rm") : QStringLiteral("mpg");
    if (x == ".H264")
        return QStringLiteral("mkv");
    return beginAtStart ? QStringLiteral("avi") : QStringLiteral("mpg");
}

SaveFilter cutSaveFilter(const QString& sourcePath, CutOutputKind kind, bool beginAtStart) {
    if (kind == CutOutputKind::Audio)
        return saveFilterFromList(QStringLiteral("wav"), audioOutputExts);
    const QString preferred = cutPreferredVideoExt(sourcePath, beginAtStart);
    SaveFilter out = saveFilterFromList(preferred, videoOutputExts);
    // Keeping the source's own format keeps the letter case of its name as
    // the default extension (clip.MP4 is cut to name.MP4).
    const QString own = sourceExt(sourcePath).trimmed().mid(1);
    if (!own.isEmpty() && preferred == own)
        out.defaultExt = own;
    return out;
}
