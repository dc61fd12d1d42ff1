#pragma once
// The save dialog of a cut: which format it offers first, from the source's
// extension, the output kind and where the range begins.

#include "common/extlists.h"
#include "options/outputeffects.h"

#include <QString>

using CutOutputKind = OutputKind;

// The preferred output extension (without dot, as the dialog shows it) for a
// video output cut from sourcePath; beginAtStart tells whether the begin
// slider stands at its minimum.
QString cutPreferredVideoExt(const QString& sourcePath, bool beginAtStart);

// Filter pairs and default extension of the save dialog. The first entry is
// the preferred format; every other format of the kind's list follows.
SaveFilter cutSaveFilter(const QString& sourcePath, CutOutputKind kind, bool beginAtStart);
