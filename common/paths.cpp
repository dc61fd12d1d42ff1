/*
 * Works out where paths really lead, so names can be compared. resolvedPath canonicalizes through
 * QFileInfo and falls back to the deepest existing ancestor. sameFile compares device and inode
 * through stat, and uses resolvedPath only when neither name exists.
 */
#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

QString fileExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    const qsizetype slash = fileName.lastIndexOf('/');
    // A dot before the last slash belongs to a folder: "a.b/c" gives "".
    if (dot < 0 || dot < slash)
        return {};
    return fileName.mid(dot);
}

QString withTrailingSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith('/'))
        return folder;
    return folder + '/';
}

QString resolvedPath(const QString& path) {
    if (path.isEmpty())
        return {};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    QString head = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList tail;
    // The loop strips names off the end until an ancestor exists. For "/w/new/x.mp4" where only /w
    // exists and it is a link to /home/w, tail becomes "new", "x.mp4" and the result is
    // "/home/w/new/x.mp4".
    for (;;) {
        const QString ancestor = QFileInfo(head).canonicalFilePath();
        if (!ancestor.isEmpty())
            return QDir::cleanPath(ancestor + '/' + tail.join('/'));
        const int slash = head.lastIndexOf('/');
        if (slash <= 0) {
            // Nothing but the root exists: the path as it stands, in full.
            tail.prepend(head);
            return QDir::cleanPath(tail.join('/'));
        }
        tail.prepend(head.mid(slash + 1));
        head = head.left(slash);
    }
}

bool sameFile(const QString& a, const QString& b) {
    if (a == b)
        return true;
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa {};
    struct stat sb {};
    const bool aExists = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
    const bool bExists = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
    if (aExists && bExists)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (aExists != bExists)
        return false;
    return resolvedPath(a) == resolvedPath(b);
}
