#include "options/proportion.h"

#include "common/numbers.h"

namespace {

std::optional<CoupledValue> coupled(const QString& text, int numerator, int denominator) {
    const std::optional<int> typed = fieldNumber(text);
    // A source side of 0 has no proportion to keep (and would divide by 0).
    if (!typed || denominator == 0)
        return std::nullopt;
    // The product as a 64-bit integer, the division in floating point.
    const qint64 product = static_cast<qint64>(*typed) * numerator;
    const qint64 value = roundHalfEven(static_cast<double>(product) / denominator);
    if (value > maxFrameSide)
        return CoupledValue{maxFrameSide, true};
    return CoupledValue{static_cast<int>(value), false};
}

} // namespace

std::optional<int> fieldNumber(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<CoupledValue> coupledHeight(const QString& widthText, int sourceWidth, int sourceHeight) {
    return coupled(widthText, sourceHeight, sourceWidth);
}

std::optional<CoupledValue> coupledWidth(const QString& heightText, int sourceWidth, int sourceHeight) {
    return coupled(heightText, sourceWidth, sourceHeight);
}
