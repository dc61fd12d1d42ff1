/*
 * Parses what a running ffmpeg writes: the key=value progress lines from stdout and the log lines
 * from stderr. Both parsers pass their bytes through splitLines, which keeps an unfinished line in
 * a per-parser buffer between calls. ProgressParser gathers keys into current_ and copies them to
 * done_ when a "progress=" line closes a block. StderrLog keeps a bounded deque of recent lines,
 * plus the first error lines and the first write error; summary() builds its text from these.
 * setEchoedNames must come before the first feed, and flush() after the last one, or the final
 * unbroken line is lost.
 */
#include "engine/ffmpegoutput.h"

extern "C" {
#include <libavutil/parseutils.h>
}

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A line longer than this is not something ffmpeg writes; its rest is cut
// off so garbage without line breaks cannot grow the buffers.
constexpr qsizetype MaxLineBytes = 4096;
// The deque never holds more than 200 lines; line() pops the oldest once a push exceeds this.
constexpr size_t MaxKeptLines = 200;
constexpr qsizetype MaxKeptLineChars = 500;
// summary() takes at most 5 error lines from the tail, or 3 meaningful lines when no errors were
// seen.
constexpr int SummaryErrorLines = 5;
constexpr int SummaryOtherLines = 3;
constexpr size_t FirstErrorLines = 3;

// Calls onLine for every complete line in buffer+bytes and keeps the rest.
template <typename F> void splitLines(QByteArray& buffer, const QByteArray& bytes, F onLine) {
    // Example: buffer "ab" plus bytes "c\nd" emits "abc" and keeps "d". In "\r\n" the '\n' starts
    // an empty segment, which the i > start test skips.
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
    // Only unfinished text is left at this point. If it passes 4096 bytes, the first 4096 are
    // emitted as a line and the rest is dropped: a 5000-byte unbroken run loses 904 bytes.
    if (buffer.size() > MaxLineBytes) {
        onLine(buffer.left(MaxLineBytes));
        buffer.clear();
    }
}

// On failure out is left untouched, so a value such as "N/A" keeps the previous one.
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
    // A leading blank marks a stream description; these lines are never meaningful.
    if (line.isEmpty() || line.front().isSpace())
        return false;
    return !startsWithAny(line, {"Input #", "Output #", "Stream mapping:", "Press [q]", "frame=", "size=",
                                 "video:", "Conversion failed!", "Exiting normally", "Received signal"});
}

bool isWriteError(const QString& message) {
    if (startsWithAny(message,
                      {"Error writing trailer", "Error closing file", "av_interleaved_write_frame()"}))
        return true;
    return message.endsWith(QLatin1String(": No space left on device")) ||
           message.endsWith(QLatin1String(": Disk quota exceeded")) ||
           message.endsWith(QLatin1String(": File too large"));
}

// The "[name @ 0x...] " prefixes in front of a message.
const QRegularExpression& contextPrefixes() {
    // The pattern matches zero or more prefixes, so it always matches. The match is empty when a
    // line has no prefix.
    static const QRegularExpression re(QStringLiteral("^(?:\\[[^\\]]*\\] )*"));
    return re;
}

// The level ffmpeg put after the context prefixes, -1 when there is none;
// on success text loses the level.
int takeLevel(QString& text) {
    // Only "[name @ 0x...]" prefixes may stand before the level, and they are kept. Example:
    // "[libx264 @ 0x55] [error] bad" gives Error (16) and text "[libx264 @ 0x55] bad".
    static const QRegularExpression re(
        QStringLiteral("^((?:\\[[^\\]]* @ 0x[0-9a-fA-F]+\\] "
                       ")*)\\[(panic|fatal|error|warning|info|verbose|debug|trace)\\] "));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return -1;
    static const QHash<QString, int> levels = {
        {QStringLiteral("panic"), StderrLog::Panic}, {QStringLiteral("fatal"), StderrLog::Fatal},
        {QStringLiteral("error"), StderrLog::Error}, {QStringLiteral("warning"), StderrLog::Warning},
        {QStringLiteral("info"), StderrLog::Info},   {QStringLiteral("verbose"), StderrLog::Verbose},
        {QStringLiteral("debug"), StderrLog::Debug}, {QStringLiteral("trace"), StderrLog::Trace}};
    const int level = levels.value(m.captured(2), StderrLog::Info);
    text = m.captured(1) + text.mid(m.capturedEnd(0));
    return level;
}

bool isErrorLevel(int level) {
    // Lower numbers are more severe, so Panic, Fatal and Error count as errors.
    return level <= StderrLog::Error;
}

} // namespace

int ProgressParser::feed(const QByteArray& bytes) {
    int blocks = 0;
    // line() still handles the "progress=" line itself; that is where current_ is copied into
    // done_.
    splitLines(partial_, bytes, [&](const QByteArray& text) {
        if (text.startsWith("progress="))
            ++blocks;
        line(text);
    });
    return blocks;
}

