#pragma once
// One sound file read as a stream of 16-bit interleaved samples in a chosen
// rate and channel count: demuxed and decoded with libavformat/libavcodec,
// converted with libswresample. Only what one read asks for is decoded, so
// memory does not grow with the sound's length.
//
// The file is opened by the program itself and must be a regular file; the
// library reads it through that descriptor and may open no other file or
// protocol. Opening and each read are bounded in time.

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <memory>

class TAudioSource {
public:
    TAudioSource();
    ~TAudioSource();
    TAudioSource(const TAudioSource&) = delete;
    TAudioSource& operator=(const TAudioSource&) = delete;

    // Opens fileName and its best audio stream with its decoder. False
    // (lastError) when the file cannot be read or holds no sound.
    bool open(const QString& fileName);
    void close();
    bool isOpen() const;

    // The stream's own format (valid after open).
    int sampleRate() const;
    int channels() const;
    int bitsPerSample() const; // of the decoded samples; 0 when not fixed
    // The stream's length in microseconds, else the container's; -1 unknown.
    qint64 duration() const;

    // The format read() delivers: 16-bit signed, interleaved.
    bool setOutput(int sampleRate, int channels);
    // Fills out with up to frames sample frames (frames x channels values).
    // Returns the frames delivered: fewer than asked only at the end of the
    // sound; -1 on a read or decode failure (lastError).
    int read(int16_t* out, int frames);

    QString fileName() const;
    QString lastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
