#include "options/filterpieces.h"

#include "common/numbers.h"

#include <cmath>
#include <stdexcept>

QString volumePiece(const VolumeSetting& volume) {
    if (!volume.enabled || volume.value == 100)
        return {};
    return ",volume=" + shortestDecimal(volume.value / 100.0);
}

QString tempoPiece(const TempoSetting& tempo) {
    if (!tempo.enabled || tempo.value == 100)
        return {};
    // atempo takes factors between 0.5 and 2: larger changes chain factors of
    // 2, smaller ones a factor of 0.5. The last factor is computed in floating
    // point in the order written (601 gives 1.005).
    const int t = tempo.value;
    if (t > 600)
        return ",atempo=2,atempo=2,atempo=2,atempo=" + shortestDecimal((t - 400) / 2.0 / 100);
    if (t > 400)
        return ",atempo=2,atempo=2,atempo=" + shortestDecimal((t - 200) / 2.0 / 100);
    if (t > 200)
        return ",atempo=2,atempo=" + shortestDecimal(t / 2.0 / 100);
    if (t >= 50)
        return ",atempo=" + shortestDecimal(t / 100.0);
    return ",atempo=0.5,atempo=" + shortestDecimal((t + 50) / 100.0);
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