void ProgressParser::line(const QByteArray& text) {
    const qsizetype eq = text.indexOf('=');
    // Skips lines with no '=' and lines that start with '='.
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
        // Parses the value as a duration, so "00:01:30.500000" gives 90500000 µs. Text that does
        // not parse leaves the time as it was.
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
        // "1234.5kbits/s" loses its 7-character suffix and becomes 1234500 bits per second.
        if (value.endsWith("kbits/s") && toDouble(value.chopped(7).trimmed(), kbits))
            current_.bitRate = static_cast<qint64>(kbits * 1000);
    } else if (key == "total_size") {
        toInt64(value, current_.currentSize);
    } else if (key == "speed") {
        double times = 0;
        if (value.endsWith('x') && toDouble(value.chopped(1).trimmed(), times) && times >= 0)
            current_.speed = times;
    } else if (key == "progress") {
        // current_ is not reset, so a key missing from the next block keeps its value. Clearing
        // haveTimeUs_ lets each block fall back to the older time keys.
        done_ = current_;
        ended_ = value == "end";
        haveTimeUs_ = false;
    }
}

void StderrLog::setEchoedNames(const QStringList& names) {
    // The line reader breaks at carriage returns too.
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]"));
    echoes_.clear();
    for (const QString& name : names) {
        // Example: "a\nb.mp4" adds "b.mp4". The first piece is skipped because it starts on the
        // message's own line. An empty piece would match every line, so blank pieces are skipped
        // too.
        const QStringList pieces = name.split(breaks);
        for (qsizetype i = 1; i < pieces.size(); ++i)
            if (!pieces[i].trimmed().isEmpty())
                echoes_ << pieces[i];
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

void StderrLog::line(const QByteArray& bytes) {
    // Leading blanks stay: they mark the stream descriptions.
    QString s = QString::fromUtf8(bytes);
    // Only trailing blanks go; leading blanks stay.
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    if (s.trimmed().isEmpty())
        return;
    const bool echo = std::any_of(echoes_.begin(), echoes_.end(),
                                  [&](const QString& piece) { return s.startsWith(piece); });
    Line l;
    l.number = count_++;
    // An echoed piece is not searched for a level, even if it contains one.
    const int level = echo ? -1 : takeLevel(s);
    l.marked = level >= 0;
    // An unmarked line takes the previous line's level, so an error's continuation stays in the
    // summary's error lines. Because marked is false, it never enters firstErrors_ or writeError_.
    l.level = l.marked ? level : lastLevel_;
    lastLevel_ = l.level;
    // Cut after the level is removed, so the 500 characters are all message text.
    if (s.size() > MaxKeptLineChars)
        s.truncate(MaxKeptLineChars);
    l.text = s;
    if (l.marked && isErrorLevel(l.level)) {
        // Prefixes are stripped so that the startsWith tests in isWriteError see the message
        // itself.
        const QString message = s.mid(contextPrefixes().match(s).capturedLength());
        if (writeError_.isEmpty() && isWriteError(message))
            writeError_ = s;
        if (firstErrors_.size() < FirstErrorLines)
            firstErrors_.push_back(l);
    }
    // firstErrors_ holds copies of lines, so they survive when the deque pops its oldest lines.
    lines_.push_back(l);
    if (lines_.size() > MaxKeptLines)
        lines_.pop_front();
}

QString StderrLog::tailText() const {
    QStringList texts;
    for (const Line& l : lines_)
        texts << l.text;
    return texts.join(QLatin1Char('\n'));
}

QString StderrLog::summary() const {
    static const QRegularExpression address(QStringLiteral("\\[([^\\]@]*?) @ 0x[0-9a-fA-F]+\\]"));

    std::vector<Line> errors, meaningful;
    for (const Line& l : lines_) {
        if (!isMeaningful(l.text))
            continue;
        meaningful.push_back(l);
        if (isErrorLevel(l.level))
            errors.push_back(l);
    }
    std::vector<Line> chosen;
    if (errors.empty() && firstErrors_.empty()) {
        const size_t keep = std::min<size_t>(meaningful.size(), SummaryOtherLines);
        chosen.assign(meaningful.end() - static_cast<std::ptrdiff_t>(keep), meaningful.end());
    } else {
        const size_t keep = std::min<size_t>(errors.size(), SummaryErrorLines);
        chosen.assign(errors.end() - static_cast<std::ptrdiff_t>(keep), errors.end());
        // The first errors of the log come first, unless the tail holds them.
        for (auto it = firstErrors_.rbegin(); it != firstErrors_.rend(); ++it)
            if (chosen.empty() || it->number < chosen.front().number)
                chosen.insert(chosen.begin(), *it);
    }
    QStringList texts;
    for (const Line& l : chosen) {
        QString t = l.text;
        // Removes the address: "[libx264 @ 0x55]" becomes "[libx264]".
        t.replace(address, QStringLiteral("[\\1]"));
        texts << t;
    }
    return texts.join(QLatin1Char('\n'));
}
