/*
 * Streams a save of the open sound, with the mixed sound if any, into a WAV writer, one block per
 * event-loop turn. openFile, mixFile and setFormat only record names, gains and the target format.
 * saveFile reopens both sources for that format, opens the writer, sizes three buffers and starts
 * a 0 ms timer whose ticks call step(). Each step reads a block from each source, pads the shorter
 * with zeros, mixes into out_, writes it and reports percent. end() is the single exit: it stops
 * the timer, cancels the writer unless saved, frees the buffers and emits operationEnded, guarded
 * by ended_ so it runs once per save.
 */
#include "engine/audioeditor.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds up to whole frames: 1,000,001 µs at 44100 Hz gives (44,100,044,100 + 999,999) / 1,000,000
// = 44101. An unknown duration (-1) gives 0, which leaves the percent alone until the last block.
qint64 framesFor(qint64 durationUs, int rate) {
    if (durationUs <= 0)
        return 0;
    return (durationUs * rate + 999'999) / 1'000'000;
}

// Saturates instead of wrapping; inside the range lrint rounds to nearest under the default
// rounding mode, so -1.5 becomes -2.
int16_t clip16(double v) {
    if (v >= 32767.0)
        return 32767;
    if (v <= -32768.0)
        return -32768;
    return static_cast<int16_t>(std::lrint(v));
}

} // namespace

TAudioEditor::TAudioEditor(QObject* parent) : QObject(parent) {
    // With interval 0 the timer fires whenever the event loop is idle, so each block runs as its
    // own event.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] { step(); });
}

TAudioEditor::~TAudioEditor() = default;

bool TAudioEditor::openFile(const QString& fileName, int /*flags*/) {
    if (busy_) {
        error_ = QStringLiteral("An operation is running");
        return false;
    }
    // The old added sound, gains and format are dropped before the open is tried, so after a
    // failed open no sound is open and mixFile, setFormat and saveFile refuse.
    added_.close();
    addedName_.clear();
    baseGain_ = addedGain_ = 1.0;
    formatSet_ = false;
    baseName_.clear();
    if (!base_.open(fileName)) {
        error_ = base_.lastError();
        return false;
    }
    baseName_ = fileName;
    // The result is always 16-bit, whatever the source's depth; only rate and channels come from
    // the source.
    format_ = {base_.sampleRate(), base_.channels(), 16};
    return true;
}

bool TAudioEditor::mixFile(const QString& fileName, double currentLevel, double addedLevel) {
    if (busy_) {
        error_ = QStringLiteral("An operation is running");
        return false;
    }
    if (baseName_.isEmpty()) {
        error_ = QStringLiteral("No sound is open");
        return false;
    }
    // Cleared before the open, so a failed open leaves no added sound to mix.
    addedName_.clear();
    if (!added_.open(fileName)) {
        error_ = added_.lastError();
        return false;
    }
    addedName_ = fileName;
    // Percent to gain: 50.0 gives 0.5. Exactly 100 gives 1.0, which step() tests to choose its
    // integer paths.
    baseGain_ = currentLevel / 100.0;
    addedGain_ = addedLevel / 100.0;
    return true;
}

TAudioFormat TAudioEditor::audioFormat() const {
    return format_;
}

bool TAudioEditor::setFormat(int sampleRate, int channels, int bitsPerSample) {
    if (baseName_.isEmpty()) {
        error_ = QStringLiteral("No sound is open");
        return false;
    }
    if (sampleRate < 1000 || sampleRate > 384000 || channels < 1 || channels > 8 || bitsPerSample != 16) {
        error_ = QStringLiteral("Unsupported sound format: %1 Hz, %2 channels, %3 bits")
                     .arg(sampleRate)
                     .arg(channels)
                     .arg(bitsPerSample);
        return false;
    }
    format_ = {sampleRate, channels, bitsPerSample};
    formatSet_ = true;
    return true;
}

