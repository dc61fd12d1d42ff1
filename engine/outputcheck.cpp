/*
 * Judges one output from its run's last progress figures and writes the messages for a short or
 * empty result. outputHasVideo, outputIsTimed and checkedLength supply the facts judgeWritten
 * needs, reading the output's option tokens through ffargs. temporaryName and replacesExisting
 * work on names and tokens only.
 */
#include "engine/outputcheck.h"

#include "common/timetext.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace outcheck {

namespace {

constexpr qint64 MinAllowanceUs = 500'000;
constexpr int AllowancePercent = 5;
constexpr qsizetype MaxNameBytes = 255;

QStringList tokensOf(const ffargs::TaskOutput& output) {
    return ffargs::splitOptions(output.options.options);
}

} // namespace

qint64 shortfallAllowance(qint64 expected) {
    // Microseconds; e.g. 60 s asked allows 3,000,000, but 4 s asked gives 200,000, so the 500,000
    // floor applies.
    return std::max(MinAllowanceUs, expected * AllowancePercent / 100);
}

Verdict judgeWritten(const Written& w) {
    // A video output is judged by frames alone, so one with a length but no frames is Empty.
    if (w.video ? w.frames <= 0 : w.length <= 0)
        return Verdict::Empty;
    // Needs a known expected length; e.g. 10 s asked and 9.4 s written falls short by 600,000
    // (over 500,000): Short, while 9.6 s is Whole.
    if (w.timed && w.expected > 0 && w.expected - w.length > shortfallAllowance(w.expected))
        return Verdict::Short;
    return Verdict::Whole;
}

QString shortWarning(const QString& fileName, const Written& w) {
    return QStringLiteral(
               "%1 is %2 long; %3 was expected. The source may be damaged or shorter than it says.")
        .arg(fileName, formatTimeUs(w.length), formatTimeUs(w.expected));
}

QString emptyError(const QString& fileName, const Written& w) {
    return w.video
               ? QStringLiteral("%1 holds no picture: the source has no frames in the asked range.")
                     .arg(fileName)
               : QStringLiteral("%1 holds nothing: the source has no data in the asked range.").arg(fileName);
}

bool outputHasVideo(const std::vector<ffargs::TaskInput>& inputs, const ffargs::TaskOutput& output,
                    bool muxerHoldsVideo) {
    // "-vn" must be a whole token; any input with a video stream counts, whatever the output maps.
    if (!muxerHoldsVideo || tokensOf(output).contains(QStringLiteral("-vn")))
        return false;
    return std::any_of(inputs.begin(), inputs.end(),
                       [](const ffargs::TaskInput& in) { return in.facts.videoStream >= 0; });
}

bool outputIsTimed(const ffargs::TaskOutput& output, bool muxerHasTimestamps) {
    if (!muxerHasTimestamps || output.options.isPattern)
        return false;
    const QStringList tokens = tokensOf(output);
    // The prefix catches per-stream forms such as "-frames:v"; a frame-capped output has no length
    // to check.
    return !std::any_of(tokens.begin(), tokens.end(), [](const QString& t) {
        return t == QLatin1String("-vframes") || t == QLatin1String("-frames") || t.startsWith("-frames:");
    });
}

qint64 checkedLength(const std::vector<ffargs::TaskInput>& inputs, const ffargs::TaskOutput& output) {
    const qint64 asked = ffargs::expectedDuration(inputs, {output});
    ffargs::TaskOutput whole = output;
    QStringList tokens = tokensOf(output);
    // Removes each "-t" with its value, searching again after every removal; a trailing "-t"
    // without a value stops the loop and stays.
    for (qsizetype i = tokens.indexOf(QStringLiteral("-t")); i >= 0 && i + 1 < tokens.size();
         i = tokens.indexOf(QStringLiteral("-t")))
        tokens.remove(i, 2);
    // A speed change counts only for the kinds of stream the inputs have.
    const auto has = [&](auto member) {
        return std::any_of(inputs.begin(), inputs.end(),
                           [&](const ffargs::TaskInput& in) { return in.facts.*member >= 0; });
    };
    if (!has(&ffargs::InputFacts::videoStream))
        tokens << QStringLiteral("-vn");
    if (!has(&ffargs::InputFacts::audioStream))
        tokens << QStringLiteral("-an");
    whole.options.options = QLatin1Char(' ') + tokens.join(QLatin1Char(' '));
    const qint64 held = ffargs::expectedDuration(inputs, {whole});
    // max returns the known one when the other is -1, or -1 when both are unknown; otherwise the
    // smaller wins: -t 30 s on inputs holding 12 s gives 12 s.
    if (asked < 0 || held < 0)
        return std::max(asked, held);
    return std::min(asked, held);
}

QString temporaryName(const QString& finalPath, const QString& tag) {
    const QFileInfo fi(finalPath);
    const QString name = fi.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name with no dot or only a leading dot (".cfg") keeps it whole as the stem, with no
    // extension.
    QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    const QString mark = QStringLiteral(".krv-") + tag + ext;
    // Bytes in the file system's encoding; whole characters are dropped.
    while (!stem.isEmpty() && QFile::encodeName(QLatin1Char('.') + stem + mark).size() > MaxNameBytes)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    const QString dir = finalPath.left(finalPath.size() - name.size());
    return dir + QLatin1Char('.') + stem + mark;
}

bool replacesExisting(const ffargs::TaskOutput& output) {
    const QStringList tokens = tokensOf(output);
    // Presence only: "-n" anywhere in the tokens refuses replacing, whatever the order.
    return tokens.contains(QStringLiteral("-y")) && !tokens.contains(QStringLiteral("-n"));
}

} // namespace outcheck
