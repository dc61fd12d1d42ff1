/*
 * Turns slider positions into times, frame numbers, range-bar geometry and label texts. Every
 * function that divides by a maximum returns a fixed value when that maximum is 0 or below, which
 * avoids a division by zero.
 */
#include "media/rangemath.h"

#include "common/numbers.h"
#include "common/timetext.h"

namespace range {

// For example, value 50 of max 200 over a duration of 10,000,000 µs gives 2,500,000 µs.
qint64 positionTime(int value, int max, qint64 duration) {
    if (max <= 0)
        return 0;
    return roundHalfEven(static_cast<double>(value) / max * static_cast<double>(duration));
}

qint64 positionFrame(int value, int max, int frames) {
    if (max <= 0)
        return 0;
    return roundHalfEven(static_cast<double>(value) / max * frames);
}

// The product is taken in qint64 so that it cannot overflow int; begin 20, end 70, backWidth 300
// and max 100 give 150.
int frontWidth(int begin, int end, int backWidth, int max) {
    if (max <= 0)
        return 0;
    return static_cast<int>(roundDiv(static_cast<qint64>(end - begin) * backWidth, max));
}

int frontLeft(int begin, int backWidth, int max, int backLeft) {
    if (max <= 0)
        return backLeft;
    return static_cast<int>(roundDiv(static_cast<qint64>(begin) * backWidth, max)) + backLeft;
}

QString beginTimeText(qint64 t) {
    return QStringLiteral("Start ") + formatTimeUs(t);
}

QString endTimeText(qint64 t) {
    return QStringLiteral("End ") + formatTimeUs(t);
}

QString lengthTimeText(qint64 t) {
    return QStringLiteral("<< ") + formatTimeUs(t);
}

QString frameText(qint64 frame) {
    return QStringLiteral("Frame ") + QString::number(frame);
}

QString lengthFrameText(qint64 n) {
    return QStringLiteral("Frame ") + QString::number(n) + QStringLiteral(" >>");
}

namespace {

// Both the begin and end texts divide the length by beginMax, so the two ends always show the same
// length.
void fillLength(EndTexts& t, const Position& p, qint64 duration, int frames) {
    const int length = p.end - p.begin;
    t.lengthTime = lengthTimeText(positionTime(length, p.beginMax, duration));
    t.lengthFrames = lengthFrameText(positionFrame(length, p.beginMax, frames));
}

} // namespace

EndTexts beginTexts(const Position& p, qint64 duration, int frames) {
    EndTexts t;
    t.time = beginTimeText(positionTime(p.begin, p.beginMax, duration));
    t.frame = frameText(positionFrame(p.begin, p.beginMax, frames));
    fillLength(t, p, duration, frames);
    return t;
}

EndTexts endTexts(const Position& p, qint64 duration, int frames) {
    EndTexts t;
    t.time = endTimeText(positionTime(p.end, p.endMax, duration));
    t.frame = frameText(positionFrame(p.end, p.endMax, frames));
    fillLength(t, p, duration, frames);
    return t;
}

// "Frame 12" with frames 12 gives nothing when stepping up and 11 when stepping down; "Frame 0"
// gives nothing when stepping down.
std::optional<int> stepTarget(const QString& frameLabel, bool up, int frames) {
    static const QString prefix = QStringLiteral("Frame ");
    if (!frameLabel.startsWith(prefix))
        return std::nullopt;
    bool ok = false;
    const int n = frameLabel.mid(prefix.size()).toInt(&ok);
    if (!ok)
        return std::nullopt;
    if (up)
        return n < frames ? std::optional<int>(n + 1) : std::nullopt;
    return n > 0 ? std::optional<int>(n - 1) : std::nullopt;
}

} // namespace range
