#include "common/numbers.h"

#include <charconv>
#include <cmath>

qint64 roundHalfEven(double v) {
    // nearbyint rounds in the current rounding mode, which is round-to-nearest-even
    // unless someone changed it; exact for halves.
    return static_cast<qint64>(std::nearbyint(v));
}

qint64 roundDiv(qint64 a, qint64 b) {
    return roundHalfEven(static_cast<double>(a) / static_cast<double>(b));
}

QString shortestDecimal(double v) {
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // std::to_chars writes as printf does in the C locale, whatever the
    // process locale, so the separator is always a point. Precision 15 in
    // general form gives at most 15 significant digits without trailing zeros.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    const int e = s.indexOf('e');
    if (e >= 0) {
        // Very large or small values come with an exponent ("1.5e-07"); move
        // the point instead, keeping the same significant digits.
        const bool negative = s.startsWith('-');
        QString digits = s.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
        const int exponent = s.mid(e + 1).toInt();
        digits.remove('.');
        const int point = 1 + exponent; // digits before the point
        if (point >= digits.size())
            s = digits + QString(point - digits.size(), '0');
        else if (point <= 0)
            s = "0." + QString(-point, '0') + digits;
        else
            s = digits.left(point) + '.' + digits.mid(point);
        if (negative)
            s.prepend('-');
    }
    if (s == "-0")
        s = "0";
    return s;
}
