/*
 * Opens the INI settings file, stamps it with a format key and reads values back through checks.
 * openSettings moves aside a file that fails isOurs and starts a new one at the same path. Each
 * opened or reset store gets the key written again, so the next open accepts it. The readers
 * return the fallback when a value is missing, of another kind or out of range.
 */
#include "common/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Written into every file this program saves; a file without it, or with
// another value, is not ours to read.
const char kFormatKey[] = "korvanta/format";
const int kFormat = 1;

// A file without keys is accepted, so the first run does not move an empty or absent file aside.
bool isOurs(const QSettings& s) {
    if (s.status() != QSettings::NoError)
        return false;
    const QStringList keys = s.allKeys();
    if (keys.isEmpty())
        return true; // a new file
    return s.value(QString::fromLatin1(kFormatKey)).toString() == QString::number(kFormat);
}

} // namespace

QString settingsFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/korvanta/korvanta.conf");
}

std::unique_ptr<QSettings> openSettings(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (!isOurs(*settings)) {
        settings.reset();
        const QString aside = path + QStringLiteral(".damaged");
        // An older ".damaged" copy is removed first because QFile::rename does not overwrite. If
        // the rename still fails, the file is deleted so the new store starts empty.
        QFile::remove(aside);
        if (!QFile::rename(path, aside))
            QFile::remove(path);
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    settings->setValue(QString::fromLatin1(kFormatKey), kFormat);
    return settings;
}

void resetSettings(QSettings& settings) {
    settings.clear();
    settings.setValue(QString::fromLatin1(kFormatKey), kFormat);
}

int readInt(const QSettings& s, const QString& key, int minimum, int maximum, int fallback) {
    bool ok = false;
    // Going through text parses both a stored "12" and 12. "12abc" or a value outside
    // minimum..maximum gives the fallback.
    const int v = s.value(key).toString().toInt(&ok);
    return ok && v >= minimum && v <= maximum ? v : fallback;
}

bool readBool(const QSettings& s, const QString& key, bool fallback) {
    const QString v = s.value(key).toString();
    if (v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("false"))
        return false;
    return fallback;
}

QString readText(const QSettings& s, const QString& key, const QString& fallback, int maxLength) {
    const QVariant v = s.value(key);
    // A list value would turn into an empty or joined string, so it counts as absent.
    if (!v.isValid() || v.typeId() == QMetaType::QStringList)
        return fallback;
    const QString text = v.toString();
    if (text.size() > maxLength)
        return fallback;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return fallback;
    return text;
}

QString readChoice(const QSettings& s, const QString& key, const QStringList& choices,
                   const QString& fallback) {
    const QString v = readText(s, key, QString());
    return choices.contains(v) ? v : fallback;
}
