/*
 * Decides, from the paths alone, which files a drop on each target takes and what the window does
 * afterwards. routeDrop sorts the targets into three groups: the two slideshow controls filter
 * through isSlideshowPicture, the three checked lists stop at the first file without a listed
 * extension and use checkedList's message, and every other target takes all files unchecked.
 * commandLineTarget picks a target for files named at start-up.
 */
#include "common/droprouting.h"

#include "common/extlists.h"

#include <QFileInfo>

namespace {

// The message and the extension list of a list that refuses other files.
struct ListCheck {
    // Points at one of the shared extension lists; refusal is the text shown when a file is
    // refused.
    const QString* exts;
    const char* refusal;
};

// nullptr for every target whose loader does its own checking.
const ListCheck* checkedList(DropTarget target) {
    static const ListCheck images{&imageExts, "Please add image file"};
    static const ListCheck audio{&audioInputExts, "Please add audio file"};
    static const ListCheck videos{&videoInputExts, "Please add video file"};
    switch (target) {
    case DropTarget::imagelist_i2vbb:
        return &images;
    case DropTarget::audiolist_i2vbb:
        return &audio;
    case DropTarget::videolist:
        return &videos;
    default:
        return nullptr;
    }
}

} // namespace

QString dropTargetName(DropTarget target) {
    switch (target) {
    case DropTarget::TabSheet1:
        return QStringLiteral("TabSheet1");
    case DropTarget::ListView1:
        return QStringLiteral("ListView1");
    case DropTarget::ImageList:
        return QStringLiteral("ImageList");
    case DropTarget::ImageEnView1:
        return QStringLiteral("ImageEnView1");
    case DropTarget::TabSheet6:
        return QStringLiteral("TabSheet6");
    case DropTarget::imagelist_i2vbb:
        return QStringLiteral("imagelist_i2vbb");
    case DropTarget::audiolist_i2vbb:
        return QStringLiteral("audiolist_i2vbb");
    case DropTarget::videolist:
        return QStringLiteral("videolist");
    case DropTarget::TabSheet3:
        return QStringLiteral("TabSheet3");
    }
    // Reached only for a value outside the enum's named ones, which gets an empty name.
    return QString();
}

bool isSlideshowPicture(const QString& path) {
    static const QStringList exts = {".bmp", ".jpg", ".gif", ".tif", ".tiff", ".cpt", ".pcx",
                                     ".wmf", ".emf", ".tga", ".png", ".ras",  ".j2k"};
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // The dot must come after the last slash, so "/a.b/clip" has no extension; "x.JPG" is refused
    // because the match is case-sensitive.
    if (dot < 0 || dot < slash)
        return false;
    return exts.contains(path.mid(dot), Qt::CaseSensitive);
}

DropPlan routeDrop(DropTarget target, const QStringList& paths) {
    DropPlan plan;
    if (paths.isEmpty())
        return plan;
    if (target == DropTarget::ImageList || target == DropTarget::ImageEnView1) {
        for (const QString& path : paths)
            if (isSlideshowPicture(path))
                plan.files.append(path);
        plan.lastStep = true;
        return plan;
    }
    const ListCheck* check = checkedList(target);
    if (!check) {
        plan.files = paths;
        return plan;
    }
    for (const QString& path : paths) {
        if (!hasListedExt(path, *check->exts)) {
            // The files before it stay; the rest of the drop is ignored.
            plan.refusal = QString::fromLatin1(check->refusal);
            return plan;
        }
        plan.files.append(path);
    }
    plan.lastStep = true;
    return plan;
}

QStringList localDropPaths(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    return paths;
}

DropTarget commandLineTarget(const QStringList& paths) {
    // Empty paths start as not all pictures and then go to the batch list, since their count is
    // not one; one picture together with one other file also goes to the batch list.
    bool allPictures = !paths.isEmpty();
    for (const QString& path : paths)
        allPictures = allPictures && hasListedExt(path, imageExts);
    if (allPictures)
        return DropTarget::ImageList;
    return paths.size() == 1 ? DropTarget::TabSheet1 : DropTarget::ListView1;
}
