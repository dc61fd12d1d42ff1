#include "engine/decoder.h"

#include "engine/decoder_libav.h"
#include "engine/demuxers.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <QFile>
#include <QFileInfo>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long one open (header read and stream analysis) or one decode call may
// take before the library is told to give up. A FIFO is refused before this
// matters; these bound files that make a demuxer crawl.
constexpr auto OpenTimeLimit = std::chrono::seconds(8);
constexpr auto DecodeTimeLimit = std::chrono::seconds(10);
constexpr int IoBufferSize = 64 * 1024;
constexpr int64_t ProbeSize = 5'000'000; // bytes read to find the streams
// Bytes read from the start of a file to tell a playlist or a manifest.
constexpr int HeadSize = 4096;
// Rows of a converted picture are padded to this many bytes, and the buffer
// gets one row more: the scaler writes whole blocks and may go past the last
// pixel of a row, and past the last row.
constexpr int PictureAlign = 64;
// Damaged packets are skipped like ffmpeg does; this many in a row without a
// picture means the stream cannot be decoded.
constexpr int MaxDecodeErrorsInARow = 64;

// The library's own log lines are not printed (the program logs nothing),
// but while a decoder call runs, the first error line is kept: it often names
// the reason better than the error code does ("Picture size 16000x16000
// exceeds specified max pixel count ...").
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

class LogCapture {
public:
    LogCapture() : previous_(logTarget) { logTarget = &text_; }
    ~LogCapture() { logTarget = previous_; }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const QString& text() const { return text_; }
    // reason, followed by the library's log line when there is one
    QString explain(const QString& reason) const {
        return text_.isEmpty() || text_ == reason ? reason : reason + QStringLiteral(": ") + text_;
    }

private:
    QString text_;
    QString* previous_;
};

qint64 toMicroseconds(int64_t value, AVRational timeBase) {
    if (value == AV_NOPTS_VALUE)
        return -1;
    return av_rescale_q(value, timeBase, AV_TIME_BASE_Q);
}

QString codecTag(uint32_t tag) {
    if (tag == 0)
        return {};
    char buf[AV_FOURCC_MAX_STRING_SIZE] = {};
    av_fourcc_make_string(buf, tag);
    return QString::fromLatin1(buf);
}

// The clockwise turn (0, 90, 180 or 270 degrees) that makes a stream's
// pictures upright, as ffmpeg applies it when it converts: the stream's
// display matrix holds a counter-clockwise angle. No matrix, or an angle
// that is not a quarter turn, leaves the pictures as stored.
int uprightTurn(const AVStream* st) {
    if (!st)
        return 0;
    const uint8_t* matrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    const double angle = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(angle))
        return 0;
    const long turn = std::lround(-angle);
    if (turn % 90 != 0)
        return 0;
    return static_cast<int>(((turn % 360) + 360) % 360);
}

} // namespace

struct TFFDecoder::Impl {
    // Order matters for destruction: the format context reads through io,
    // which reads from fd.
    int fd = -1;
    libav::IoPtr io;
    libav::FormatPtr fmt;
    libav::CodecPtr codec; // preview decoder of codecStream
    int codecStream = -1;
    libav::PacketPtr packet;
    libav::FramePtr frame;
    bool haveFrame = false;
    bool flushed = false; // end of file reached and the decoder drained
    // The last time seek (-1: none, or a byte seek), whether a picture came
    // since, and how far the decoder went back to find one.
    qint64 seekTarget = -1;
    bool pictureSinceSeek = false;
    qint64 backoff = 0;
    libav::SwsPtr sws;
    int swsColorspace = -1;
    int swsRange = -1;
    std::array<int, 4> swsKey{};

    QString fileName;
    qint64 size = -1;
    int videoIndex = -1;
    int audioIndex = -1;
    int videoCount = -1;
    int audioCount = -1;
    QString error;

    Clock::time_point deadline = Clock::time_point::max();

