#pragma once
// Path rules shared by the helpers: folders with one trailing "/", where a
// path really leads, and whether two names reach the same file.

#include <QString>

// The extension of the file's own name, from its last dot, dot included, as
// written (".MP4"); "" when the name has no dot.
QString fileExtension(const QString& fileName);

// folder with one trailing "/" ("" stays "").
QString withTrailingSlash(const QString& folder);

// The canonical form of path (links, ".", ".." and doubled slashes
// resolved). For a path that does not exist: the canonical path of its
// deepest existing ancestor followed by the rest of path.
QString resolvedPath(const QString& path);

// True when the two names reach the same file: equal texts; the same device
// and inode when both exist (so links, "..", "./" and doubled slashes are
// seen through); the same resolved path when neither exists.
bool sameFile(const QString& a, const QString& b);
