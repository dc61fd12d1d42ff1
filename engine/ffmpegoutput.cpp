#include "engine/ffmpegoutput.h"

extern "C" {
#include <libavutil/parseutils.h>
}

#include <QRegularExpression>

#include <algorithm>

namespace {

// A line longer than this is not something ffmpeg writes; its rest is cut
// off so garbage without line breaks cannot grow the buffers.
constexpr qsizetype MaxLineBytes = 4096;
constexpr size_t MaxKeptLines = 200;
constexpr qsizetype MaxKeptLineChars = 500;
constexpr int SummaryErrorLines = 5;
constexpr int SummaryOtherLines = 3;

// Calls onLine for every complete line in buffer+bytes and keeps the rest.
template <typename F> void splitLines(QByteArray& buffer, const QByteArray& bytes, F onLine) {
    buffer += bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < buffer.size(); ++i) {
        const char c = buffer.at(i);
        if (c == '\n' || c == '\r') {
            if (i > start)
                onLine(buffer.mid(start, i - start));
            start = i + 1;
        }
    }
    buffer.remove(0, start);
    if (buffer.size() > MaxLineBytes) {
        onLine(buffer.left(MaxLineBytes));
        buffer.clear();
    }
}

bool toInt64(const QByteArray& text, qint64& out) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok)
        out = v;
    return ok;
}

bool toDouble(const QByteArray& text, double& out) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok)
        out = v;
    return ok;
}

bool startsWithAny(const QString& text, std::initializer_list<const char*> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const char* p) { return text.startsWith(QLatin1String(p)); });
}

// Lines that describe the streams or the run rather than what went wrong.
bool isMeaningful(const QString& line) {
    if (line.isEmpty() || line.front().isSpace())
        return false;
    return !startsWithAny(line, {"Input #", "Output #", "Stream mapping:", "Press [q]", "frame=", "size=",
                                 "video:", "Conversion failed!", "Exiting normally", "Received signal"});
}

bool isWriteError(const QString& line) {
    if (startsWithAny(line, {"Error writing trailer", "Error closing file", "av_interleaved_write_frame()"}))
        return true;
    if (startsWithAny(line, {"Input #", "Output #"}))
        return false; // these echo file names, which may hold any text
    return line.endsWith(QLatin1String(": No space left on device")) ||
           line.endsWith(QLatin1String(": Disk quota exceeded")) ||
           line.endsWith(QLatin1String(": File too large"));
}

} // namespace

int ProgressParser::feed(const QByteArray& bytes) {
    int blocks = 0;
    splitLines(partial_, bytes, [&](const QByteArray& text) {
        if (text.startsWith("progress="))
            ++blocks;
        line(text);
    });
    return blocks;
}

void ProgressParser::line(const QByteArray& text) {
    const qsizetype eq = text.indexOf('=');
    if (eq <= 0)
        return;
    const QByteArray key = text.left(eq).trimmed();
    const QByteArray value = text.mid(eq + 1).trimmed();
    qint64 n = 0;
    if (key == "out_time_us") {
        if (toInt64(value, n)) {
            current_.currentTime = std::max<qint64>(0, n);
            haveTimeUs_ = true;
        }
    } else if (key == "out_time_ms") {
        // Despite its name this is microseconds too; used when the newer
        // key is missing.
        if (!haveTimeUs_ && toInt64(value, n))
            current_.currentTime = std::max<qint64>(0, n);
    } else if (key == "out_time") {
        int64_t us = 0;
        if (!haveTimeUs_ && av_parse_time(&us, value.constData(), 1) >= 0)
            current_.currentTime = std::max<qint64>(0, us);
    } else if (key == "frame") {
        toInt64(value, current_.frameNumber);
    } else if (key == "fps") {
        toDouble(value, current_.fps);
    } else if (key.startsWith("stream_") && key.endsWith("_q")) {
        toDouble(value, current_.quality);
    } else if (key == "bitrate") {
        double kbits = 0;
        if (value.endsWith("kbits/s") && toDouble(value.chopped(7).trimmed(), kbits))
            current_.bitRate = static_cast<qint64>(kbits * 1000);
    } else if (key == "total_size") {
        toInt64(value, current_.currentSize);
    } else if (key == "progress") {
        done_ = current_;
        ended_ = value == "end";
        haveTimeUs_ = false;
    }
}

void StderrLog::feed(const QByteArray& bytes) {
    splitLines(partial_, bytes, [this](const QByteArray& text) { line(text); });
}

void StderrLog::flush() {
    if (!partial_.isEmpty())
        line(partial_);
    partial_.clear();
}

void StderrLog::line(QByteArray text) {
    // Leading blanks stay: they mark the stream descriptions.
    QString s = QString::fromUtf8(text);
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    if (s.trimmed().isEmpty())
        return;
    if (writeError_.isEmpty() && isWriteError(s.trimmed()))
        writeError_ = s;
    if (s.size() > MaxKeptLineChars)
        s.truncate(MaxKeptLineChars);
    lines_.push_back(s);
    if (lines_.size() > MaxKeptLines)
        lines_.pop_front();
}

QString StderrLog::summary() const {
    static const QRegularExpression errorWords(
        QStringLiteral(
            "error|invalid|unknown|no such|not found|fail|cannot|can't|could not|couldn't|unable|"
            "unsupported|not supported|denied|no space|exceed|too large|incorrect|mismatch|missing|"
            "does not|doesn't|not allowed|unrecognized|impossible"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression address(QStringLiteral("\\[([^\\]@]*?) @ 0x[0-9a-fA-F]+\\]"));

    QStringList meaningful, errors;
    for (const QString& l : lines_) {
        if (!isMeaningful(l))
            continue;
        meaningful << l;
        if (errorWords.match(l).hasMatch())
            errors << l;
    }
    QStringList& chosen = errors.isEmpty() ? meaningful : errors;
    const int keep = errors.isEmpty() ? SummaryOtherLines : SummaryErrorLines;
    if (chosen.size() > keep)
        chosen = chosen.mid(chosen.size() - keep);
    for (QString& l : chosen)
        l.replace(address, QStringLiteral("[\\1]"));
    return chosen.join(QLatin1Char('\n'));
}
