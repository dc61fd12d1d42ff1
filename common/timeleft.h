#pragma once
// The figures of the progress dialog: the time a job has been running and
// the time it may still take, from the rate it has kept so far.

#include <QString>
#include <QtGlobal>

#include <optional>

// Seconds still to go at the average rate so far (percent done in
// elapsedMs), rounded up. No estimate (nullopt) before there is a fair
// sample: less than 1 s of running, less than 1 % done, or less than 3 %
// done within the first 5 s; none at 100 % either, where nothing is left.
std::optional<qint64> secondsLeft(qint64 elapsedMs, double percent);

// "12 s left" under a minute, "about 2 min left" under an hour (rounded to
// whole minutes), "about 1 h 5 min left" beyond.
QString timeLeftText(qint64 seconds);

// ffmpeg's speed as said beside the times: "2.5x real time" (two decimals
// under 0.1, one under 10, none from 10); "" when it is unknown (0 or less).
QString speedText(double timesRealTime);

// "0:05", "12:34", "1:02:03" (hours only when there are any).
QString elapsedText(qint64 elapsedMs);
