#include "engine/audiosource.h"

#include "engine/demuxers.h"

#include "engine/decoder_libav.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long opening the file, and one read() call, may take before the
// library is told to give up.
constexpr auto OpenTimeLimit = std::chrono::seconds(8);
constexpr auto ReadTimeLimit = std::chrono::seconds(10);
constexpr int IoBufferSize = 64 * 1024;
// Damaged packets are skipped like ffmpeg does; this many in a row without
// sound means the stream cannot be decoded.
constexpr int MaxDecodeErrorsInARow = 64;

struct SwrFreer {
    void operator()(SwrContext* c) const { swr_free(&c); }
};
struct FifoFreer {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

} // namespace

struct TAudioSource::Impl {
    // Destruction order: the format context reads through io, io from fd.
    int fd = -1;
    libav::IoPtr io;
    libav::FormatPtr fmt;
    libav::CodecPtr codec;
    libav::PacketPtr packet;
    libav::FramePtr frame;
    std::unique_ptr<SwrContext, SwrFreer> swr;
    std::unique_ptr<AVAudioFifo, FifoFreer> fifo;
    std::vector<uint8_t> buffer; // converted samples on their way to the fifo

    int stream = -1;
    qint64 size = -1;
    QString name;
    QString error;
    bool draining = false; // end of file: the decoder is being emptied
    bool ended = false;    // decoder and converter are empty
    int errorsInARow = 0;

    int outRate = 0;
    AVChannelLayout outLayout{};
    // What the converter was set up for.
    int swrFormat = -1;
    int swrRate = 0;
    AVChannelLayout swrLayout{};

    Clock::time_point deadline = Clock::time_point::max();

    ~Impl() {
        close();
        av_channel_layout_uninit(&outLayout);
    }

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
    static int64_t seekFile(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<Impl*>(opaque);
        if (whence & AVSEEK_SIZE)
            return self->size;
        const off_t pos = ::lseek(self->fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
        return pos < 0 ? AVERROR(errno) : static_cast<int64_t>(pos);
    }

    void close() {
        fifo.reset();
        swr.reset();
        av_channel_layout_uninit(&swrLayout);
        swrFormat = -1;
        swrRate = 0;
        codec.reset();
        fmt.reset();
        io.reset();
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        stream = -1;
        size = -1;
        name.clear();
        draining = ended = false;
        errorsInARow = 0;
    }
    bool fail(const QString& text) {
        close();
        error = text;
        return false;
    }
    int readFailed(const QString& text) {
        error = text;
        return -1;
    }

    bool open(const QString& fileName);
    bool convert(const AVFrame* in);
    bool flushConverter();
    bool pump();
};

bool TAudioSource::Impl::open(const QString& fileName) {
    close();
    error.clear();
    if (fileName.isEmpty())
        return fail(QStringLiteral("No file name given"));
    // Opened here by the system and checked to be a regular file; the
    // library never parses the name as a protocol, an option or a pattern.
    const QByteArray path = QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
    fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(libav::errorText(AVERROR(errno)) + QStringLiteral(": ") + fileName);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(libav::errorText(AVERROR(errno)) + QStringLiteral(": ") + fileName);
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("Not a regular file: ") + fileName);
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) < 0)
        return fail(libav::errorText(AVERROR(errno)) + QStringLiteral(": ") + fileName);
    size = static_cast<qint64>(st.st_size);
    // A playlist, manifest or session description is refused by name, as
    // the decoder does, rather than as data that cannot be read.
    {
        QByteArray head(4096, '\0');
        const ssize_t n = ::pread(fd, head.data(), static_cast<size_t>(head.size()), 0);
        if (n < 0)
            return fail(libav::errorText(AVERROR(errno)) + QStringLiteral(": ") + fileName);
        head.truncate(n);
        const QString kind = demuxers::refusedKind(head, fileName);
        if (!kind.isEmpty())
            return fail(QStringLiteral("%1 is %2, not a media file").arg(fileName, kind));
    }

    auto* ioBuffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
    if (!ioBuffer)
        return fail(libav::errorText(AVERROR(ENOMEM)));
    io.reset(avio_alloc_context(ioBuffer, IoBufferSize, 0, this, &Impl::readFile, nullptr, &Impl::seekFile));
    if (!io) {
        av_free(ioBuffer);
        return fail(libav::errorText(AVERROR(ENOMEM)));
    }
    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx)
        return fail(libav::errorText(AVERROR(ENOMEM)));
    ctx->pb = io.get();
    ctx->interrupt_callback = {&Impl::interrupted, this};
    // The sound is read from the file itself and nothing else: no nested
    // opens, only the demuxers of media files (the decoder's list), no
    // protocol but plain files.
    ctx->io_open = [](AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
        return AVERROR(EPERM);
    };

    libav::Dict options;
    int ret = options.set("format_whitelist", demuxers::allowList().constData());
    if (ret >= 0)
        ret = options.set("protocol_whitelist", "file");
    if (ret < 0) {
        avformat_free_context(ctx);
        return fail(libav::errorText(ret));
    }
    deadline = Clock::now() + OpenTimeLimit;
    ret = avformat_open_input(&ctx, path.constData(), nullptr, options.ref());
    if (ret < 0) { // the library has freed ctx
        const bool slow = Clock::now() > deadline;
        deadline = Clock::time_point::max();
        return fail(slow ? QStringLiteral("Reading the file took too long") : libav::errorText(ret));
    }
    fmt.reset(ctx);
    ret = avformat_find_stream_info(fmt.get(), nullptr);
    const bool slow = Clock::now() > deadline;
    deadline = Clock::time_point::max();
    if (slow)
        return fail(QStringLiteral("Reading the file took too long"));
    if (ret < 0)
        return fail(libav::errorText(ret));

    const AVCodec* dec = nullptr;
    ret = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &dec, 0);
    if (ret == AVERROR_STREAM_NOT_FOUND)
        return fail(QStringLiteral("No audio stream in ") + fileName);
    if (ret < 0 || !dec)
        return fail(QStringLiteral("No decoder for the audio stream of ") + fileName);
    stream = ret;
    const AVStream* st2 = fmt->streams[stream];
    codec.reset(avcodec_alloc_context3(dec));
    if (!codec)
        return fail(libav::errorText(AVERROR(ENOMEM)));
    if ((ret = avcodec_parameters_to_context(codec.get(), st2->codecpar)) < 0)
        return fail(libav::errorText(ret));
    codec->pkt_timebase = st2->time_base;
    if ((ret = avcodec_open2(codec.get(), dec, nullptr)) < 0)
        return fail(libav::errorText(ret));
    if (codec->ch_layout.nb_channels <= 0 || codec->sample_rate <= 0)
        return fail(QStringLiteral("Cannot read the sound format of ") + fileName);
    packet.reset(av_packet_alloc());
    frame.reset(av_frame_alloc());
    if (!packet || !frame)
        return fail(libav::errorText(AVERROR(ENOMEM)));
    // Only the chosen stream is read.
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        fmt->streams[i]->discard = static_cast<int>(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    name = fileName;
    return true;
}