bool TAudioEditor::startSources() {
    // Fresh decoders for every save: a source read by an earlier save stands
    // at its end.
    if (!base_.open(baseName_) || !base_.setOutput(format_.sampleRate, format_.channels)) {
        error_ = base_.lastError();
        return false;
    }
    if (!addedName_.isEmpty() &&
        (!added_.open(addedName_) || !added_.setOutput(format_.sampleRate, format_.channels))) {
        error_ = added_.lastError();
        return false;
    }
    return true;
}

bool TAudioEditor::saveFile(const QString& fileName, int /*flags1*/, int /*flags2*/) {
    if (busy_) {
        error_ = QStringLiteral("An operation is running");
        return false;
    }
    if (baseName_.isEmpty()) {
        error_ = QStringLiteral("No sound is open");
        return false;
    }
    if (!startSources())
        return false;
    // The sources are started first, so a sound that cannot be read fails before any output is
    // opened.
    if (!writer_.open(fileName, format_.sampleRate, format_.channels, format_.bitsPerSample)) {
        error_ = writer_.lastError();
        return false;
    }
    // A duration of -1 (unknown) loses to any known one; if both are unknown, expectedFrames_ is
    // 0.
    qint64 longest = base_.duration();
    if (!addedName_.isEmpty())
        longest = std::max(longest, added_.duration());
    expectedFrames_ = framesFor(longest, format_.sampleRate);
    writtenFrames_ = 0;
    percent_ = 0;
    abortRequested_ = false;
    ended_ = false;
    error_.clear();
    busy_ = true;
    // blockFrames_ times channels, e.g. 4410 × 2 = 8820 values. b_ stays empty without an added
    // sound, and step() reads that emptiness as "nothing to mix".
    const size_t values = static_cast<size_t>(blockFrames_) * static_cast<size_t>(format_.channels);
    a_.assign(values, 0);
    b_.assign(addedName_.isEmpty() ? 0 : values, 0);
    out_.assign(values, 0);
    timer_.start();
    return true;
}

void TAudioEditor::abortOperation() {
    if (!busy_)
        return;
    abortRequested_ = true;
    // Inside step() only the flag is set; step() ends the save after the block has been written
    // and reported.
    if (!inStep_)
        end(Outcome::Aborted, QStringLiteral("Operation aborted"));
}

