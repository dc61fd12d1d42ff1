#include "media/imageload.h"

#include "engine/decoder_libav.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
}

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The most bytes read into memory for one of FFmpeg's image decoders: an
// uncompressed 16-bit RGBA picture at the pixel cap, and a little header.
constexpr qint64 kMaxCodedBytes = imageMaxPixels * 8 + (1 << 20);

QString tooLarge(qint64 w, qint64 h) {
    return QStringLiteral("The picture is too large: %1 x %2 pixels").arg(w).arg(h);
}

bool withinCap(qint64 w, qint64 h) {
    return w > 0 && h > 0 && w * h <= imageMaxPixels;
}

// Opens path into file when it is a regular file. The open itself must not
// wait (O_NONBLOCK: a FIFO would wait for a writer), and the type is checked
// on the descriptor that is then read, so nothing can be swapped in between.
bool openRegular(const QString& path, QFile& file, QString& error) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + path;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = QStringLiteral("Not a regular file: ") + path;
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = QStringLiteral("Cannot read ") + path;
        return false;
    }
    return true;
}

// FFmpeg's decoder for the formats Qt has no plug-in for, from the first
// bytes of the file; AV_CODEC_ID_NONE when the contents do not say.
AVCodecID codecFromContents(const QByteArray& head) {
    const auto b = [&head](int i) { return i < head.size() ? static_cast<unsigned char>(head[i]) : 0x100; };
    if (b(0) == 0x01 && b(1) == 0xDA)
        return AV_CODEC_ID_SGI;
    if (head.startsWith("P7") && (b(2) == '\n' || b(2) == '\r' || b(2) == ' '))
        return AV_CODEC_ID_PAM;
    if (b(0) == 0x59 && b(1) == 0xA6 && b(2) == 0x6A && b(3) == 0x95)
        return AV_CODEC_ID_SUNRAST;
    if ((b(0) == 0xFF && b(1) == 0x4F && b(2) == 0xFF && b(3) == 0x51) ||
        head.startsWith(QByteArray("\x00\x00\x00\x0CjP  \r\n\x87\n", 12)))
        return AV_CODEC_ID_JPEG2000;
    // PCX: manufacturer 10, a known version, run-length encoding, 1..8 bits.
    if (b(0) == 0x0A && (b(1) <= 5 && b(1) != 1) && b(2) == 1 &&
        (b(3) == 1 || b(3) == 2 || b(3) == 4 || b(3) == 8))
        return AV_CODEC_ID_PCX;
    return AV_CODEC_ID_NONE;
}

// The same decoders by extension, for files whose contents did not tell.
AVCodecID codecFromExtension(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("pcx"))
        return AV_CODEC_ID_PCX;
    if (ext == QLatin1String("pam"))
        return AV_CODEC_ID_PAM;
    if (ext == QLatin1String("sgi") || ext == QLatin1String("rgb") || ext == QLatin1String("bw"))
        return AV_CODEC_ID_SGI;
    // Qt's TGA plug-in reads only uncompressed pictures; FFmpeg also reads
    // the run-length encoded ones.
    if (ext == QLatin1String("tga"))
        return AV_CODEC_ID_TARGA;
    if (ext == QLatin1String("ras"))
        return AV_CODEC_ID_SUNRAST;
    if (ext == QLatin1String("j2k") || ext == QLatin1String("jp2") || ext == QLatin1String("jpc"))
        return AV_CODEC_ID_JPEG2000;
    return AV_CODEC_ID_NONE;
}

struct AvFree {
    void operator()(uint8_t* p) const { av_free(p); }
};

// Converts a decoded frame to RGBA. The conversion writes into a buffer the
// library allocated with its own alignment and padding (its SIMD code may
// write past a row's end), and the rows are then copied into the QImage.
QImage frameToImage(const AVFrame* frame, QString& error) {
    const int w = frame->width;
    const int h = frame->height;
    libav::SwsPtr sws(sws_getContext(w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_RGBA,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws) {
        error = QStringLiteral("Unsupported pixel format");
        return {};
    }
    uint8_t* dst[4] = {};
    int lines[4] = {};
    const int ret = av_image_alloc(dst, lines, w, h, AV_PIX_FMT_RGBA, 64);
    if (ret < 0) {
        error = libav::errorText(ret);
        return {};
    }
    std::unique_ptr<uint8_t, AvFree> owner(dst[0]);
    sws_scale(sws.get(), frame->data, frame->linesize, 0, h, dst, lines);
    QImage image(w, h, QImage::Format_RGBA8888);
    if (image.isNull()) {
        error = QStringLiteral("Out of memory");
        return {};
    }
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), dst[0] + static_cast<qint64>(y) * lines[0],
                    static_cast<size_t>(w) * 4);
    return image;
}

