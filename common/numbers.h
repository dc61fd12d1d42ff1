#pragma once
// Number rules shared by every option text and every piece of arithmetic.

#include <QString>
#include <QtGlobal>

// Round to the nearest integer, halves to the even neighbour (1.5 -> 2, 0.5 -> 0, 2.5 -> 2).
qint64 roundHalfEven(double v);
// Integer division a / b taken in floating point, rounded half to even.
qint64 roundDiv(qint64 a, qint64 b);
// Shortest decimal text of v with at most 15 significant digits, a point as
// decimal separator whatever the locale, no exponent, no trailing zeros
// (25 -> "25", 29.97 -> "29.97", 1.005 -> "1.005").
QString shortestDecimal(double v);
