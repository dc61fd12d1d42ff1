#pragma once
// Command lines as a POSIX shell reads them back.

#include <QString>
#include <QStringList>

// word unchanged when it holds only characters no shell treats specially,
// otherwise in single quotes (a quote inside becomes '\'').
QString shellQuote(const QString& word);
// program and args, each quoted, separated by blanks.
QString shellCommandLine(const QString& program, const QStringList& args);
