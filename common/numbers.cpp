#include "common/numbers.h"

#include <cmath>
#include <cstdio>

qint64 roundHalfEven(double v) {
    // nearbyint rounds in the current rounding mode, which is round-to-nearest-even
    // unless someone changed it; std::remainder-free and exact for halves.
    return static_cast<qint64>(std::nearbyint(v));
}

qint64 roundDiv(qint64 a, qint64 b) {
    return roundHalfEven(static_cast<double>(a) / static_cast<double>(b));
}

QString shortestDecimal(double v) {
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // %.15g gives at most 15 significant digits; it may use an exponent for
    // very large or small values, so print those in fixed notation instead.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    QString s = QString::fromLatin1(buf);
    if (s.contains('e') || s.contains('E')) {
        std::snprintf(buf, sizeof buf, "%.15f", v);
        s = QString::fromLatin1(buf);
        if (s.contains('.')) {
            while (s.endsWith('0'))
                s.chop(1);
            if (s.endsWith('.'))
                s.chop(1);
        }
    }
    // snprintf follows LC_NUMERIC; the option texts always need a point.
    s.replace(',', '.');
    if (s == "-0")
        s = "0";
    return s;
}
