#pragma once
// The output choices in the remembered settings, each key starting with
// prefix ("output/"). Reading checks every value: what is missing or not
// valid keeps the value of fallback.

#include "options/outputchoices.h"

class QSettings;

#include <QString>

void writeOutputChoices(QSettings& s, const QString& prefix, const OutputChoices& c);
OutputChoices readOutputChoices(const QSettings& s, const QString& prefix, const OutputChoices& fallback);
