#include "options/outputchoices.h"

#include "options/proportion.h"

#include <algorithm>

int frameSideValue(const QString& text) {
    constexpr qint64 minimum = 2;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok)
        return int(std::clamp<qint64>(v, minimum, maxFrameSide));
    // Digits too many for a 64-bit number still mean "very large".
    const bool digits =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    return digits ? maxFrameSide : int(minimum);
}