bool TAudioSource::Impl::convert(const AVFrame* in) {
    AVChannelLayout inLayout{};
    if (in->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, in->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&inLayout, &in->ch_layout) < 0)
        return false;
    // A stream may change its format midway; the converter follows.
    if (!swr || swrFormat != in->format || swrRate != in->sample_rate ||
        av_channel_layout_compare(&swrLayout, &inLayout) != 0) {
        if (swr && !flushConverter()) {
            av_channel_layout_uninit(&inLayout);
            return false;
        }
        SwrContext* s = nullptr;
        int ret = swr_alloc_set_opts2(&s, &outLayout, AV_SAMPLE_FMT_S16, outRate, &inLayout,
                                      static_cast<AVSampleFormat>(in->format), in->sample_rate, 0, nullptr);
        swr.reset(s);
        if (ret >= 0)
            ret = swr_init(swr.get());
        if (ret < 0) {
            av_channel_layout_uninit(&inLayout);
            error = libav::errorText(ret);
            return false;
        }
        swrFormat = in->format;
        swrRate = in->sample_rate;
        av_channel_layout_uninit(&swrLayout);
        swrLayout = inLayout;
    } else {
        av_channel_layout_uninit(&inLayout);
    }
    const int room = swr_get_out_samples(swr.get(), in->nb_samples);
    if (room < 0) {
        error = libav::errorText(room);
        return false;
    }
    buffer.resize(static_cast<size_t>(room) * static_cast<size_t>(outLayout.nb_channels) * 2);
    uint8_t* out = buffer.data();
    const int got =
        swr_convert(swr.get(), &out, room, const_cast<const uint8_t**>(in->extended_data), in->nb_samples);
    if (got < 0) {
        error = libav::errorText(got);
        return false;
    }
    void* planes[] = {buffer.data()};
    if (got > 0 && av_audio_fifo_write(fifo.get(), planes, got) < got) {
        error = libav::errorText(AVERROR(ENOMEM));
        return false;
    }
    return true;
}

bool TAudioSource::Impl::flushConverter() {
    if (!swr)
        return true;
    for (;;) {
        const int room = swr_get_out_samples(swr.get(), 0);
        if (room <= 0)
            return room == 0;
        buffer.resize(static_cast<size_t>(room) * static_cast<size_t>(outLayout.nb_channels) * 2);
        uint8_t* out = buffer.data();
        const int got = swr_convert(swr.get(), &out, room, nullptr, 0);
        if (got < 0) {
            error = libav::errorText(got);
            return false;
        }
        if (got == 0)
            return true;
        void* planes[] = {buffer.data()};
        if (av_audio_fifo_write(fifo.get(), planes, got) < got) {
            error = libav::errorText(AVERROR(ENOMEM));
            return false;
        }
    }
}