    static int interrupted(void* opaque) {
        return Clock::now() > static_cast<Impl*>(opaque)->deadline ? 1 : 0;
    }
    static int readFile(void* opaque, uint8_t* buf, int len) {
        auto* self = static_cast<Impl*>(opaque);
        if (interrupted(self))
            return AVERROR_EXIT;
        for (;;) {
            const ssize_t n = ::read(self->fd, buf, static_cast<size_t>(len));
            if (n > 0)
                return static_cast<int>(n);
            if (n == 0)
                return AVERROR_EOF;
            if (errno != EINTR)
                return AVERROR(errno);
        }
    }
    // The file the user named is opened by the program and read through its
    // own reader; any other open the library asks for (a playlist's segment,
    // a key, a referenced file) is refused.
    static int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
        return AVERROR(EPERM);
    }
    static int64_t seekFile(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<Impl*>(opaque);
        if (whence & AVSEEK_SIZE)
            return self->size;
        const off_t pos = ::lseek(self->fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
        return pos < 0 ? AVERROR(errno) : static_cast<int64_t>(pos);
    }

    void close() {
        sws.reset();
        swsColorspace = swsRange = -1;
        codec.reset();
        codecStream = -1;
        fmt.reset();
        io.reset();
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        haveFrame = false;
        flushed = false;
        seekTarget = -1;
        pictureSinceSeek = false;
        backoff = 0;
        fileName.clear();
        size = -1;
        videoIndex = audioIndex = -1;
        videoCount = audioCount = -1;
    }

    // A failed open leaves nothing held.
    bool fail(const QString& text) {
        close();
        error = text;
        return false;
    }
    bool refuse(const QString& text) {
        error = text;
        return false;
    }

    AVStream* stream(int index) const {
        if (!fmt || index < 0 || index >= static_cast<int>(fmt->nb_streams))
            return nullptr;
        return fmt->streams[index];
    }

    bool open(const QString& name, const QString& formatName);
    bool openCodec(int index);
    bool seek(qint64 t, int flags);
    bool stepBack();
    bool decode(int index);
    bool toImage(QImage& out);
    QString describe() const;
};

