/*
 * Turns one audio file into 16-bit interleaved frames at a chosen rate and channel count. open
 * finds the best audio stream and opens its decoder, and it also drops any converter and fifo, so
 * setOutput must follow each open before read. read calls pump until the fifo holds the frames
 * asked for or decoding has ended. pump either moves one decoded frame through convert into the
 * fifo or feeds the decoder one packet. At end of file the decoder is drained and then the
 * converter flushed, which sets ended. A deadline on the FileInput bounds each read call.
 */
#include "engine/audiosource.h"

#include "engine/decoder_libav.h"
#include "engine/fileinput.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long opening the file, and one read() call, may take before the
// library is told to give up.
constexpr auto OpenTimeLimit = std::chrono::seconds(8);
// Set at the start of every read() and lifted when it returns, so it bounds one call, not the
// whole sound.
constexpr auto ReadTimeLimit = std::chrono::seconds(10);
// Damaged packets are skipped like ffmpeg does; this many in a row without
// sound means the stream cannot be decoded.
constexpr int MaxDecodeErrorsInARow = 64;

// unique_ptr deleters; swr_free takes the pointer's address and nulls the copy.
struct SwrFreer {
    void operator()(SwrContext* c) const { swr_free(&c); }
};
struct FifoFreer {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

} // namespace

struct TAudioSource::Impl {
    // The open file; the decoder and the converter below work on its stream.
    libav::FileInput in;
    libav::CodecPtr codec;
    libav::PacketPtr packet;
    libav::FramePtr frame;
    std::unique_ptr<SwrContext, SwrFreer> swr;
    std::unique_ptr<AVAudioFifo, FifoFreer> fifo;
    // Reused across calls; each conversion resizes it to room × channels × 2 bytes.
    std::vector<uint8_t> buffer; // converted samples on their way to the fifo

    int stream = -1;
    QString name;
    QString error;
    bool draining = false; // end of file: the decoder is being emptied
    bool ended = false;    // decoder and converter are empty
    // Reset by every decoded frame, so only an unbroken run of failures counts.
    int errorsInARow = 0;

    // Kept by close() and released only by setOutput and the destructor, while close() drops the
    // fifo; read() therefore fails after a reopen until setOutput runs again.
    int outRate = 0;
    AVChannelLayout outLayout{};
    // What the converter was set up for.
    int swrFormat = -1;
    int swrRate = 0;
    AVChannelLayout swrLayout{};

    ~Impl() {
        close();
        av_channel_layout_uninit(&outLayout);
    }

    // error is kept, so fail() can close first and then record its text.
    void close() {
        fifo.reset();
        swr.reset();
        av_channel_layout_uninit(&swrLayout);
        swrFormat = -1;
        swrRate = 0;
        codec.reset();
        in.close();
        stream = -1;
        name.clear();
        draining = ended = false;
        errorsInARow = 0;
    }
    bool fail(const QString& text) {
        close();
        error = text;
        return false;
    }
    // Unlike fail(), keeps the file and decoder open.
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
    if (!in.open(fileName, {}, OpenTimeLimit))
        return fail(in.error());
    AVFormatContext* fmt = in.format();

