/*
 * Sorts names by collator sort keys built once per name in numeric, case-insensitive mode, with
 * ties broken by exact text.
 */
#include "workspaces/images_to_video/naturalorder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <vector>

void sortNaturally(QStringList& names) {
    sortNaturally(names, QLocale::system());
}

void sortNaturally(QStringList& names, const QLocale& locale) {
    // The C locale is replaced by English (United States), under which numeric mode takes effect.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                       : locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);

    struct Keyed {
        QCollatorSortKey key;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : std::as_const(names))
        keyed.push_back({collator.sortKey(name), name});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int c = a.key.compare(b.key);
        // b10 and B10 have equal keys; QString's < then puts B10 first, whatever the input order.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    // keyed has one entry per name in sorted order, so the names are moved back in place.
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[static_cast<size_t>(i)].name);
}
