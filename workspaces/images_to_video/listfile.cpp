#include "workspaces/images_to_video/listfile.h"

#include "common/extlists.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Writes all of bytes to fd; false with the system's error text. Qt's own
// write path (6.4) takes a write that stops part way (a full disk, the file
// size limit) for a success, so the bytes go through write(2) here.
bool writeAll(int fd, const QByteArray& bytes, QString& error) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EIO));
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

QByteArray listFileBytes(const QStringList& rows) {
    QByteArray out;
    for (const QString& row : rows)
        out += row.toUtf8() + "\r\n";
    return out;
}

QStringList listFileRows(const QByteArray& bytes, const QString& exts) {
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    const qsizetype eof = text.indexOf('\x1A');
    if (eof >= 0)
        text.truncate(eof);
    QStringList rows;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        // A CR before the LF ends the line with it; a CR anywhere else is
        // dropped from the line, so every CR goes.
        QByteArray line = text.mid(start, end - start);
        line.replace('\r', QByteArray());
        const QString row = QString::fromUtf8(line);
        if (hasListedExt(row, exts))
            rows.append(row);
        start = end + 1;
    }
    return rows;
}

bool fitsListFile(const QString& path) {
    return !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r'));
}

bool saveListFile(const QString& path, const QStringList& rows, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    if (!writeAll(file.handle(), listFileBytes(rows), error)) {
        file.cancelWriting(); // the temporary file goes, path stays as it was
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool readListFile(const QString& path, QByteArray& bytes, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        bytes.clear();
        return false;
    }
    return true;
}
