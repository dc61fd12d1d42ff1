#include "options/filterpieces.h"

#include "common/numbers.h"

#include <cmath>
#include <stdexcept>

QString volumePiece(const VolumeSetting& volume) {
    if (!volume.enabled || volume.value == 100)
        return {};
    return ",volume=" + shortestDecimal(volume.value / 100.0);
}

namespace {

// units / 10^decimals as a decimal text in its shortest form ("1.5025", "2").
QString decimalText(qint64 units, int decimals) {
    QString digits = QString::number(units).rightJustified(decimals + 1, QLatin1Char('0'));
    if (decimals > 0)
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    while (decimals > 0 && digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
        --decimals;
    }
    if (digits.endsWith(QLatin1Char('.')))
        digits.chop(1);
    return digits;
}

} // namespace

QString tempoPiece(const TempoSetting& tempo) {
    if (!tempo.enabled || tempo.value == 100 || tempo.value <= 0)
        return {};
    // atempo takes factors between 0.5 and 2; the chain's product is exactly
    // the tempo / 100 that every computed length assumes. Factors of 2 (or
    // 0.5) are taken while the rest is beyond the range; the rest, t / 100
    // divided by 2^k (or multiplied), is written exactly from integers:
    // t / (100 x 2^k) = t x 5^k / 10^(k+2).
    const qint64 t = tempo.value;
    QString piece;
    int halvings = 0;
    qint64 fives = 1;
    while (t > 200 * (qint64(1) << halvings)) {
        piece += QStringLiteral(",atempo=2");
        ++halvings;
        fives *= 5;
    }
    if (halvings > 0)
        return piece + QStringLiteral(",atempo=") + decimalText(t * fives, halvings + 2);
    qint64 rest = t;
    while (rest * 2 < 100) {
        piece += QStringLiteral(",atempo=0.5");
        rest *= 2;
    }
    return piece + QStringLiteral(",atempo=") + decimalText(rest, 2);
}

QString transformPiece(const TransformFlags& flags) {
    QString piece;
    if (flags.hflip)
        piece += ",hflip";
    if (flags.vflip)
        piece += ",vflip";
    if (flags.transpose1)
        piece += ",transpose=1";
    if (flags.transpose2)
        piece += ",transpose=2";
    return piece;
}

QString speedPiece(const MotionSetting& motion) {
    if (!motion.enabled || motion.value == 100)
        return {};
    if (motion.value == 0) // the field never holds 0; a job reports this through its catch-all
        throw std::domain_error("Floating point division by zero");
    // Two decimals, cut toward zero: 150 % gives 0.66, 300 % gives 0.33.
    const double factor = std::trunc(100.0 / motion.value * 100) / 100;
    return ",setpts=" + shortestDecimal(factor) + "*PTS";
}
