#include "engine/fileinput.h"

#include "engine/demuxers.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace libav {

namespace {

constexpr int IoBufferSize = 64 * 1024;
// Bytes read from the start of a file to tell a playlist or a manifest.
constexpr int HeadSize = 4096;

thread_local QString* logTarget = nullptr;

void keepFirstError(void* avcl, int level, const char* fmt, va_list vl) {
    if (!logTarget || !logTarget->isEmpty() || level > AV_LOG_ERROR)
        return;
    char line[1024] = {};
    int printPrefix = 0;
    va_list copy;
    va_copy(copy, vl);
    av_log_format_line2(avcl, level, fmt, copy, line, sizeof line, &printPrefix);
    va_end(copy);
    QString text = QString::fromUtf8(line).trimmed();
    // Advice meant for programmers using the library, not for the user.
    const qsizetype advice = text.indexOf(QLatin1String(", see the documentation"));
    if (advice > 0)
        text.truncate(advice);
    *logTarget = text;
}

// The file the user named is opened by the program and read through its own
// reader; any other open the library asks for (a playlist's segment, a key,
// a referenced file) is refused.
int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

} // namespace

LogCapture::LogCapture() : previous_(logTarget) {
    logTarget = &text_;
}

LogCapture::~LogCapture() {
    logTarget = previous_;
}

QString LogCapture::explain(const QString& reason) const {
    return libav::explain(reason, text_);
}

QString explain(const QString& reason, const QString& logLine) {
    return logLine.isEmpty() || logLine == reason ? reason : reason + QStringLiteral(": ") + logLine;
}

void captureLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(&keepFirstError); });
}

int FileInput::interrupted(void* opaque) {
    return Clock::now() > static_cast<FileInput*>(opaque)->deadline ? 1 : 0;
}

int FileInput::readFile(void* opaque, uint8_t* buf, int len) {
    auto* self = static_cast<FileInput*>(opaque);
    if (interrupted(self))
        return AVERROR_EXIT;
    for (;;) {
        const ssize_t n = ::read(self->fd_, buf, static_cast<size_t>(len));
        if (n > 0)
            return static_cast<int>(n);
        if (n == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int64_t FileInput::seekFile(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<FileInput*>(opaque);
    if (whence & AVSEEK_SIZE)
        return self->size_;
    const off_t pos = ::lseek(self->fd_, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return pos < 0 ? AVERROR(errno) : static_cast<int64_t>(pos);
}

void FileInput::close() {
    fmt_.reset();
    io_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = -1;
    deadline = Clock::time_point::max();
}

bool FileInput::fail(const QString& text) {
    close();
    error_ = text;
    return false;
}

bool FileInput::open(const QString& name, const Options& options, std::chrono::milliseconds limit) {
    close();
    error_.clear();
    openLog_.clear();
    captureLibraryLog();
    if (name.isEmpty())
        return fail(QStringLiteral("No file name given"));

    // The name is taken literally: it is opened here by the system, never
    // parsed by the library as a protocol, an option or an image pattern.
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; the type check
    // on the opened descriptor then refuses it without a race.
    const QByteArray path = QFile::encodeName(QFileInfo(name).absoluteFilePath());
    fd_ = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return fail(errorText(AVERROR(errno)) + QStringLiteral(": ") + name);
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return fail(errorText(AVERROR(errno)) + QStringLiteral(": ") + name);
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("Not a regular file: ") + name);
    const int fl = ::fcntl(fd_, F_GETFL);
    if (fl < 0 || ::fcntl(fd_, F_SETFL, fl & ~O_NONBLOCK) < 0)
        return fail(errorText(AVERROR(errno)) + QStringLiteral(": ") + name);
    size_ = static_cast<qint64>(st.st_size);

    const AVInputFormat* forced = nullptr;
    if (!options.formatName.isEmpty()) {
        forced = av_find_input_format(options.formatName.toUtf8().constData());
        if (!forced)
            return fail(QStringLiteral("Unknown format: ") + options.formatName);
        if (!demuxers::isAllowed(QString::fromUtf8(forced->name)))
            return fail(QStringLiteral("Not a media format the program reads: ") + options.formatName);
    }
    // A text that names other files or addresses is refused by name, so the
    // message says what it is rather than that the data is invalid.
    {
        QByteArray head(HeadSize, '\0');
        const ssize_t n = ::pread(fd_, head.data(), static_cast<size_t>(head.size()), 0);
        if (n < 0)
            return fail(errorText(AVERROR(errno)) + QStringLiteral(": ") + name);
        head.truncate(n);
        const QString kind = demuxers::refusedKind(head, QFile::decodeName(path));
        if (!kind.isEmpty())
            return fail(QStringLiteral("%1 is %2, not a media file").arg(name, kind));
    }

    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
    if (!buffer)
        return fail(errorText(AVERROR(ENOMEM)));
    io_.reset(avio_alloc_context(buffer, IoBufferSize, 0, this, &FileInput::readFile, nullptr,
                                 &FileInput::seekFile));
    if (!io_) {
        av_free(buffer);
        return fail(errorText(AVERROR(ENOMEM)));
    }
    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx)
        return fail(errorText(AVERROR(ENOMEM)));
    ctx->pb = io_.get();
    ctx->io_open = &refuseOpen;
    ctx->interrupt_callback = {&FileInput::interrupted, this};
    if (options.probeSize > 0)
        ctx->probesize = options.probeSize;

    LogCapture log;
    deadline = Clock::now() + limit;
    int ret = 0;
    Dict dict;
    // An image name with '%' is one file, not a numbered sequence. Only the
    // demuxers of media files and pictures are used, and no protocol but
    // plain files for any nested context a demuxer makes on its own.
    if ((ret = dict.set("pattern_type", "none")) < 0 ||
        (ret = dict.set("format_whitelist", demuxers::allowList().constData())) < 0 ||
        (ret = dict.set("protocol_whitelist", "file")) < 0) {
        avformat_free_context(ctx);
        return fail(errorText(ret));
    }
    // The name passed along only serves as a format hint (its extension).
    ret = avformat_open_input(&ctx, path.constData(), forced, dict.ref());
    if (ret < 0) { // the library has freed ctx
        if (Clock::now() > deadline)
            return fail(QStringLiteral("Reading the file took too long"));
        if (log.text().startsWith(QLatin1String("Format not on whitelist")))
            return fail(QStringLiteral("%1 is not a media file the program reads").arg(name));
        return fail(errorText(ret));
    }
    fmt_.reset(ctx);

    // The decoders opened to analyse the streams get the picture-size cap.
    std::vector<AVDictionary*> streamOptions(options.maxPixels > 0 ? fmt_->nb_streams : 0, nullptr);
    for (AVDictionary*& o : streamOptions)
        if (ret >= 0)
            ret = av_dict_set_int(&o, "max_pixels", options.maxPixels, 0);
    if (ret >= 0)
        ret = avformat_find_stream_info(fmt_.get(), streamOptions.empty() ? nullptr : streamOptions.data());
    for (AVDictionary*& o : streamOptions)
        av_dict_free(&o);
    const bool tooSlow = Clock::now() > deadline;
    deadline = Clock::time_point::max();
    if (tooSlow)
        return fail(QStringLiteral("Reading the file took too long"));
    if (ret < 0)
        return fail(log.explain(errorText(ret)));
    openLog_ = log.text();
    return true;
}

} // namespace libav