bool TFFDecoder::Impl::open(const QString& name, const QString& formatName) {
    close();
    error.clear();
    if (name.isEmpty())
        return fail(QStringLiteral("No file name given"));

    // The name is taken literally: it is opened here by the system, never
    // parsed by the library as a protocol, an option or an image pattern.
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; the type check
    // on the opened descriptor then refuses it without a race.
    const QByteArray path = QFile::encodeName(QFileInfo(name).absoluteFilePath());
    fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(libav::errorText(AVERROR(errno)) + QStringLiteral(": ") + name);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(libav::errorText(AVERROR(errno)) + QStringLiteral(": ") + name);
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("Not a regular file: ") + name);
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) < 0)
        return fail(libav::errorText(AVERROR(errno)) + QStringLiteral(": ") + name);
    size = static_cast<qint64>(st.st_size);

    const AVInputFormat* forced = nullptr;
    if (!formatName.isEmpty()) {
        forced = av_find_input_format(formatName.toUtf8().constData());
        if (!forced)
            return fail(QStringLiteral("Unknown format: ") + formatName);
        if (!demuxers::isAllowed(QString::fromUtf8(forced->name)))
            return fail(QStringLiteral("Not a media format the program reads: ") + formatName);
    }
    // A text that names other files or addresses is refused by name, so the
    // message says what it is rather than that the data is invalid.
    {
        QByteArray head(HeadSize, '\0');
        const ssize_t n = ::pread(fd, head.data(), static_cast<size_t>(head.size()), 0);
        if (n < 0)
            return fail(libav::errorText(AVERROR(errno)) + QStringLiteral(": ") + name);
        head.truncate(n);
        const QString kind = demuxers::refusedKind(head, QFile::decodeName(path));
        if (!kind.isEmpty())
            return fail(QStringLiteral("%1 is %2, not a media file").arg(name, kind));
    }

    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
    if (!buffer)
        return fail(libav::errorText(AVERROR(ENOMEM)));
    io.reset(avio_alloc_context(buffer, IoBufferSize, 0, this, &Impl::readFile, nullptr, &Impl::seekFile));
    if (!io) {
        av_free(buffer);
        return fail(libav::errorText(AVERROR(ENOMEM)));
    }

    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx)
        return fail(libav::errorText(AVERROR(ENOMEM)));
    ctx->pb = io.get();
    ctx->io_open = &Impl::refuseOpen;
    ctx->interrupt_callback = {&Impl::interrupted, this};
    ctx->probesize = ProbeSize;

    LogCapture log;
    deadline = Clock::now() + OpenTimeLimit;
    int ret = 0;
    libav::Dict options;
    // An image name with '%' is one file, not a numbered sequence. Only the
    // demuxers of media files and pictures are used, and no protocol but
    // plain files for any nested context a demuxer makes on its own.
    if ((ret = options.set("pattern_type", "none")) < 0 ||
        (ret = options.set("format_whitelist", demuxers::allowList().constData())) < 0 ||
        (ret = options.set("protocol_whitelist", "file")) < 0) {
        avformat_free_context(ctx);
        return fail(libav::errorText(ret));
    }
    // The name passed along only serves as a format hint (its extension).
    ret = avformat_open_input(&ctx, path.constData(), forced, options.ref());
    if (ret < 0) { // the library has freed ctx
        if (Clock::now() > deadline)
            return fail(QStringLiteral("Reading the file took too long"));
        if (log.text().startsWith(QLatin1String("Format not on whitelist")))
            return fail(QStringLiteral("%1 is not a media file the program reads").arg(name));
        return fail(libav::errorText(ret));
    }
    fmt.reset(ctx);

    // The decoders opened to analyse the streams get the same picture-size
    // cap as the preview decoder.
    std::vector<AVDictionary*> streamOptions(fmt->nb_streams, nullptr);
    for (AVDictionary*& o : streamOptions)
        if (ret >= 0)
            ret = av_dict_set_int(&o, "max_pixels", MaxPixels, 0);
    if (ret >= 0)
        ret = avformat_find_stream_info(fmt.get(), streamOptions.empty() ? nullptr : streamOptions.data());
    for (AVDictionary*& o : streamOptions)
        av_dict_free(&o);
    const bool tooSlow = Clock::now() > deadline;
    deadline = Clock::time_point::max();
    if (tooSlow)
        return fail(QStringLiteral("Reading the file took too long"));
    if (ret < 0)
        return fail(log.explain(libav::errorText(ret)));

    videoCount = audioCount = 0;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVMediaType type = fmt->streams[i]->codecpar->codec_type;
        videoCount += type == AVMEDIA_TYPE_VIDEO;
        audioCount += type == AVMEDIA_TYPE_AUDIO;
    }
    ret = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    videoIndex = ret >= 0 ? ret : -1;
    ret = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    audioIndex = ret >= 0 ? ret : -1;

    if (const AVStream* v = stream(videoIndex)) {
        const qint64 w = v->codecpar->width, h = v->codecpar->height;
        if (w * h > MaxPixels)
            return fail(
                QStringLiteral("Picture size %1x%2 is larger than the decoder accepts").arg(w).arg(h));
        if (w <= 0 || h <= 0)
            return fail(log.explain(QStringLiteral("Cannot read the picture size of the video stream")));
    }
    fileName = name;
    return true;
}

QString TFFDecoder::Impl::describe() const {
    if (!fmt)
        return {};
    // Only names here, no measured numbers: callers search this text for
    // codec names such as "264", which a bit rate or a frame height could
    // otherwise contain.
    QString text = QStringLiteral("File: ") + fileName + QLatin1Char('\n');
    text += QStringLiteral("Format: ") + QString::fromUtf8(fmt->iformat->name);
    if (fmt->iformat->long_name)
        text += QStringLiteral(" (") + QString::fromUtf8(fmt->iformat->long_name) + QLatin1Char(')');
    text += QLatin1Char('\n');
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVCodecParameters* par = fmt->streams[i]->codecpar;
        const char* type = av_get_media_type_string(par->codec_type);
        text += QStringLiteral("Stream #%1: ").arg(i);
        text += type ? QString::fromLatin1(type) : QStringLiteral("unknown");
        text += QStringLiteral(": ") + QString::fromUtf8(avcodec_get_name(par->codec_id));
        if (const AVCodecDescriptor* desc = avcodec_descriptor_get(par->codec_id); desc && desc->long_name)
            text += QStringLiteral(" (") + QString::fromUtf8(desc->long_name) + QLatin1Char(')');
        const QString tag = codecTag(par->codec_tag);
        if (!tag.isEmpty())
            text += QStringLiteral(" [") + tag + QLatin1Char(']');
        text += QLatin1Char('\n');
    }
    return text;
}

