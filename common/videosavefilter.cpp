#include "common/videosavefilter.h"

#include <QFileInfo>

namespace {

// The extension of the file's own name with its dot, as written ("" when none).
QString sourceExt(const QString& sourcePath) {
    const QString name = QFileInfo(sourcePath).fileName();
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

QString preferredVideoExt(const QString& sourcePath, bool atStart) {
    const QString ext = sourceExt(sourcePath);
    const QString x = ext.trimmed().toUpper();
    // AVI and RM can only be cut cleanly from their first frame; a later start
    // is written as MPEG instead.
    if (x == ".RM" || x == ".AVI")
        return atStart ? ext.trimmed().mid(1) : QStringLiteral("mpg");
    if (hasListedExt(sourcePath, videoOutputExts))
        return ext.trimmed().mid(1);
    if (x == ".RMVB")
        return atStart ? QStringLiteral("rm") : QStringLiteral("mpg");
    if (x == ".H264")
        return QStringLiteral("mkv");
    return atStart ? QStringLiteral("avi") : QStringLiteral("mpg");
}

SaveFilter videoSaveFilter(const QString& sourcePath, bool atStart) {
    const QString preferred = preferredVideoExt(sourcePath, atStart);
    SaveFilter out = saveFilterFromList(preferred, videoOutputExts);
    const QString own = sourceExt(sourcePath).trimmed().mid(1);
    if (!own.isEmpty() && preferred == own)
        out.defaultExt = own;
    return out;
}