    const AVCodec* dec = nullptr;
    // Returns the stream index and sets dec to its decoder.
    int ret = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &dec, 0);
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
    // The editor takes its default output format from these, so a sound without a rate or channel
    // count is refused.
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
    // A layout with unspecified order becomes the default one for its channel count: two channels
    // are treated as stereo.
    if (in->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, in->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&inLayout, &in->ch_layout) < 0)
        return false;
    // A stream may change its format midway; the converter follows.
    if (!swr || swrFormat != in->format || swrRate != in->sample_rate ||
        av_channel_layout_compare(&swrLayout, &inLayout) != 0) {
        // Samples the old converter still holds are flushed first, so they reach the fifo before
        // any sample of the new format.
        if (swr && !flushConverter()) {
            av_channel_layout_uninit(&inLayout);
            return false;
        }
        SwrContext* s = nullptr;
        // The output is always S16 interleaved at outRate and outLayout, whatever the input.
        int ret = swr_alloc_set_opts2(&s, &outLayout, AV_SAMPLE_FMT_S16, outRate, &inLayout,
                                      static_cast<AVSampleFormat>(in->format), in->sample_rate, 0, nullptr);
        // swr owns whatever was allocated, so it is freed on every path.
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
        // The struct copy hands inLayout's contents to swrLayout, which is why inLayout is not
        // released on this path.
        swrLayout = inLayout;
    } else {
        av_channel_layout_uninit(&inLayout);
    }
    // An upper bound for this frame plus what the converter holds; with room 1000 and stereo the
    // buffer takes 1000 × 2 × 2 = 4000 bytes.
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
    // One plane, because S16 is interleaved.
    void* planes[] = {buffer.data()};
    // The fifo grows on write; fewer samples than got means its allocation failed.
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
        // With no input, swr_convert returns what is buffered; the loop ends when nothing is left.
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
    // Frames the decoder already holds are taken before more packets are fed in.
    int ret = avcodec_receive_frame(codec.get(), frame.get());
    if (ret == 0) {
        errorsInARow = 0;
        const bool ok = convert(frame.get());
        av_frame_unref(frame.get());
        return ok;
    }
    // The decoder is fully drained: the converter's tail goes to the fifo, and ended stops
    // read()'s loop.
    if (ret == AVERROR_EOF) {
        ended = true;
        return flushConverter();
    }
    // A decode error is skipped unless it is the 65th in a row.
    if (ret != AVERROR(EAGAIN)) {
        if (++errorsInARow > MaxDecodeErrorsInARow) {
            error = libav::errorText(ret);
            return false;
        }
        return true;
    }
    if (draining) // the decoder wants input it will never get
        return true;
    ret = av_read_frame(in.format(), packet.get());
    if (ret == AVERROR_EOF) {
        draining = true;
        // A null packet puts the decoder into draining, after which it returns held frames and
        // then EOF.
        avcodec_send_packet(codec.get(), nullptr);
        return true;
    }
    if (ret < 0) {
        // A read that fails after the deadline is reported as too slow, whatever code the library
        // returned.
        error = Clock::now() > in.deadline ? QStringLiteral("Reading the file took too long")
                                           : libav::errorText(ret);
        return false;
    }
    // Packets of other streams are skipped but still released.
    if (packet->stream_index == stream) {
        ret = avcodec_send_packet(codec.get(), packet.get());
        if (ret < 0 && ret != AVERROR(EAGAIN) && ++errorsInARow > MaxDecodeErrorsInARow) {
            av_packet_unref(packet.get());
            error = libav::errorText(ret);
            return false;
        }
    }
    // Released on every path so the packet can be reused by the next call.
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
    // Prefers the coded depth; otherwise the decoded sample size, e.g. a 4-byte sample format
    // gives 32.
    if (d->codec->bits_per_raw_sample > 0)
        return d->codec->bits_per_raw_sample;
    return av_get_bytes_per_sample(d->codec->sample_fmt) * 8;
}

qint64 TAudioSource::duration() const {
    if (!d->in.format())
        return -1;
    const AVStream* st = d->in.format()->streams[d->stream];
    // Stream units are rescaled to microseconds: 441000 at 1/44100 gives 10,000,000. The
    // container's duration is already in microseconds.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        return av_rescale_q(st->duration, st->time_base, AV_TIME_BASE_Q);
    if (d->in.format()->duration != AV_NOPTS_VALUE && d->in.format()->duration > 0)
        return d->in.format()->duration;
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
    // The default layout for the count, so 2 gives stereo.
    av_channel_layout_default(&d->outLayout, channels);
    // The converter is dropped so the next frame builds one for the new output.
    d->swr.reset();
    d->swrFormat = -1;
    // Room for 4096 frames at first; writes enlarge it.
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
    d->in.deadline = Clock::now() + ReadTimeLimit;
    // Decodes only until the request can be met, so memory stays near one request plus one frame.
    while (!d->ended && av_audio_fifo_size(d->fifo.get()) < frames) {
        if (!d->pump()) {
            d->in.deadline = Clock::time_point::max();
            return -1;
        }
    }
    d->in.deadline = Clock::time_point::max();
    void* planes[] = {out};
    // Fewer frames than asked only once decoding has ended; 0 when the fifo is also empty.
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