bool TFFDecoder::Impl::openCodec(int index) {
    if (codec && codecStream == index)
        return true;
    codec.reset();
    codecStream = -1;
    haveFrame = false;
    const AVStream* st = stream(index);
    if (!st)
        return refuse(QStringLiteral("No such stream: %1").arg(index));
    if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        return refuse(QStringLiteral("Stream %1 is not a video stream").arg(index));
    const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!dec)
        return refuse(QStringLiteral("No decoder for ") +
                      QString::fromUtf8(avcodec_get_name(st->codecpar->codec_id)));
    libav::CodecPtr ctx(avcodec_alloc_context3(dec));
    if (!ctx)
        return refuse(libav::errorText(AVERROR(ENOMEM)));
    int ret = avcodec_parameters_to_context(ctx.get(), st->codecpar);
    if (ret < 0)
        return refuse(libav::errorText(ret));
    ctx->pkt_timebase = st->time_base;
    // Frame threading holds the first pictures back until every thread has
    // one, which makes a one-picture preview slower; slices are fine.
    ctx->thread_type = FF_THREAD_SLICE;
    ctx->thread_count = 0;
    libav::Dict options;
    if ((ret = options.set("max_pixels", MaxPixels)) < 0)
        return refuse(libav::errorText(ret));
    ret = avcodec_open2(ctx.get(), dec, options.ref());
    if (ret < 0)
        return refuse(libav::errorText(ret));
    if (!packet)
        packet.reset(av_packet_alloc());
    if (!frame)
        frame.reset(av_frame_alloc());
    if (!packet || !frame)
        return refuse(libav::errorText(AVERROR(ENOMEM)));
    codec = std::move(ctx);
    codecStream = index;
    return true;
}

bool TFFDecoder::Impl::seek(qint64 t, int flags) {
    if (!fmt)
        return refuse(QStringLiteral("No file is open"));
    int index = -1;
    int64_t target = t;
    if (!(flags & AVSEEK_FLAG_BYTE)) {
        if (fmt->start_time != AV_NOPTS_VALUE)
            target += fmt->start_time;
        if (const AVStream* st = stream(videoIndex)) {
            index = videoIndex;
            target = av_rescale_q(target, AV_TIME_BASE_Q, st->time_base);
        }
    }
    const Clock::time_point outer = deadline; // a decode call may be running
    deadline = std::min(outer, Clock::now() + DecodeTimeLimit);
    int ret = av_seek_frame(fmt.get(), index, target, flags);
    deadline = outer;
    if (ret < 0)
        return refuse(libav::errorText(ret));
    // The image2 demuxer reads a single picture through our reader from
    // wherever it stands, expecting a freshly opened file: start it over.
    if (qstrcmp(fmt->iformat->name, "image2") == 0 && (ret = avio_seek(fmt->pb, 0, SEEK_SET)) < 0)
        return refuse(libav::errorText(ret));
    if (codec)
        avcodec_flush_buffers(codec.get());
    haveFrame = false;
    flushed = false;
    pictureSinceSeek = false;
    seekTarget = flags & AVSEEK_FLAG_BYTE ? -1 : t;
    backoff = 0;
    return true;
}

bool TFFDecoder::Impl::stepBack() {
    // Files without an index (MPEG-PS/TS) seek to any packet near the
    // target, not to a key frame; near the end no key frame may follow, and
    // the decoder reaches the end without a picture. Going back further, in
    // growing steps, finds the key frame the picture needs.
    if (pictureSinceSeek || seekTarget <= 0)
        return false;
    backoff = std::max<qint64>(AV_TIME_BASE / 2, backoff * 2);
    const qint64 target = std::max<qint64>(0, seekTarget - backoff);
    const qint64 keep = backoff;
    if (!seek(target, AVSEEK_FLAG_BACKWARD))
        return false;
    backoff = keep;
    return true;
}