ImageLoad decodeWithLibav(AVCodecID id, QFile& file) {
    ImageLoad out;
    const qint64 size = file.size();
    if (size <= 0 || size > kMaxCodedBytes) {
        out.error = QStringLiteral("Not a readable picture: ") + file.fileName();
        return out;
    }
    const AVCodec* codec = avcodec_find_decoder(id);
    libav::CodecPtr ctx(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!ctx) {
        out.error = QStringLiteral("No decoder for this picture format");
        return out;
    }
    // The decoder checks the size its header declares against max_pixels
    // before it allocates the picture.
    ctx->max_pixels = imageMaxPixels;
    ctx->thread_count = 1;
    int ret = avcodec_open2(ctx.get(), codec, nullptr);
    libav::PacketPtr packet(av_packet_alloc());
    libav::FramePtr frame(av_frame_alloc());
    if (ret >= 0 && (!packet || !frame))
        ret = AVERROR(ENOMEM);
    if (ret >= 0)
        ret = av_new_packet(packet.get(), static_cast<int>(size));
    // Qt's readers may have moved the position while they looked.
    if (ret >= 0 && (!file.seek(0) || file.read(reinterpret_cast<char*>(packet->data), size) != size))
        ret = AVERROR(EIO);
    if (ret >= 0)
        ret = avcodec_send_packet(ctx.get(), packet.get());
    if (ret >= 0)
        ret = avcodec_send_packet(ctx.get(), nullptr);
    if (ret >= 0)
        ret = avcodec_receive_frame(ctx.get(), frame.get());
    if (ret < 0) {
        out.error = libav::errorText(ret);
        return out;
    }
    if (!withinCap(frame->width, frame->height)) {
        out.error = tooLarge(frame->width, frame->height);
        return out;
    }
    out.image = frameToImage(frame.get(), out.error);
    return out;
}

// Reads with Qt's plug-ins; sizeOnly stops after the header when the
// plug-in can tell the size from it.
ImageLoad readWithQt(QImageReader& reader, bool sizeOnly, QSize& headerSize) {
    ImageLoad out;
    // Qt's own limit (in MiB) as a second guard for plug-ins that cannot
    // tell the size before decoding: 16-bit RGBA at the pixel cap.
    reader.setAllocationLimit(static_cast<int>((imageMaxPixels * 8) >> 20));
    headerSize = reader.size();
    if (headerSize.isValid()) {
        if (!withinCap(headerSize.width(), headerSize.height())) {
            out.error = tooLarge(headerSize.width(), headerSize.height());
            headerSize = QSize();
            return out;
        }
        if (sizeOnly)
            return out;
    }
    out.image = reader.read();
    if (out.image.isNull())
        out.error = reader.errorString();
    else if (!withinCap(out.image.width(), out.image.height())) {
        out.error = tooLarge(out.image.width(), out.image.height());
        out.image = QImage();
    }
    return out;
}

ImageLoad load(const QString& path, bool sizeOnly, QSize& headerSize) {
    ImageLoad out;
    QFile file(path);
    if (!openRegular(path, file, out.error))
        return out;
    const QByteArray head = file.peek(16);
    AVCodecID id = codecFromContents(head);
    if (id == AV_CODEC_ID_NONE) {
        // Qt's plug-ins by contents first; a format without a signature
        // (TGA) is only recognised by its extension.
        QImageReader byContents(&file);
        if (byContents.canRead())
            return readWithQt(byContents, sizeOnly, headerSize);
        QImageReader byExtension(&file, QFileInfo(path).suffix().toLower().toLatin1());
        if (byExtension.canRead())
            return readWithQt(byExtension, sizeOnly, headerSize);
        id = codecFromExtension(path);
    }
    if (id == AV_CODEC_ID_NONE) {
        out.error = QStringLiteral("Unsupported picture format: ") + path;
        return out;
    }
    return decodeWithLibav(id, file);
}

} // namespace

ImageLoad loadImage(const QString& path) {
    QSize header;
    return load(path, false, header);
}

ImageSize readImageSize(const QString& path) {
    QSize header;
    ImageLoad loaded = load(path, true, header);
    ImageSize out;
    if (header.isValid())
        out.size = header;
    else if (loaded.ok())
        out.size = loaded.image.size();
    else
        out.error = loaded.error;
    return out;
}
