#pragma once
// Owners for the libav objects the decoder holds: each frees its object with
// the library's own release function, so no early return can leak one.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libswscale/swscale.h>
}

#include <QString>

#include <memory>

namespace libav {

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFreer {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};
// A custom I/O context owns the buffer it was given (the library may have
// replaced it), so both go together.
struct IoFreer {
    void operator()(AVIOContext* c) const {
        if (c)
            av_freep(&c->buffer);
        avio_context_free(&c);
    }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFreer>;
using IoPtr = std::unique_ptr<AVIOContext, IoFreer>;

// An option dictionary freed when it goes out of scope.
class Dict {
public:
    Dict() = default;
    ~Dict() { av_dict_free(&d_); }
    Dict(const Dict&) = delete;
    Dict& operator=(const Dict&) = delete;
    // Negative (out of memory) on failure.
    int set(const char* key, const char* value) { return av_dict_set(&d_, key, value, 0); }
    int set(const char* key, long long value) { return av_dict_set_int(&d_, key, value, 0); }
    AVDictionary** ref() { return &d_; }

private:
    AVDictionary* d_ = nullptr;
};

// The library's text for an error code ("No such file or directory",
// "Invalid data found when processing input", ...).
inline QString errorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, buf, sizeof buf) < 0)
        return QStringLiteral("Error %1").arg(code);
    return QString::fromUtf8(buf);
}

} // namespace libav