bool TFFDecoder::Impl::decode(int index) {
    if (!fmt) {
        error = QStringLiteral("No file is open");
        return false;
    }
    if (index < 0)
        index = videoIndex;
    if (index < 0) {
        error = QStringLiteral("No video stream");
        return false;
    }
    if (!openCodec(index))
        throw EEngineError(error.toStdString());
    haveFrame = false;

    struct DeadlineGuard {
        Impl* self;
        ~DeadlineGuard() { self->deadline = Clock::time_point::max(); }
    } guard{this};
    deadline = Clock::now() + DecodeTimeLimit;
    LogCapture log;

    int errorsInARow = 0;
    QString lastDecodeError;
    auto decodeFailed = [&](int code) {
        lastDecodeError = log.explain(libav::errorText(code));
        if (++errorsInARow >= MaxDecodeErrorsInARow) {
            error = lastDecodeError;
            throw EEngineError(error.toStdString());
        }
    };

    for (;;) {
        int ret = avcodec_receive_frame(codec.get(), frame.get());
        if (ret >= 0) {
            haveFrame = true;
            pictureSinceSeek = true;
            backoff = 0;
            return true;
        }
        if (ret == AVERROR_EOF) {
            if (stepBack())
                continue;
            flushed = true;
            if (!lastDecodeError.isEmpty()) {
                // The file ended after damaged data and no picture came.
                error = lastDecodeError;
                throw EEngineError(error.toStdString());
            }
            error.clear();
            return false;
        }
        if (ret != AVERROR(EAGAIN)) {
            decodeFailed(ret); // then try on; the end of the file decides
            continue;
        }
        if (flushed) // drained already: nothing more will come
            return false;

        ret = av_read_frame(fmt.get(), packet.get());
        if (ret == AVERROR_EXIT) {
            error = QStringLiteral("Reading the file took too long");
            throw EEngineError(error.toStdString());
        }
        // Some demuxers report a cut-short last packet as an error once the
        // file is read to its end: that is the end of the file too.
        if (ret == AVERROR_EOF || (ret < 0 && fmt->pb && avio_feof(fmt->pb))) {
            ret = avcodec_send_packet(codec.get(), nullptr); // drain the pictures held back
            if (ret < 0 && ret != AVERROR_EOF)
                decodeFailed(ret);
            flushed = true;
            continue;
        }
        if (ret < 0) {
            error = log.explain(libav::errorText(ret));
            throw EEngineError(error.toStdString());
        }
        if (packet->stream_index == index) {
            ret = avcodec_send_packet(codec.get(), packet.get());
            if (ret < 0)
                decodeFailed(ret);
            else
                errorsInARow = 0;
        }
        av_packet_unref(packet.get());
    }
}

