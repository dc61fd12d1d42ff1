#include "engine/demuxers.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
}

#include <QStringList>

#include <cstring>
#include <vector>

namespace demuxers {

namespace {

// Demuxers whose files are instructions rather than data: they name other
// files, URLs or network addresses and make the library open them (HLS and
// DASH playlists and manifests, session descriptions that bind sockets,
// concat lists, IMF compositions, VobSub indexes that open their .sub file
// beside the open ones, scripts run by a frame server, SVG documents that
// may reference other files).
constexpr const char* Refused[] = {"hls", "dash",   "sdp",      "rtp",         "rtsp",     "sap",  "concat",
                                   "imf", "vobsub", "avisynth", "vapoursynth", "svg_pipe", "lavfi"};

bool refusedByName(const char* name) {
    for (const char* r : Refused)
        if (av_match_name(r, name))
            return true;
    return false;
}

bool isDevice(const AVInputFormat* f) {
    if (!f->priv_class)
        return false;
    const AVClassCategory c = f->priv_class->category;
    return c >= AV_CLASS_CATEGORY_DEVICE_VIDEO_OUTPUT && c <= AV_CLASS_CATEGORY_DEVICE_INPUT;
}

// The list is derived from the demuxers the library has, so that every media
// container and image format it can read stays readable, minus:
// - the refused names above;
// - devices and AVFMT_NOFILE formats, which open their "file name" by
//   themselves (network sessions, filter graphs, grabbers). The image
//   sequence demuxer is the one kept: with a custom reader and no pattern it
//   reads the one picture given through that reader;
// - demuxers whose first name does not choose them again with -f, so that
//   ffmpeg can always be told exactly the demuxer the probe found.
std::vector<const AVInputFormat*> computeList() {
    std::vector<const AVInputFormat*> list;
    void* it = nullptr;
    while (const AVInputFormat* f = av_demuxer_iterate(&it)) {
        if (refusedByName(f->name) || isDevice(f))
            continue;
        if ((f->flags & AVFMT_NOFILE) && std::strcmp(f->name, "image2") != 0)
            continue;
        const QByteArray first = QByteArray(f->name).split(',').value(0);
        if (av_find_input_format(first.constData()) != f)
            continue;
        list.push_back(f);
    }
    return list;
}

const std::vector<const AVInputFormat*>& formats() {
    static const std::vector<const AVInputFormat*> list = computeList();
    return list;
}

const AVInputFormat* allowedFormat(const QString& formatName) {
    if (formatName.isEmpty())
        return nullptr;
    const QByteArray name = formatName.toUtf8();
    for (const AVInputFormat* f : formats())
        if (name == f->name)
            return f;
    return nullptr;
}

QString kindOf(const char* name, const char* longName) {
    if (av_match_name("hls", name) || av_match_name("concat", name))
        return QStringLiteral("a playlist");
    if (av_match_name("dash", name) || av_match_name("imf", name))
        return QStringLiteral("a streaming manifest");
    if (av_match_name("sdp", name) || av_match_name("rtp", name) || av_match_name("rtsp", name) ||
        av_match_name("sap", name))
        return QStringLiteral("a session description");
    return QStringLiteral("a file of a kind that is not read (%1)")
        .arg(QString::fromUtf8(longName ? longName : name));
}

} // namespace

const QByteArray& allowList() {
    static const QByteArray text = [] {
        QByteArray t;
        for (const AVInputFormat* f : formats()) {
            if (!t.isEmpty())
                t += ',';
            t += f->name;
        }
        return t;
    }();
    return text;
}

bool isAllowed(const QString& formatName) {
    return allowedFormat(formatName) != nullptr;
}

QString optionName(const QString& formatName) {
    if (!allowedFormat(formatName))
        return {};
    return formatName.section(QLatin1Char(','), 0, 0);
}

QString refusedKind(const QByteArray& head, const QString& fileName) {
    // The text kinds by their first line (after a byte order mark and
    // blanks), whatever the library's probes make of a file's name.
    QByteArray text = head;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    text = text.trimmed();
    if (text.startsWith("#EXTM3U") || text.startsWith("ffconcat version"))
        return QStringLiteral("a playlist");
    if (text.startsWith("v=0") && (text.contains("\no=") || text.contains("\nm=") || text.contains("\nc=")))
        return QStringLiteral("a session description");
    if ((text.startsWith("<?xml") || text.startsWith("<MPD")) && text.contains("<MPD"))
        return QStringLiteral("a streaming manifest");

    // Then what the library's best probe over all its demuxers says.
    std::vector<unsigned char> buf(static_cast<size_t>(head.size()) + AVPROBE_PADDING_SIZE, 0);
    std::memcpy(buf.data(), head.constData(), static_cast<size_t>(head.size()));
    const QByteArray name = fileName.toUtf8();
    AVProbeData pd{};
    pd.filename = name.constData();
    pd.buf = buf.data();
    pd.buf_size = static_cast<int>(head.size());
    int score = 0;
    const AVInputFormat* best = av_probe_input_format3(&pd, 1, &score);
    if (!best || score < AVPROBE_SCORE_RETRY || isAllowed(QString::fromUtf8(best->name)))
        return {};
    return kindOf(best->name, best->long_name);
}

} // namespace demuxers
