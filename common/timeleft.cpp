/*
 * Turns a job's elapsed time and percent done into the progress dialog's figures. secondsLeft
 * projects the remaining time from the average rate so far. timeLeftText and elapsedText format
 * seconds and milliseconds as words or as a clock, and speedText formats ffmpeg's speed factor.
 * The functions share no state.
 */
#include "common/timeleft.h"

#include <cmath>

namespace {

constexpr qint64 MinSampleMs = 1000; // any estimate needs this much time
constexpr qint64 EarlyMs = 5000;     // before this, only a larger share counts
constexpr double EarlyPercent = 3.0; // the share that counts early
constexpr double MinPercent = 1.0;   // a smaller share is mostly rounding

} // namespace

std::optional<qint64> secondsLeft(qint64 elapsedMs, double percent) {
    if (elapsedMs < MinSampleMs || percent < MinPercent || percent >= 100.0)
        return std::nullopt;
    if (elapsedMs < EarlyMs && percent < EarlyPercent)
        return std::nullopt;
    // The time spent is scaled by the share left over the share done: 30 000 ms at 25 % gives 30
    // 000 × 75 / 25 = 90 000 ms, which is ceiled to 90 s.
    const double leftMs = static_cast<double>(elapsedMs) * (100.0 - percent) / percent;
    return static_cast<qint64>(std::ceil(leftMs / 1000.0));
}

QString timeLeftText(qint64 seconds) {
    if (seconds < 60)
        return QStringLiteral("%1 s left").arg(std::max<qint64>(seconds, 0));
    // Adding 30 before dividing rounds to the nearest minute: 89 s gives 119 / 60 = 1 min and 90 s
    // gives 2 min. 3599 s gives 60 min, so it falls through to "about 1 h 0 min left".
    const qint64 minutes = (seconds + 30) / 60;
    if (minutes < 60)
        return QStringLiteral("about %1 min left").arg(minutes);
    return QStringLiteral("about %1 h %2 min left").arg(minutes / 60).arg(minutes % 60);
}

QString elapsedText(qint64 elapsedMs) {
    const qint64 total = std::max<qint64>(elapsedMs, 0) / 1000;
    const qint64 h = total / 3600;
    const qint64 m = total / 60 % 60;
    const qint64 s = total % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(h)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

QString speedText(double timesRealTime) {
    // The negated comparison also rejects NaN, which compares false with zero.
    if (!(timesRealTime > 0))
        return {};
    // The thresholds sit where rounding would reach the next tier: 9.94 prints "9.9x real time",
    // while 9.96 takes no decimals and prints "10x real time" rather than "10.0".
    const int decimals = timesRealTime < 0.095 ? 2 : timesRealTime < 9.95 ? 1 : 0;
    return QString::number(timesRealTime, 'f', decimals) + QStringLiteral("x real time");
}
