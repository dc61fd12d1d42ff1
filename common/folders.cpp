#include "common/folders.h"

#include "common/paths.h"
#include "common/uiservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// True when candidate (canonical) lies strictly below folder (canonical).
bool isStrictlyInside(const QString& candidate, const QString& folder) {
    if (folder.isEmpty() || candidate.isEmpty())
        return false;
    const QString prefix = withTrailingSlash(folder);
    return candidate.startsWith(prefix) && candidate.size() > prefix.size();
}

// Empties the open directory dirFd. Works on file descriptors and names
// relative to them, so a name swapped for a link while we walk cannot lead
// the walk out of the tree.
void emptyDirectory(int dirFd, dev_t device, FolderProgress* progress) {
    std::vector<std::string> names;
    const int listFd = ::dup(dirFd);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    // Collect the names first: deleting while reading the directory may make
    // readdir skip or repeat entries.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);

    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == device) {
            if (S_ISDIR(st.st_mode)) {
                const int sub =
                    ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub >= 0) {
                    struct stat opened {};
                    // Enter only the folder we looked at: the same inode on
                    // the same file system.
                    if (::fstat(sub, &opened) == 0 && opened.st_dev == device && opened.st_ino == st.st_ino)
                        emptyDirectory(sub, device, progress);
                    ::close(sub);
                }
            } else {
                // Files, links, pipes and sockets go as entries; unlinkat never
                // follows a link and refuses a folder swapped in meanwhile.
                ::unlinkat(dirFd, name.c_str(), 0);
            }
        }
        if (progress)
            progress->step();
    }
}

} // namespace

QString workingFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    return withTrailingSlash(QDir::cleanPath(folder));
}

QString tmpFolder() {
    const QString work = workingFolder();
    return work.isEmpty() ? QString() : work + "tmp/";
}

bool browseForFolder(const QString& caption, const QString& root, QString& folder) {
    if (!QFileInfo(folder).isDir())
        folder.clear();
    QString chosen = folder;
    if (!ui().pickFolder(caption, root, chosen) || chosen.isEmpty())
        return false;
    while (chosen.size() > 1 && chosen.endsWith('/'))
        chosen.chop(1);
    folder = chosen;
    return true;
}

bool emptyFolder(const QString& path, FolderProgress* progress) {
    if (path.isEmpty())
        return false;
    const QString work = workingFolder();
    if (work.isEmpty())
        return false;
    const QString workCanonical = QFileInfo(work).canonicalFilePath();
    const QString target = resolvedPath(path);
    if (!isStrictlyInside(target, workCanonical))
        return false;

    if (progress)
        progress->begin(QString::fromLatin1(emptyFolderLabel));
    // The canonical path holds no links; O_NOFOLLOW guards its last part
    // against a link put there since.
    const int fd =
        ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0)
            emptyDirectory(fd, st.st_dev, progress);
        ::close(fd);
    }
    if (progress)
        progress->end();
    return true;
}
