/*
 * Zero-pads the numbered image names in one output folder. The folder is listed once and sorted by
 * name, and the listing is filtered by base and extension into a plan. The pad width comes from
 * the number of matching files, not from the largest number present. Each planned entry is then
 * renamed in a way that refuses to overwrite a name that already exists. padZeroFolder runs all
 * three steps in order and counts only the renames that succeed.
 */
#include "workspaces/video_to_images/padzero.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QStringList padZeroCandidates(const QString& folder) {
    QDir dir(folder);
    // An empty path or a missing folder yields an empty list, so the plan is empty and nothing is
    // renamed.
    if (folder.isEmpty() || !dir.exists())
        return {};
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool matchesImageName(const QString& fileName, const QString& base, const QString& ext) {
    const QString prefix = base + '-';
    const QString suffix = '.' + ext;
    // The length check keeps the prefix and the suffix from sharing characters, so the tail
    // between them can be empty but never overlaps them.
    return fileName.size() >= prefix.size() + suffix.size() &&
           fileName.startsWith(prefix, Qt::CaseInsensitive) && fileName.endsWith(suffix, Qt::CaseInsensitive);
}

int padWidth(int n) {
    // Negative counts are clamped to 0, so the width is at least 1; for example, 100 gives "100"
    // and a width of 3.
    return int(QString::number(qMax(0, n)).size());
}

QList<PadRename> planPadZero(const QStringList& names, const QString& base, const QString& formatItem) {
    // Dropping the first two characters of "*.JPG" leaves "JPG", which is lowercased to "jpg";
    // matching ignores case anyway.
    const QString ext = formatItem.mid(2).toLower();
    QList<PadRename> plan;
    for (const QString& name : names)
        if (matchesImageName(name, base, ext))
            plan.append({name, QString()});
    // The width comes from how many files match; for example, 100 to 999 matches give a width of
    // 3.
    const int width = padWidth(int(plan.size()));
    const qsizetype start = base.size() + 1;
    for (PadRename& r : plan) {
        // The tail runs from after base + "-" to the last dot.
        const qsizetype dot = r.from.lastIndexOf('.');
        // This counts every character of the tail, not only its digits; for example, in
        // "clip.avi-7.jpg" the dot is at 10 and start is 9, so the tail has 1 character.
        const qsizetype digits = dot - start;
        const qsizetype zeros = width - digits;
        // Tails that are already as wide as the width or wider keep an empty target, so the caller
        // skips them.
        if (zeros > 0)
            r.to = r.from.left(start) + QString(zeros, '0') + r.from.mid(start);
    }
    return plan;
}

bool renameNoReplace(const QString& folder, const QString& from, const QString& to, QString* error) {
    const QByteArray a = QFile::encodeName(withTrailingSlash(folder) + from);
    const QByteArray b = QFile::encodeName(withTrailingSlash(folder) + to);
    // RENAME_NOREPLACE makes the rename fail with an error when the target name already exists, so
    // an existing file is never overwritten.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int code = errno;
    if (code == EINVAL || code == ENOSYS) {
        // The file system cannot rename without replacing: a hard link fails
        // on an existing name, and the old name goes once the new one exists.
        if (::link(a.constData(), b.constData()) == 0) {
            // If the old name cannot be removed, the new link is removed too, which leaves the
            // file only under its old name; code is saved first so the reported error is the
            // unlink failure.
            if (::unlink(a.constData()) == 0)
                return true;
            code = errno;
            ::unlink(b.constData());
        } else {
            code = errno;
        }
    }
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(code));
    return false;
}

int padZeroFolder(const QString& folder, const QString& base, const QString& formatItem) {
    int renamed = 0;
    for (const PadRename& r : planPadZero(padZeroCandidates(folder), base, formatItem))
        if (!r.to.isEmpty() && renameNoReplace(folder, r.from, r.to))
            ++renamed;
    return renamed;
}
