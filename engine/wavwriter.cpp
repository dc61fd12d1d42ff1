/*
 * Builds WAV headers and writes sound through a QSaveFile. open() writes a header for zero bytes,
 * write() appends data and counts it, and commit() pads an odd count, rewrites the header at
 * offset 0 with the final count and commits. Every failure keeps its message and drops the
 * temporary file through cancel().
 */
#include "engine/wavwriter.h"

#include <QSaveFile>
#include <QtEndian>

namespace {

void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put64(QByteArray& out, quint64 v) {
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

// Size of the ds64 payload: RIFF size, data size, sample count (8 bytes
// each) and an empty table (4 bytes).
constexpr quint32 Ds64Size = 28;

} // namespace

TWavWriter::TWavWriter(quint64 plainLimit) : plainLimit_(plainLimit) {}

TWavWriter::~TWavWriter() {
    cancel();
}

QByteArray TWavWriter::header(int sampleRate, int channels, int bitsPerSample, quint64 dataBytes,
                              quint64 plainLimit) {
    const quint32 blockAlign = static_cast<quint32>(channels * (bitsPerSample / 8));
    // A data chunk of odd size is followed by one pad byte.
    const quint64 riffSize = HeaderSize - 8 + dataBytes + (dataBytes & 1);
    const bool rf64 = riffSize > plainLimit;
    QByteArray out;
    out.reserve(HeaderSize);
    out.append(rf64 ? "RF64" : "RIFF", 4);
    // In RF64 the 32-bit sizes are set to 0xFFFFFFFF; readers take the real ones from ds64.
    put32(out, rf64 ? 0xFFFFFFFFU : static_cast<quint32>(riffSize));
    out.append("WAVE", 4);
    // Only the chunk id differs; its size is Ds64Size either way, so the header stays HeaderSize
    // bytes and the data offset never moves.
    out.append(rf64 ? "ds64" : "JUNK", 4);
    put32(out, Ds64Size);
    if (rf64) {
        put64(out, riffSize);
        put64(out, dataBytes);
        // Sample frames; a blockAlign of 0 (bits below 8) writes 0 instead of dividing by zero.
        put64(out, blockAlign ? dataBytes / blockAlign : 0);
        put32(out, 0);
    } else {
        out.append(QByteArray(Ds64Size, '\0'));
    }
    out.append("fmt ", 4);
    put32(out, 16);
    put16(out, 1); // integer PCM
    put16(out, static_cast<quint16>(channels));
    put32(out, static_cast<quint32>(sampleRate));
    // Byte rate; e.g. 44100 Hz with 2 channels of 16 bits gives 176400.
    put32(out, static_cast<quint32>(sampleRate) * blockAlign);
    put16(out, static_cast<quint16>(blockAlign));
    put16(out, static_cast<quint16>(bitsPerSample));
    out.append("data", 4);
    put32(out, rf64 ? 0xFFFFFFFFU : static_cast<quint32>(dataBytes));
    return out;
}

bool TWavWriter::open(const QString& fileName, int sampleRate, int channels, int bitsPerSample) {
    cancel();
    error_.clear();
    rate_ = sampleRate;
    channels_ = channels;
    bits_ = bitsPerSample;
    dataBytes_ = 0;
    file_ = std::make_unique<QSaveFile>(fileName);
    if (!file_->open(QIODevice::WriteOnly))
        return fail(file_->errorString() + QStringLiteral(": ") + fileName);
    const QByteArray head = header(rate_, channels_, bits_, 0, plainLimit_);
    if (file_->write(head) != head.size())
        return fail(file_->errorString());
    return true;
}

bool TWavWriter::write(const char* data, qint64 bytes) {
    if (!file_)
        return fail(QStringLiteral("No file is open for writing"));
    if (file_->write(data, bytes) != bytes)
        return fail(file_->errorString());
    dataBytes_ += static_cast<quint64>(bytes);
    return true;
}

bool TWavWriter::commit() {
    if (!file_)
        return fail(QStringLiteral("No file is open for writing"));
    // The pad byte is not added to dataBytes_; header() counts it into the RIFF size itself.
    if ((dataBytes_ & 1) && file_->write("\0", 1) != 1)
        return fail(file_->errorString());
    const QByteArray head = header(rate_, channels_, bits_, dataBytes_, plainLimit_);
    // The new header is as long as the one written by open(), so rewriting it in place leaves the
    // data untouched.
    if (!file_->seek(0) || file_->write(head) != head.size())
        return fail(file_->errorString());
    if (!file_->commit())
        return fail(file_->errorString());
    // Released only after a successful commit, so the destructor's cancel() has nothing left to
    // drop.
    file_.reset();
    return true;
}

void TWavWriter::cancel() {
    // A save file dropped without commit() removes its temporary file.
    file_.reset();
}

bool TWavWriter::isOpen() const {
    return file_ != nullptr;
}

bool TWavWriter::fail(const QString& text) {
    error_ = text;
    cancel();
    return false;
}