bool TFFDecoder::Impl::toImage(QImage& out) {
    if (!haveFrame) {
        error = QStringLiteral("No picture has been decoded");
        return false;
    }
    const AVFrame* f = frame.get();
    const int w = f->width, h = f->height;
    if (w <= 0 || h <= 0) {
        error = QStringLiteral("The decoded picture is empty");
        return false;
    }
    // Display size: non-square pixels widen or narrow the picture, the
    // height stays.
    AVRational sar = av_guess_sample_aspect_ratio(fmt.get(), stream(codecStream), frame.get());
    int dw = w;
    if (sar.num > 0 && sar.den > 0 && sar.num != sar.den)
        dw = static_cast<int>(av_rescale(w, sar.num, sar.den));
    if (dw <= 0 || static_cast<qint64>(dw) * h > MaxPixels)
        dw = w;

    // A context made for other sizes or formats starts with default colours.
    const std::array<int, 4> key{w, h, f->format, dw};
    if (key != swsKey)
        swsColorspace = swsRange = -1;
    swsKey = key;
    sws.reset(sws_getCachedContext(sws.release(), w, h, static_cast<AVPixelFormat>(f->format), dw, h,
                                   AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws) {
        error = QStringLiteral("Cannot convert pictures of format ") +
                QString::fromUtf8(av_get_pix_fmt_name(static_cast<AVPixelFormat>(f->format)));
        return false;
    }
    // YUV to RGB needs the right matrix and range: HD pictures use BT.709,
    // JPEG-style pictures the full range.
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
    int colorspace = f->colorspace;
    if (colorspace == AVCOL_SPC_UNSPECIFIED || colorspace == AVCOL_SPC_RESERVED)
        colorspace = h >= 720 ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG;
    const int range =
        f->color_range == AVCOL_RANGE_JPEG || (desc && QByteArray(desc->name).startsWith("yuvj"));
    if (colorspace != swsColorspace || range != swsRange) {
        int* invTable = nullptr;
        int* table = nullptr;
        int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(sws.get(), &invTable, &srcRange, &table, &dstRange, &brightness,
                                     &contrast, &saturation) >= 0) {
            const int* coefficients = sws_getCoefficients(colorspace);
            // On failure the default matrix stays and the next picture tries again.
            if (sws_setColorspaceDetails(sws.get(), coefficients, range, table, dstRange, brightness,
                                         contrast, saturation) >= 0) {
                swsColorspace = colorspace;
                swsRange = range;
            }
        }
    }

    // The scaler needs an aligned, padded destination (it may write past the
    // last pixel of a row and past the last row): the picture is converted
    // into such a buffer, and the image is made over it with that stride, so
    // Qt frees it with the image. A fresh buffer each time: an image the
    // caller still holds keeps its own.
    const qint64 stride = FFALIGN(static_cast<qint64>(dw) * 4, PictureAlign);
    const qint64 bytes = stride * (h + 1) + PictureAlign;
    auto* buffer = bytes <= INT_MAX ? static_cast<uchar*>(av_malloc(static_cast<size_t>(bytes))) : nullptr;
    if (!buffer) {
        error = libav::errorText(AVERROR(ENOMEM));
        return false;
    }
    uint8_t* dst[4] = {buffer, nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(stride), 0, 0, 0};
    const int ret = sws_scale(sws.get(), f->data, f->linesize, 0, h, dst, dstStride);
    if (ret <= 0) {
        av_free(buffer);
        error = QStringLiteral("Cannot convert the picture");
        return false;
    }
    out = QImage(
        buffer, dw, h, stride, QImage::Format_RGB32, [](void* p) { av_free(p); }, buffer);
    if (out.isNull()) {
        av_free(buffer);
        error = libav::errorText(AVERROR(ENOMEM));
        return false;
    }
    // Pictures with transparency carry it into the fourth byte; an RGB32
    // image must have it opaque.
    if (desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA)) {
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < dw; ++x)
                line[x] |= 0xff000000u;
        }
    }
    // Pictures stored sideways are shown upright, as ffmpeg writes them.
    if (const int turn = uprightTurn(stream(codecStream))) {
        QImage upright = out.transformed(QTransform().rotate(turn));
        if (upright.isNull()) {
            error = libav::errorText(AVERROR(ENOMEM));
            return false;
        }
        out = std::move(upright);
    }
    return true;
}

TFFDecoder::TFFDecoder() : d(std::make_unique<Impl>()) {
    // The program logs nothing; failures reach the user through lastError().
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_callback(&keepFirstError); });
}
TFFDecoder::~TFFDecoder() {
    d->close();
}

bool TFFDecoder::openSource(const QString& fileName, const QString& formatName) {
    return d->open(fileName, formatName);
}

void TFFDecoder::closeSource() {
    d->close();
}
bool TFFDecoder::isOpen() const {
    return d->fmt != nullptr;
}

TFileStreamInfo TFFDecoder::fileInfo() const {
    TFileStreamInfo info;
    if (!d->fmt)
        return info;
    const AVFormatContext* f = d->fmt.get();
    info.fileName = d->fileName;
    info.formatName = QString::fromUtf8(f->iformat->name);
    info.duration = f->duration == AV_NOPTS_VALUE ? -1 : f->duration;
    info.startTime = f->start_time == AV_NOPTS_VALUE ? 0 : f->start_time;
    info.bitRate = f->bit_rate > 0 ? f->bit_rate : -1;
    info.streamCount = static_cast<int>(f->nb_streams);
    return info;
}

