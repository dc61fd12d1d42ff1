#pragma once
// Arithmetic and label texts of a range selection: two sliders in frames, a
// begin B and an end E, mapped onto the duration D and frame count F of the
// loaded video. Quotients are floating point, rounded half to even.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace range {

// Round(value / max x duration): the time of a slider position in microseconds.
qint64 positionTime(int value, int max, qint64 duration);
// Round(value / max x frames): the frame number of a slider position.
qint64 positionFrame(int value, int max, int frames);

// Width of the highlighted part of the range bar: Round((E - B) x backWidth / max),
// the product taken as an integer.
int frontWidth(int begin, int end, int backWidth, int max);
// Its left edge: Round(B x backWidth / max) + backLeft.
int frontLeft(int begin, int backWidth, int max, int backLeft);

// Label texts.
QString beginTimeText(qint64 t);   // "Start hh:mm:ss.mmm"
QString endTimeText(qint64 t);     // "End hh:mm:ss.mmm"
QString lengthTimeText(qint64 t);  // "<< hh:mm:ss.mmm"
QString frameText(qint64 frame);   // "Frame N"
QString lengthFrameText(qint64 n); // "Frame N >>"

// The texts a change of one end writes: that end's time and frame and the
// length of the range (which always divides by the begin slider's maximum).
struct EndTexts {
    QString time;
    QString frame;
    QString lengthTime;
    QString lengthFrames;
};
struct Position {
    int begin = 0;
    int end = 0;
    int beginMax = 1;
    int endMax = 1;
};
EndTexts beginTexts(const Position& p, qint64 duration, int frames);
EndTexts endTexts(const Position& p, qint64 duration, int frames);

// The value a step button moves its slider to: N is read from the frame
// label ("Frame N"); up goes to N + 1 while N < frames, down to N - 1 while
// N > 0. Nothing (no move) at the ends or when the label holds no number.
std::optional<int> stepTarget(const QString& frameLabel, bool up, int frames);

} // namespace range
