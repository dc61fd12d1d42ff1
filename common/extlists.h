#pragma once
// The fixed lists of file extensions, their membership test and the
// save-dialog filter built from a list.

#include <QString>
#include <QStringList>

extern const QString videoInputExts;
extern const QString videoOutputExts;
extern const QString audioInputExts;
extern const QString audioOutputExts;
extern const QString imageExts;

// Items of a list in order, without their ";" ("*.JPG", "*.JPEG", ...).
QStringList splitExtList(const QString& list);
// The extension of fileName (from its last dot, dot included) upper-cased,
// searched as a substring of list; an empty extension is never found.
bool hasListedExt(const QString& fileName, const QString& list);

struct SaveFilter {
    QString filter;     // "*.AVI|*.avi|*.MPG|*.mpg|..."
    QString defaultExt; // "avi"
};
// The preferred extension first, then every other item of list.
SaveFilter saveFilterFromList(const QString& preferredExt, const QString& list);
