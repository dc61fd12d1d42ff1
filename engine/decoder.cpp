#include "engine/decoder.h"

#include "engine/decoder_libav.h"
#include "engine/fileinput.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <QTransform>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long one open (header read and stream analysis) or one decode call may
// take before the library is told to give up. A FIFO is refused before this
// matters; these bound files that make a demuxer crawl.
constexpr auto OpenTimeLimit = std::chrono::seconds(8);
constexpr auto DecodeTimeLimit = std::chrono::seconds(10);
constexpr int64_t ProbeSize = 5'000'000; // bytes read to find the streams
// Rows of a converted picture are padded to this many bytes, and the buffer
// gets one row more: the scaler writes whole blocks and may go past the last
// pixel of a row, and past the last row.
constexpr int PictureAlign = 64;
// Damaged packets are skipped like ffmpeg does; this many in a row without a
// picture means the stream cannot be decoded.
constexpr int MaxDecodeErrorsInARow = 64;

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
    // The open file; the decoder and the converter below work on its streams.
    libav::FileInput in;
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
    int videoIndex = -1;
    int audioIndex = -1;
    int videoCount = -1;
    int audioCount = -1;
    QString error;

    void close() {
        sws.reset();
        swsColorspace = swsRange = -1;
        codec.reset();
        codecStream = -1;
        in.close();
        haveFrame = false;
        flushed = false;
        seekTarget = -1;
        pictureSinceSeek = false;
        backoff = 0;
        fileName.clear();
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

    AVFormatContext* fmt() const { return in.format(); }

    AVStream* stream(int index) const {
        if (!fmt() || index < 0 || index >= static_cast<int>(fmt()->nb_streams))
            return nullptr;
        return fmt()->streams[index];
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
    libav::FileInput::Options options;
    options.formatName = formatName;
    options.probeSize = ProbeSize;
    options.maxPixels = MaxPixels;
    if (!in.open(name, options, OpenTimeLimit))
        return fail(in.error());
    videoCount = audioCount = 0;
    int ret = 0;
    for (unsigned i = 0; i < fmt()->nb_streams; ++i) {
        const AVMediaType type = fmt()->streams[i]->codecpar->codec_type;
        videoCount += type == AVMEDIA_TYPE_VIDEO;
        audioCount += type == AVMEDIA_TYPE_AUDIO;
    }
    ret = av_find_best_stream(fmt(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    videoIndex = ret >= 0 ? ret : -1;
    ret = av_find_best_stream(fmt(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    audioIndex = ret >= 0 ? ret : -1;

    if (const AVStream* v = stream(videoIndex)) {
        const qint64 w = v->codecpar->width, h = v->codecpar->height;
        if (w * h > MaxPixels)
            return fail(
                QStringLiteral("Picture size %1x%2 is larger than the decoder accepts").arg(w).arg(h));
        if (w <= 0 || h <= 0)
            return fail(libav::explain(QStringLiteral("Cannot read the picture size of the video stream"),
                                       in.openLog()));
    }
    fileName = name;
    return true;
}

QString TFFDecoder::Impl::describe() const {
    if (!fmt())
        return {};
    // Only names here, no measured numbers: callers search this text for
    // codec names such as "264", which a bit rate or a frame height could
    // otherwise contain.
    QString text = QStringLiteral("File: ") + fileName + QLatin1Char('\n');
    text += QStringLiteral("Format: ") + QString::fromUtf8(fmt()->iformat->name);
    if (fmt()->iformat->long_name)
        text += QStringLiteral(" (") + QString::fromUtf8(fmt()->iformat->long_name) + QLatin1Char(')');
    text += QLatin1Char('\n');
    for (unsigned i = 0; i < fmt()->nb_streams; ++i) {
        const AVCodecParameters* par = fmt()->streams[i]->codecpar;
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
    if (!fmt())
        return refuse(QStringLiteral("No file is open"));
    int index = -1;
    int64_t target = t;
    if (!(flags & AVSEEK_FLAG_BYTE)) {
        if (fmt()->start_time != AV_NOPTS_VALUE)
            target += fmt()->start_time;
        if (const AVStream* st = stream(videoIndex)) {
            index = videoIndex;
            target = av_rescale_q(target, AV_TIME_BASE_Q, st->time_base);
        }
    }
    const Clock::time_point outer = in.deadline; // a decode call may be running
    in.deadline = std::min(outer, Clock::now() + DecodeTimeLimit);
    int ret = av_seek_frame(fmt(), index, target, flags);
    in.deadline = outer;
    if (ret < 0)
        return refuse(libav::errorText(ret));
    // The image2 demuxer reads a single picture through our reader from
    // wherever it stands, expecting a freshly opened file: start it over.
    if (qstrcmp(fmt()->iformat->name, "image2") == 0 && (ret = avio_seek(fmt()->pb, 0, SEEK_SET)) < 0)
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
    if (!fmt()) {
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
        ~DeadlineGuard() { self->in.deadline = Clock::time_point::max(); }
    } guard{this};
    in.deadline = Clock::now() + DecodeTimeLimit;
    libav::LogCapture log;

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

        ret = av_read_frame(fmt(), packet.get());
        if (ret == AVERROR_EXIT) {
            error = QStringLiteral("Reading the file took too long");
            throw EEngineError(error.toStdString());
        }
        // Some demuxers report a cut-short last packet as an error once the
        // file is read to its end: that is the end of the file too.
        if (ret == AVERROR_EOF || (ret < 0 && fmt()->pb && avio_feof(fmt()->pb))) {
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
    AVRational sar = av_guess_sample_aspect_ratio(fmt(), stream(codecStream), frame.get());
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
    libav::captureLibraryLog();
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
    return d->fmt() != nullptr;
}

TFileStreamInfo TFFDecoder::fileInfo() const {
    TFileStreamInfo info;
    if (!d->fmt())
        return info;
    const AVFormatContext* f = d->fmt();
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
    return d->fmt() ? d->in.size() : -1;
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
    if (d->fmt()->start_time != AV_NOPTS_VALUE)
        t -= d->fmt()->start_time;
    return t;
}
