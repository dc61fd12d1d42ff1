/*
 * Saves a QImage in the format its path's extension names, and reads image files back, choosing
 * between Qt's image plug-ins and FFmpeg's image codecs. For saving, only extensions in codecOf's
 * table are accepted; Qt writes those it has a writer for, and encodeWithLibav handles the rest,
 * converting the picture with libswscale (or, for GIF, with Qt's palette) and writing the encoded
 * bytes through QSaveFile. Reading tries Qt's readers by content first, then falls back to
 * decodeWithLibav, which decodes one frame chosen by extension into an RGBA QImage. FFmpeg objects
 * sit in unique_ptr types whose deleters free them on every early return.
 */
#include "media/imagesave.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;

// Stores text only when the caller passed an error pointer, and always returns false; the decoders
// use it with the comma operator to set the message and still return a null QImage.
bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

QString avError(int code) {
    // The zeroed buffer keeps the text terminated within AV_ERROR_MAX_STRING_SIZE bytes.
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

// The FFmpeg codec of each image extension.
AVCodecID codecOf(const QString& ext) {
    static const struct {
        const char* ext;
        AVCodecID id;
    } table[] = {
        {"jpg", AV_CODEC_ID_MJPEG}, {"jpeg", AV_CODEC_ID_MJPEG}, {"gif", AV_CODEC_ID_GIF},
        {"bmp", AV_CODEC_ID_BMP},   {"png", AV_CODEC_ID_PNG},    {"pcx", AV_CODEC_ID_PCX},
        {"tiff", AV_CODEC_ID_TIFF}, {"tif", AV_CODEC_ID_TIFF},   {"tga", AV_CODEC_ID_TARGA},
        {"pgm", AV_CODEC_ID_PGM},   {"ppm", AV_CODEC_ID_PPM},    {"pam", AV_CODEC_ID_PAM},
        {"sgi", AV_CODEC_ID_SGI},
    };
    // An exact, case-sensitive match, so callers lower-case the extension first; for example "JPG"
    // must arrive as "jpg" to map to MJPEG.
    for (const auto& row : table)
        if (ext == QLatin1String(row.ext))
            return row.id;
    return AV_CODEC_ID_NONE;
}

bool qtWrites(const QString& ext) {
    return QImageWriter::supportedImageFormats().contains(ext.toLatin1());
}

// Copies the palette picture of a GIF: Qt makes the palette (exact up to 256
// colours, a dithered colour cube above), the frame holds the indices. The
// picture goes through RGB32 first, since Qt's conversion of a picture with
// alpha always takes the cube.
bool fillPalette(const QImage& image, AVFrame* frame) {
    const QImage indexed =
        image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
    const QList<QRgb> colours = indexed.colorTable();
    auto* palette = reinterpret_cast<uint32_t*>(frame->data[1]);
    // All 256 palette slots are written; with a 40-colour table, slots 40 to 255 all get the same
    // fixed value.
    for (int i = 0; i < 256; ++i)
        palette[i] = i < colours.size() ? uint32_t(colours[i]) : 0xff000000u;
    // Indexed8 holds one byte per pixel, so width bytes are copied per row; the frame's rows start
    // linesize apart, which can exceed the width because of alignment.
    for (int y = 0; y < frame->height; ++y)
        std::memcpy(frame->data[0] + qsizetype(y) * frame->linesize[0], indexed.constScanLine(y),
                    size_t(frame->width));
    return true;
}

// The encoder's pixel format closest to the source that libswscale can write.
AVPixelFormat targetFormat(const AVCodec* codec, AVPixelFormat source, bool alpha) {
    if (!codec->pix_fmts)
        return AV_PIX_FMT_NONE;
    std::vector<AVPixelFormat> usable;
    // Only formats libswscale can write are kept, since the frame is filled through sws_scale.
    for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
        if (sws_isSupportedOutput(*p))
            usable.push_back(*p);
    if (usable.empty())
        return AV_PIX_FMT_NONE;
    // avcodec_find_best_pix_fmt_of_list reads the list up to an AV_PIX_FMT_NONE terminator.
    usable.push_back(AV_PIX_FMT_NONE);
    int loss = 0;
    return avcodec_find_best_pix_fmt_of_list(usable.data(), source, alpha, &loss);
}

bool encodeWithLibav(const QImage& image, const QString& path, const QString& ext, QString* error) {
    const AVCodec* codec = avcodec_find_encoder(codecOf(ext));
    if (!codec)
        return fail(error, "No image encoder for " + ext);
    const bool alpha = image.hasAlphaChannel();
    // These two Qt formats have the same byte order in memory as AV_PIX_FMT_RGBA and
    // AV_PIX_FMT_RGB24, which lets sws_scale read the QImage's bits directly.
    const QImage source = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const AVPixelFormat sourceFormat = alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
    // GIF skips targetFormat and always gets PAL8, with the palette and indices made by Qt in
    // fillPalette.
    const bool paletted = codec->id == AV_CODEC_ID_GIF;
    const AVPixelFormat format = paletted ? AV_PIX_FMT_PAL8 : targetFormat(codec, sourceFormat, alpha);
    if (format == AV_PIX_FMT_NONE)
        return fail(error, "No usable pixel format for " + ext);

    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!ctx || !frame || !packet)
        return fail(error, QStringLiteral("Out of memory"));
    // Size and pixel format must be on the context before avcodec_open2, which checks them against
    // the encoder.
    ctx->width = source.width();
    ctx->height = source.height();
    ctx->pix_fmt = format;
    // avcodec_open2 rejects a video encoder without a positive time base, even for one picture.
    ctx->time_base = AVRational{1, 25};
    int rc = avcodec_open2(ctx.get(), codec, nullptr);
    if (rc < 0)
        return fail(error, "Cannot open the " + ext + " encoder: " + avError(rc));

    frame->format = format;
    frame->width = ctx->width;
    frame->height = ctx->height;
    // The frame's format, width and height must be set first, because av_frame_get_buffer sizes
    // the planes from them; for PAL8 it also allocates the palette plane that fillPalette writes.
    if ((rc = av_frame_get_buffer(frame.get(), 0)) < 0)
        return fail(error, "Cannot allocate a picture: " + avError(rc));
    if (paletted) {
        fillPalette(source, frame.get());
    } else {
        SwsPtr sws(sws_getContext(ctx->width, ctx->height, sourceFormat, ctx->width, ctx->height, format,
                                  SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!sws)
            return fail(error, "Cannot convert the picture for " + ext);
        // One packed plane, with Qt's bytesPerLine as its stride because QImage pads rows to 4
        // bytes: an RGB888 picture 3 pixels wide has 9 bytes of pixels but a 12-byte row.
        const uint8_t* planes[4] = {source.constBits(), nullptr, nullptr, nullptr};
        const int strides[4] = {int(source.bytesPerLine()), 0, 0, 0};
        sws_scale(sws.get(), planes, strides, 0, ctx->height, frame->data, frame->linesize);
    }
    frame->pts = 0;

    QByteArray bytes;
    // Collects every packet the encoder has ready into bytes. EAGAIN (it wants more input) and EOF
    // (it is fully flushed) end the loop as success, and any other negative code is returned as
    // the error.
    const auto drain = [&]() -> int {
        int r = 0;
        while ((r = avcodec_receive_packet(ctx.get(), packet.get())) >= 0) {
            bytes.append(reinterpret_cast<const char*>(packet->data), packet->size);
            av_packet_unref(packet.get());
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
    };
    // The frame is sent, then a null frame flushes the encoder; the second drain collects packets
    // the encoder held back until that flush.
    if ((rc = avcodec_send_frame(ctx.get(), frame.get())) < 0 || (rc = drain()) < 0 ||
        (rc = avcodec_send_frame(ctx.get(), nullptr)) < 0 || (rc = drain()) < 0)
        return fail(error, "Cannot encode the picture: " + avError(rc));
    if (bytes.isEmpty())
        return fail(error, QStringLiteral("The encoder wrote nothing"));

    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed save
    // leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, file.errorString());
    return true;
}

QImage decodeWithLibav(const QString& path, const QString& ext, QString* error) {
    const AVCodec* codec = avcodec_find_decoder(codecOf(ext));
    if (!codec)
        return fail(error, "No image decoder for " + path), QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, file.errorString() + ": " + path), QImage();
    const QByteArray bytes = file.readAll();

    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    FramePtr frame(av_frame_alloc());
    FramePtr rgba(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    // av_new_packet allocates the packet's buffer at the file's size, and the memcpy below fills
    // it with the whole file.
    if (!ctx || !frame || !rgba || !packet || av_new_packet(packet.get(), int(bytes.size())) < 0)
        return fail(error, QStringLiteral("Out of memory")), QImage();
    std::memcpy(packet->data, bytes.constData(), size_t(bytes.size()));
    int rc = avcodec_open2(ctx.get(), codec, nullptr);
    // One packet holds the whole file, and the null packet that follows flushes the decoder; only
    // the first frame it returns is used.
    if (rc >= 0)
        rc = avcodec_send_packet(ctx.get(), packet.get());
    if (rc >= 0)
        rc = avcodec_send_packet(ctx.get(), nullptr);
    if (rc >= 0)
        rc = avcodec_receive_frame(ctx.get(), frame.get());
    if (rc < 0)
        return fail(error, "Cannot decode " + path + ": " + avError(rc)), QImage();

    // The RGBA frame takes the decoded frame's size before av_frame_get_buffer allocates it.
    rgba->format = AV_PIX_FMT_RGBA;
    rgba->width = frame->width;
    rgba->height = frame->height;
    SwsPtr sws(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                              frame->height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws || av_frame_get_buffer(rgba.get(), 0) < 0)
        return fail(error, "Cannot convert " + path), QImage();
    sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, rgba->data, rgba->linesize);
    QImage image(frame->width, frame->height, QImage::Format_RGBA8888);
    if (image.isNull())
        return fail(error, "Out of memory for " + path), QImage();
    // Each row is copied separately, because the frame's linesize and the QImage's row stride may
    // differ; only width x 4 bytes are pixels.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), rgba->data[0] + qsizetype(y) * rgba->linesize[0],
                    size_t(image.width()) * 4);
    return image;
}

} // namespace