// One step of decoding: takes a decoded frame into the fifo, or feeds the
// decoder one packet. False on a failure (error set).
bool TAudioSource::Impl::pump() {
    int ret = avcodec_receive_frame(codec.get(), frame.get());
    if (ret == 0) {
        errorsInARow = 0;
        const bool ok = convert(frame.get());
        av_frame_unref(frame.get());
        return ok;
    }
    if (ret == AVERROR_EOF) {
        ended = true;
        return flushConverter();
    }
    if (ret != AVERROR(EAGAIN)) {
        if (++errorsInARow > MaxDecodeErrorsInARow) {
            error = libav::errorText(ret);
            return false;
        }
        return true;
    }
    if (draining) // the decoder wants input it will never get
        return true;
    ret = av_read_frame(fmt.get(), packet.get());
    if (ret == AVERROR_EOF) {
        draining = true;
        avcodec_send_packet(codec.get(), nullptr);
        return true;
    }
    if (ret < 0) {
        error = Clock::now() > deadline ? QStringLiteral("Reading the file took too long")
                                        : libav::errorText(ret);
        return false;
    }
    if (packet->stream_index == stream) {
        ret = avcodec_send_packet(codec.get(), packet.get());
        if (ret < 0 && ret != AVERROR(EAGAIN) && ++errorsInARow > MaxDecodeErrorsInARow) {
            av_packet_unref(packet.get());
            error = libav::errorText(ret);
            return false;
        }
    }
    av_packet_unref(packet.get());
    return true;
}

TAudioSource::TAudioSource() : d(std::make_unique<Impl>()) {}
TAudioSource::~TAudioSource() = default;

bool TAudioSource::open(const QString& fileName) {
    return d->open(fileName);
}

void TAudioSource::close() {
    d->close();
}

bool TAudioSource::isOpen() const {
    return d->codec != nullptr;
}

int TAudioSource::sampleRate() const {
    return d->codec ? d->codec->sample_rate : 0;
}

int TAudioSource::channels() const {
    return d->codec ? d->codec->ch_layout.nb_channels : 0;
}

int TAudioSource::bitsPerSample() const {
    if (!d->codec)
        return 0;
    if (d->codec->bits_per_raw_sample > 0)
        return d->codec->bits_per_raw_sample;
    return av_get_bytes_per_sample(d->codec->sample_fmt) * 8;
}

qint64 TAudioSource::duration() const {
    if (!d->fmt)
        return -1;
    const AVStream* st = d->fmt->streams[d->stream];
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        return av_rescale_q(st->duration, st->time_base, AV_TIME_BASE_Q);
    if (d->fmt->duration != AV_NOPTS_VALUE && d->fmt->duration > 0)
        return d->fmt->duration;
    return -1;
}

bool TAudioSource::setOutput(int sampleRate, int channels) {
    if (!d->codec) {
        d->error = QStringLiteral("No file is open");
        return false;
    }
    if (sampleRate <= 0 || channels <= 0 || channels > 8) {
        d->error =
            QStringLiteral("Unsupported sound format: %1 Hz, %2 channels").arg(sampleRate).arg(channels);
        return false;
    }
    d->outRate = sampleRate;
    av_channel_layout_uninit(&d->outLayout);
    av_channel_layout_default(&d->outLayout, channels);
    d->swr.reset();
    d->swrFormat = -1;
    d->fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, channels, 4096));
    if (!d->fifo) {
        d->error = libav::errorText(AVERROR(ENOMEM));
        return false;
    }
    return true;
}

int TAudioSource::read(int16_t* out, int frames) {
    if (!d->codec || !d->fifo)
        return d->readFailed(QStringLiteral("No file is open"));
    d->deadline = Clock::now() + ReadTimeLimit;
    while (!d->ended && av_audio_fifo_size(d->fifo.get()) < frames) {
        if (!d->pump()) {
            d->deadline = Clock::time_point::max();
            return -1;
        }
    }
    d->deadline = Clock::time_point::max();
    void* planes[] = {out};
    const int n = std::min(frames, av_audio_fifo_size(d->fifo.get()));
    if (n <= 0)
        return 0;
    const int got = av_audio_fifo_read(d->fifo.get(), planes, n);
    if (got < 0)
        return d->readFailed(libav::errorText(got));
    return got;
}

QString TAudioSource::fileName() const {
    return d->name;
}

QString TAudioSource::lastError() const {
    return d->error;
}