TVideoStreamInfo TFFDecoder::videoInfo() const {
    TVideoStreamInfo info;
    const AVStream* st = d->stream(d->videoIndex);
    if (!st)
        return info;
    const AVCodecParameters* par = st->codecpar;
    info.streamIndex = d->videoIndex;
    info.codecName = QString::fromUtf8(avcodec_get_name(par->codec_id));
    info.codecTag = codecTag(par->codec_tag);
    info.duration = st->duration > 0 ? toMicroseconds(st->duration, st->time_base) : -1;
    info.codedWidth = par->width;
    info.codedHeight = par->height;
    info.rotation = uprightTurn(st);
    const bool sideways = info.rotation == 90 || info.rotation == 270;
    info.width = sideways ? par->height : par->width;
    info.height = sideways ? par->width : par->height;
    AVRational rate = st->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = st->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        info.frameRateNum = rate.num;
        info.frameRateDen = rate.den;
    }
    info.bitRate = par->bit_rate > 0 ? par->bit_rate : -1;
    if (const char* pf = av_get_pix_fmt_name(static_cast<AVPixelFormat>(par->format)))
        info.pixelFormat = QString::fromUtf8(pf);
    return info;
}

TAudioStreamInfo TFFDecoder::audioInfo() const {
    TAudioStreamInfo info;
    const AVStream* st = d->stream(d->audioIndex);
    if (!st)
        return info;
    const AVCodecParameters* par = st->codecpar;
    info.streamIndex = d->audioIndex;
    info.codecName = QString::fromUtf8(avcodec_get_name(par->codec_id));
    info.duration = st->duration > 0 ? toMicroseconds(st->duration, st->time_base) : -1;
    info.sampleRate = par->sample_rate > 0 ? par->sample_rate : -1;
    info.channels = par->ch_layout.nb_channels > 0 ? par->ch_layout.nb_channels : -1;
    info.bitRate = par->bit_rate > 0 ? par->bit_rate : -1;
    return info;
}

QString TFFDecoder::infoText() const {
    return d->describe();
}
qint64 TFFDecoder::fileSize() const {
    return d->fmt ? d->size : -1;
}
MediaFacts TFFDecoder::facts() const {
    MediaFacts m;
    if (!isOpen())
        return m;
    const TFileStreamInfo file = fileInfo();
    const TVideoStreamInfo video = videoInfo();
    const TAudioStreamInfo audio = audioInfo();
    m.loaded = true;
    m.path = file.fileName;
    m.infoText = infoText();
    m.formatName = file.formatName;
    m.duration = file.duration;
    m.startTime = file.startTime;
    m.fileSize = fileSize();
    m.containerBitRate = file.bitRate;
    m.videoStreamCount = videoStreamCount();
    m.audioStreamCount = audioStreamCount();
    m.videoStream = video.streamIndex;
    m.videoCodec = video.codecName;
    m.videoCodecTag = video.codecTag;
    m.videoDuration = video.duration;
    m.width = video.width;
    m.height = video.height;
    m.codedWidth = video.codedWidth;
    m.codedHeight = video.codedHeight;
    m.rotation = video.rotation;
    m.frameRateNum = video.frameRateNum;
    m.frameRateDen = video.frameRateDen;
    m.videoBitRate = video.bitRate;
    m.pixelFormat = video.pixelFormat;
    m.audioStream = audio.streamIndex;
    m.audioCodec = audio.codecName;
    m.audioDuration = audio.duration;
    m.sampleRate = audio.sampleRate;
    m.channels = audio.channels;
    m.audioBitRate = audio.bitRate;
    return m;
}

int TFFDecoder::videoStreamIndex() const {
    return d->videoIndex;
}
int TFFDecoder::audioStreamIndex() const {
    return d->audioIndex;
}
int TFFDecoder::videoStreamCount() const {
    return d->videoCount;
}
int TFFDecoder::audioStreamCount() const {
    return d->audioCount;
}

bool TFFDecoder::seekTo(qint64 t, int flags) {
    return d->seek(t, flags);
}
bool TFFDecoder::decodeNextFrame(int streamIndex) {
    return d->decode(streamIndex);
}
bool TFFDecoder::frameToBitmap(QImage& out) {
    return d->toImage(out);
}

QString TFFDecoder::lastError() const {
    return d->error;
}

qint64 TFFDecoder::frameTime() const {
    const AVStream* st = d->stream(d->codecStream);
    if (!d->haveFrame || !st || d->frame->best_effort_timestamp == AV_NOPTS_VALUE)
        return -1;
    qint64 t = toMicroseconds(d->frame->best_effort_timestamp, st->time_base);
    if (d->fmt->start_time != AV_NOPTS_VALUE)
        t -= d->fmt->start_time;
    return t;
}
