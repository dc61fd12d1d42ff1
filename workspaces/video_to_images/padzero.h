#pragma once
// Zero padding of image numbers: every file named base + "-" + tail + "." +
// ext in a folder gets its tail widened with leading zeros to the number of
// digits of the count of such files (clip.avi-7.jpg -> clip.avi-007.jpg when
// there are 100 to 999 of them).
//
// Call sequence of a page: names := padZeroCandidates(folder) (one listing,
// taken before anything is renamed); plan := planPadZero(names, base,
// formatItem); then for each entry i of plan (one per timer tick or in a
// loop) renameNoReplace(folder, entry.from, entry.to) when entry.to is not
// empty, and progress Round(100 x (i + 1) / plan.size()).

#include <QList>
#include <QString>
#include <QStringList>

// The names of the plain files in folder (folders left out), in name order.
QStringList padZeroCandidates(const QString& folder);

// Whether fileName has the form base + "-" + anything + "." + ext, compared
// without regard to case; base is literal (a '*', '?' or '[' in it is no
// wildcard).
bool matchesImageName(const QString& fileName, const QString& base, const QString& ext);

// The number of decimal digits of n (at least 1).
int padWidth(int n);

struct PadRename {
    QString from; // a matching file name
    QString to;   // its padded name; empty when its tail is wide enough
};

// One entry per matching name in names (in their order). formatItem is the
// image format item ("*.JPG"); the zeros go into the file's own name right
// after base + "-", so its letter case and extension are kept.
QList<PadRename> planPadZero(const QStringList& names, const QString& base, const QString& formatItem);

// Renames folder/from to folder/to unless a file or folder of that name
// exists (then nothing changes and the result is false).
bool renameNoReplace(const QString& folder, const QString& from, const QString& to, QString* error = nullptr);

// Lists, plans and renames; returns the number of files renamed.
int padZeroFolder(const QString& folder, const QString& base, const QString& formatItem);
