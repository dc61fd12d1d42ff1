#pragma once
// Where files dropped on the main window, or named on the command line, go:
// the nine drop targets, and what one drop on a target does with its files.
// Pure over the paths, so the routing is tested without a drag.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The controls that take dropped files, named after them.
enum class DropTarget {
    TabSheet1,       // Cut page: loadCutVideo per file
    ListView1,       // batch conversion list: addFile per file
    ImageList,       // slideshow image list: pictures appended
    ImageEnView1,    // slideshow preview: appended to ImageList
    TabSheet6,       // video to images page: loadExtractVideo per file
    imagelist_i2vbb, // pairs page image list
    audiolist_i2vbb, // pairs page audio list
    videolist,       // batch video to images list
    TabSheet3,       // merge page: loadMergeVideo per file
};

// The target's control name ("TabSheet1", "ImageList", ...).
QString dropTargetName(DropTarget target);

// What one drop does, in this order: every file of files goes to the
// target's loader or list, then refusal is shown when it is not empty,
// then the last step (select the last row, focus the list) is made when
// lastStep is set.
struct DropPlan {
    QStringList files;
    QString refusal;
    bool lastStep = false;
};

// The plan for dropping paths, in the order given, on target:
// - pages and the batch list: every file, the loader checks it;
// - ImageList and ImageEnView1: only names ending in one of the picture
//   extensions (case-sensitive), others skipped silently, then the last step;
// - the three other lists: files up to the first one without a listed
//   extension; that one is refused with the list's message and the last step
//   is left out, else the last step follows.
// No paths: nothing at all.
DropPlan routeDrop(DropTarget target, const QStringList& paths);

// The slideshow list's own test: the name ends in exactly one of ".bmp",
// ".jpg", ".gif", ".tif", ".tiff", ".cpt", ".pcx", ".wmf", ".emf", ".tga",
// ".png", ".ras", ".j2k".
bool isSlideshowPicture(const QString& path);

// The local files among urls, whole and in order. Other URLs (a browser's
// http: link) are left out: a loader must never be handed a network address.
QStringList localDropPaths(const QList<QUrl>& urls);

// Where files named on the command line go, as if dropped there: only
// pictures (any of the image extensions) to ImageList; one other file to the Cut page (its loader says
// when it is not a video); several to the batch list.
DropTarget commandLineTarget(const QStringList& paths);
