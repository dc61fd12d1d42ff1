#pragma once
// A media file opened for the libav demuxers, the one way the program does
// it. The file is opened here by the system, under its literal name, and must
// be a regular file (never a FIFO or a device); a playlist, manifest or
// session description is refused by name; the library reads the file through
// the program's own reader, may use only the demuxers of media files, may
// open nothing else, and is told to give up on any call that runs past the
// deadline.

#include "engine/decoder_libav.h"

#include <QString>

#include <chrono>
#include <cstdint>

namespace libav {

// While one lives on a thread, the first error line the library logs there
// is kept: it often names the reason better than the error code does
// ("Picture size 16000x16000 exceeds specified max pixel count ..."). The
// library's log is never printed.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const QString& text() const { return text_; }
    // reason, followed by the library's log line when there is one
    QString explain(const QString& reason) const;

private:
    QString text_;
    QString* previous_;
};

// reason, followed by the library's log line when there is one.
QString explain(const QString& reason, const QString& logLine);

// Routes the library's log to LogCapture (once per process).
void captureLibraryLog();

class FileInput {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        QString formatName;         // a demuxer to use instead of probing ("": probe)
        std::int64_t probeSize = 0; // bytes read to find the streams (0: the library's default)
        std::int64_t maxPixels = 0; // picture-size cap of the decoders that analyse the streams (0: none)
    };

    FileInput() = default;
    ~FileInput() { close(); }
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    // Opens name and reads its streams' parameters within limit. On failure
    // error() says why, for the user, and nothing stays open.
    bool open(const QString& name, const Options& options, std::chrono::milliseconds limit);
    void close();

    AVFormatContext* format() const { return fmt_.get(); }
    qint64 size() const { return size_; }
    const QString& error() const { return error_; }
    // The library's first error line while the open succeeded ("" none): it
    // explains a stream the caller then finds unusable.
    const QString& openLog() const { return openLog_; }

    // Library calls on this input are interrupted once this time has passed.
    Clock::time_point deadline = Clock::time_point::max();

private:
    bool fail(const QString& text);
    static int interrupted(void* opaque);
    static int readFile(void* opaque, uint8_t* buf, int len);
    static int64_t seekFile(void* opaque, int64_t offset, int whence);

    // Destruction order: the format context reads through io, io from fd.
    int fd_ = -1;
    IoPtr io_;
    FormatPtr fmt_;
    qint64 size_ = -1;
    QString error_;
    QString openLog_;
};

} // namespace libav
