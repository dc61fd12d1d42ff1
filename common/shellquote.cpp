/*
 * Quotes words for a POSIX shell. A word of only the listed characters stays as it is, and any
 * other word goes in single quotes. An empty word fails the pattern and becomes ''.
 */
#include "common/shellquote.h"

#include <QRegularExpression>

QString shellQuote(const QString& word) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    quoted.replace('\'', QStringLiteral("'\\''"));
    return '\'' + quoted + '\'';
}

QString shellCommandLine(const QString& program, const QStringList& args) {
    QStringList words{shellQuote(program)};
    for (const QString& a : args)
        words.append(shellQuote(a));
    return words.join(' ');
}
