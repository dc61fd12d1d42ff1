#pragma once
// Writes 16-bit PCM sound as a WAV file, block by block, under a temporary
// name that becomes the real name only when commit() succeeds. A file whose
// RIFF size would pass 4 GiB is written as RF64 instead (the header then
// carries 64-bit sizes in a "ds64" chunk); below that it is a plain WAV. Room
// for the "ds64" chunk is kept by a "JUNK" chunk, so the choice is made once
// the length is known and no data has to move.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

class QSaveFile;

class TWavWriter {
public:
    // Largest RIFF size a plain WAV can state.
    static constexpr quint64 MaxPlainRiffSize = 0xFFFFFFFFULL;
    // Bytes before the sound data: RIFF/WAVE, JUNK (or ds64), fmt and data
    // chunk headers.
    static constexpr int HeaderSize = 80;

    // plainLimit: the largest RIFF size written as plain WAV; lowered only
    // to test the RF64 form with small files.
    explicit TWavWriter(quint64 plainLimit = MaxPlainRiffSize);
    ~TWavWriter();
    TWavWriter(const TWavWriter&) = delete;
    TWavWriter& operator=(const TWavWriter&) = delete;

    // The header for dataBytes of sound in the given format; RF64 when the
    // RIFF size would pass plainLimit.
    static QByteArray header(int sampleRate, int channels, int bitsPerSample, quint64 dataBytes,
                             quint64 plainLimit = MaxPlainRiffSize);

    // Starts a file that becomes fileName on commit(). False (lastError)
    // when the temporary file cannot be created.
    bool open(const QString& fileName, int sampleRate, int channels, int bitsPerSample);
    bool write(const char* data, qint64 bytes);
    // Writes the final header and renames the file to its name.
    bool commit();
    // Drops the temporary file; nothing is left under the name.
    void cancel();
    bool isOpen() const;
    void setPlainLimit(quint64 plainLimit) { plainLimit_ = plainLimit; }
    quint64 dataBytes() const { return dataBytes_; }
    QString lastError() const { return error_; }

private:
    bool fail(const QString& text);

    quint64 plainLimit_;
    std::unique_ptr<QSaveFile> file_;
    int rate_ = 0;
    int channels_ = 0;
    int bits_ = 0;
    quint64 dataBytes_ = 0;
    QString error_;
};
