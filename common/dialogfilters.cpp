/*
 * Turns the program's "|"-separated filter texts into Qt name filters, reads back the extension
 * that a chosen Qt filter stands for, and uses that extension to complete a typed save name.
 */
#include "common/dialogfilters.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Empty strings and duplicates are skipped, so a pattern that is already lower case appears once.
void appendOnce(QStringList& list, const QString& item) {
    if (!item.isEmpty() && !list.contains(item))
        list.append(item);
}

// pattern in its own, upper and lower case, each once.
void appendBothCases(QStringList& patterns, const QString& pattern) {
    const QString trimmed = pattern.trimmed();
    appendOnce(patterns, trimmed);
    appendOnce(patterns, trimmed.toUpper());
    appendOnce(patterns, trimmed.toLower());
}

} // namespace

QStringList qtNameFilters(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split('|');
    // Parts come in pairs of description and patterns; a last part without a partner, such as the
    // empty one after a trailing |, is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts))
            appendBothCases(patterns, p);
        if (patterns.isEmpty())
            continue;
        out.append(parts[i].trimmed() + " (" + patterns.join(' ') + ")");
    }
    return out;
}

QString filterExtension(const QString& qtFilter) {
    const int open = qtFilter.lastIndexOf('(');
    const int close = qtFilter.lastIndexOf(')');
    // The last parentheses are used, so a description with parentheses of its own is not taken for
    // the pattern list.
    if (open < 0 || close < open)
        return {};
    const QString first =
        qtFilter.mid(open + 1, close - open - 1).section(' ', 0, 0, QString::SectionSkipEmpty);
    static const QRegularExpression plain(QStringLiteral("^\\*\\.([A-Za-z0-9_]+)$"));
    const QRegularExpressionMatch m = plain.match(first);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

QString completeSaveName(const QString& name, const QString& selectedFilterExt, const QString& defaultExt) {
    if (name.isEmpty())
        return name;
    const QString fileName = QFileInfo(name).fileName();
    // "clip." has no extension either; its dot is reused.
    const int dot = fileName.lastIndexOf('.');
    // Only the file name is searched for a dot, so a dotted folder in the path does not count as
    // an extension; with ext avi, "clip." becomes "clip.avi".
    if (dot >= 0 && dot + 1 < fileName.size())
        return name;
    const QString ext = !selectedFilterExt.isEmpty() ? selectedFilterExt : defaultExt;
    if (ext.isEmpty())
        return name;
    return name.endsWith('.') ? name + ext : name + '.' + ext;
}