bool saveImageFile(const QImage& image, const QString& path, QString* error) {
    if (image.isNull())
        return fail(error, QStringLiteral("No picture to save"));
    const QString ext = QFileInfo(path).suffix().toLower();
    // Extensions outside codecOf's table are refused, even when Qt has a writer for them.
    if (codecOf(ext) == AV_CODEC_ID_NONE)
        return fail(error, "Unknown image format: " + path);
    // Qt's writer takes precedence whenever it lists the extension; FFmpeg encodes only the
    // table's formats Qt cannot write.
    if (qtWrites(ext)) {
        QImageWriter writer(path, ext.toLatin1());
        if (writer.write(image))
            return true;
        return fail(error, writer.errorString() + ": " + path);
    }
    return encodeWithLibav(image, path, ext, error);
}

QImage readImageFile(const QString& path, QString* error) {
    const QString ext = QFileInfo(path).suffix().toLower();
    QImageReader reader(path);
    // The format comes from the file's contents, so a misnamed file can still be read by Qt.
    reader.setDecideFormatFromContent(true);
    // If Qt accepts the file but fails to read it, the FFmpeg path below still gets a try.
    if (reader.canRead()) {
        QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    // FFmpeg is tried only for extensions in the table and only for paths that are files.
    if (codecOf(ext) == AV_CODEC_ID_NONE || !QFileInfo(path).isFile()) {
        fail(error, "Cannot read " + path);
        return {};
    }
    return decodeWithLibav(path, ext, error);
}
