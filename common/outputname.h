#pragma once
// The checks made on an output name chosen in a save dialog.

#include <QString>
#include <QStringList>

// The message shown when the output would be one of the sources.
inline constexpr const char* sameAsSourceText = "The target file name is as same as source file";

// Asks whether the existing file fileName may be replaced (Yes/No, question
// icon); true for Yes.
bool confirmReplace(const QString& fileName);

// True when the job may write output:
// 1. output reaches one of sources (the same text, or the same file through a
//    link, "..", "./" or a doubled slash): sameText with caption "Error" and
//    the error icon, false;
// 2. something exists under the name output: confirmReplace, false on No;
// 3. true otherwise.
// An empty output is never written: false, without a message.
bool checkOutputName(const QString& output, const QStringList& sources,
                     const QString& sameText = QString::fromLatin1(sameAsSourceText));
