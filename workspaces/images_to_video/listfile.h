#pragma once
// The list file of the image and audio lists: plain text, one path per line,
// no header, no quoting.
//
// Written as UTF-8 with CR LF after every row (an empty list gives an empty
// file). Read line by line: a line ends at LF or CR LF, any other CR is
// dropped, byte 26 (control-Z) ends the file, a leading UTF-8 byte-order
// mark is ignored; lines are taken untrimmed and kept only when their
// extension is one of the list's (others and empty lines are skipped).

#include <QByteArray>
#include <QString>
#include <QStringList>

// The bytes of a list file holding rows.
QByteArray listFileBytes(const QStringList& rows);
// The rows a list file's bytes give to a list accepting exts ("*.JPG;...").
QStringList listFileRows(const QByteArray& bytes, const QString& exts);

// False for a path a list file cannot hold: one with a line feed or a
// carriage return, which would come back as other rows.
bool fitsListFile(const QString& path);

// Writes rows to path through a temporary file that replaces path only once
// it is complete, so a failed save (a full disk) leaves the old file whole.
// False with the system's error text.
bool saveListFile(const QString& path, const QStringList& rows, QString& error);
// The whole contents of the list file at path; false with the system's error
// text when it cannot be opened or read (nothing is returned then).
bool readListFile(const QString& path, QByteArray& bytes, QString& error);