bool TAudioEditor::step() {
    // Guards against reentry from a blockOperation handler that spins the event loop; it returns
    // busy_ so a driving loop keeps going.
    if (!busy_ || inStep_)
        return busy_;
    inStep_ = true;
    const int channels = format_.channels;
    const int gotA = base_.read(a_.data(), blockFrames_);
    if (gotA < 0) {
        // inStep_ is cleared before end(), so handlers of operationEnded find the editor idle.
        inStep_ = false;
        end(Outcome::Failed, base_.lastError());
        return false;
    }
    int gotB = 0;
    if (!addedName_.isEmpty()) {
        gotB = added_.read(b_.data(), blockFrames_);
        if (gotB < 0) {
            inStep_ = false;
            end(Outcome::Failed, added_.lastError());
            return false;
        }
    }
    // Example: base delivers 4410 frames and the added sound 1000, so frames is 4410 and b_ is
    // zeroed from 1000 × channels to 4410 × channels.
    const int frames = std::max(gotA, gotB);
    const size_t valuesA = static_cast<size_t>(gotA) * channels;
    const size_t valuesB = static_cast<size_t>(gotB) * channels;
    const size_t values = static_cast<size_t>(frames) * channels;
    // The shorter sound is followed by silence.
    std::fill(a_.begin() + static_cast<std::ptrdiff_t>(valuesA),
              a_.begin() + static_cast<std::ptrdiff_t>(values), 0);
    if (!b_.empty())
        std::fill(b_.begin() + static_cast<std::ptrdiff_t>(valuesB),
                  b_.begin() + static_cast<std::ptrdiff_t>(values), 0);
    // No added sound at 100 % copies samples unchanged; both at 100 % adds in int, where 30000 +
    // 10000 = 40000 clamps to 32767; any other level goes through doubles and clip16.
    if (b_.empty() && baseGain_ == 1.0) {
        std::copy(a_.begin(), a_.begin() + static_cast<std::ptrdiff_t>(values), out_.begin());
    } else if (baseGain_ == 1.0 && addedGain_ == 1.0) {
        // Both at 100 %: plain integer addition, clipped.
        for (size_t i = 0; i < values; ++i)
            out_[i] = static_cast<int16_t>(std::clamp(a_[i] + b_[i], -32768, 32767));
    } else {
        for (size_t i = 0; i < values; ++i)
            out_[i] = clip16(a_[i] * baseGain_ + (b_.empty() ? 0.0 : b_[i] * addedGain_));
    }
    // A block of 0 frames is not written. Bytes are values × 2 for 16-bit samples.
    if (frames > 0 &&
        !writer_.write(reinterpret_cast<const char*>(out_.data()), static_cast<qint64>(values) * 2)) {
        inStep_ = false;
        end(Outcome::Failed, writer_.lastError());
        return false;
    }
    writtenFrames_ += frames;
    // A short block means every source has ended. A sound that is an exact multiple of
    // blockFrames_ ends on the next step, which reads 0 frames.
    const bool done = frames < blockFrames_;
    // Capped at 99 until done, so 100 appears only on the last block: 22050 of 44100 frames gives
    // 50.
    if (!done && expectedFrames_ > 0)
        percent_ = static_cast<int>(std::min<qint64>(99, writtenFrames_ * 100 / expectedFrames_));
    else if (done)
        percent_ = 100;
    emit blockOperation(percent_);
    inStep_ = false;
    // Also catches a save that was ended during the signal; end() then returns at once through
    // ended_.
    if (abortRequested_ || !busy_) {
        end(Outcome::Aborted, QStringLiteral("Operation aborted"));
        return false;
    }
    if (done) {
        // The file becomes complete only here; a failed commit ends as Failed, and end() then
        // cancels the writer.
        if (!writer_.commit()) {
            end(Outcome::Failed, writer_.lastError());
            return false;
        }
        end(Outcome::Saved, QString());
        return false;
    }
    return true;
}

TAudioEditor::Outcome TAudioEditor::runToEnd() {
    // With no save running, step() returns false at once, no signal comes, and Failed is returned.
    Outcome outcome = Outcome::Failed;
    // Sender and receiver share a thread, so the lambda runs inside end(), before step() returns.
    const QMetaObject::Connection c =
        connect(this, &TAudioEditor::operationEnded, this, [&outcome](Outcome o) { outcome = o; });
    while (step()) {
    }
    disconnect(c);
    return outcome;
}

void TAudioEditor::end(Outcome outcome, const QString& error) {
    if (ended_)
        return;
    ended_ = true;
    timer_.stop();
    // Saved has already committed; any other outcome discards the partly written output.
    if (outcome != Outcome::Saved)
        writer_.cancel();
    busy_ = false;
    abortRequested_ = false;
    base_.close();
    added_.close();
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<int16_t>().swap(a_);
    std::vector<int16_t>().swap(b_);
    std::vector<int16_t>().swap(out_);
    // Set before the signal so that lastError() inside a handler matches the error argument.
    error_ = error;
    emit operationEnded(outcome, error);
}

bool TAudioEditor::isBusy() const {
    return busy_;
}

QString TAudioEditor::lastError() const {
    return error_;
}

int TAudioEditor::percent() const {
    return percent_;
}

void TAudioEditor::setBlockFrames(int frames) {
    // Ignored during a save, whose buffers were sized from the old value; zero and negative values
    // are ignored too.
    if (!busy_ && frames > 0)
        blockFrames_ = frames;
}

void TAudioEditor::setPlainWavLimit(quint64 riffBytes) {
    writer_.setPlainLimit(riffBytes);
}
