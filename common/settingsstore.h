#pragma once
// What the program remembers between runs lives in one INI file in the
// user's XDG config folder. Values are read back through the checked
// readers below: a value of the wrong type or out of range counts as absent,
// so a damaged or foreign file can never take the program somewhere it
// cannot go.

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

// $XDG_CONFIG_HOME/korvanta/korvanta.conf (through QStandardPaths, so tests
// in QStandardPaths' test mode get a folder of their own).
QString settingsFilePath();

// Opens the settings file at path. A file that cannot be read as settings is
// moved aside (path + ".damaged") and the program starts from the defaults;
// a file written by another program version or another program is ignored
// the same way. Never fails: at worst the settings are empty.
std::unique_ptr<QSettings> openSettings(const QString& path = settingsFilePath());

// Forgets everything remembered (the --reset-settings switch).
void resetSettings(QSettings& settings);

// The checked readers: fallback when the key is absent or its value is not
// of the kind asked for.
int readInt(const QSettings& s, const QString& key, int minimum, int maximum, int fallback);
bool readBool(const QSettings& s, const QString& key, bool fallback);
// Text of at most maxLength characters, without control characters.
QString readText(const QSettings& s, const QString& key, const QString& fallback, int maxLength = 1024);
// One of choices (compared exactly); fallback otherwise.
QString readChoice(const QSettings& s, const QString& key, const QStringList& choices,
                   const QString& fallback);
