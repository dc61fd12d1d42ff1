#pragma once
// Natural ("logical") order of file names: letters compared without regard
// to case, each run of digits by its numeric value (img2 before img10).
// Characters other than letters and digits sort as the collator says.

#include <QLocale>
#include <QStringList>

// Sorts names in natural order. Names the collator finds equal (b10 and B10)
// keep a fixed order by their exact text, whatever order they came in.
//
// The collator is built with an explicit locale: under the C locale (LANG=C,
// the default on build machines) Qt's collator ignores numeric mode and puts
// img10 before img2. The system locale is used unless it is C, then English.
//
// Sorting compares precomputed sort keys, not compare() calls.
void sortNaturally(QStringList& names);
// The same with the collation rules of locale (C: English).
void sortNaturally(QStringList& names, const QLocale& locale);
