#include "options/codecoptions.h"

#include "common/extlists.h"
#include "common/numbers.h"
#include "common/paths.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The lowest video bit rate every encoder of the table accepts (bits per
// second).
constexpr qint64 MinVideoBitRate = 1000;

// The MPEG-4 Part 2 encoder takes no time base denominator above 65535, so a
// source whose rate needs one gets an explicit rate rounded to two decimals.
// Rates of 65535 and below pass as they are.
QString mpeg4RateFix(const SourceFacts& f) {
    if (f.frameRateNum <= 65535)
        return {};
    if (f.frameRateDen == 0)
        throw std::domain_error("Floating point division by zero");
    const qint64 r = roundHalfEven(static_cast<double>(f.frameRateNum) / f.frameRateDen * 100);
    const double rate = static_cast<double>(r) / 100;
    if (rate > 65535)
        return {};
    return " -r " + shortestDecimal(rate);
}

double frameRate(const SourceFacts& f) {
    if (f.frameRateDen == 0)
        throw std::domain_error("Floating point division by zero");
    return static_cast<double>(f.frameRateNum) / f.frameRateDen;
}

// H.264 stays H.264; anything else becomes MPEG-4 Part 2 with the rate fix.
QString h264ElseMpeg4(bool hasH264, const SourceFacts& f) {
    if (hasH264)
        return QStringLiteral(" -c:v libx264");
    return " -c:v mpeg4" + mpeg4RateFix(f);
}

} // namespace

QString codecOptions(const QString& outputName, const SourceFacts& facts) {
    const QString ext = fileExtension(outputName).toLower().trimmed();
    // Only the names of the container and codecs are searched: the
    // description also holds the file's path, and a folder named "x264_clips"
    // does not make a file H.264.
    const QString info = facts.codecNames();
    const bool has264 = info.contains(QLatin1String("264"));
    QString out;

    if (ext == ".avi") {
        if (has264)
            out += " -c:v libx264";
        else if (info.contains(QLatin1String("xvid")))
            out += " -c:v libxvid";
        else
            out += " -c:v mpeg4" + mpeg4RateFix(facts);
    }
    if (ext == ".flv" || ext == ".swf") {
        const int rate = facts.sampleRate;
        if (rate != 11025 && rate != 22050 && rate != 44100)
            out += " -ar 44100";
    }
    if (ext == ".flv") {
        if (has264)
            out += " -c:v libx264";
        else if (info.contains(QLatin1String("mpeg4")))
            out += " -c:v mpeg4" + mpeg4RateFix(facts);
        else
            out += " -c:v flv1";
    }
    if (ext == ".mp4") {
        out += h264ElseMpeg4(has264, facts);
        if (info.contains(QLatin1String("mp3")))
            out += " -c:a libmp3lame";
    }
    if (ext == ".m4v")
        out += h264ElseMpeg4(has264, facts);
    if (ext == ".mkv")
        out += " -c:v libx264";
    if (ext == ".3gp") {
        // Narrow-band sound for phones. The 3GP muxer's default sound encoder
        // (AMR-NB) is not built into Debian's FFmpeg, so name AAC, which 3GP
        // also carries; without it every .3gp output with sound fails.
        out += h264ElseMpeg4(has264, facts) + " -ar 8000 -ac 1 -c:a aac";
    }
    if (ext == ".rm")
        out += " -c:v rv20";
    if (ext == ".wmv") {
        if (info.contains(QLatin1String("wmv")))
            out += " -c:v wmv2";
        else
            out += " -c:v mpeg4" + mpeg4RateFix(facts);
        out += " -c:a wmav2";
    }
    if (ext == ".webm")
        out += " -f webm -c:v libvpx -c:a libvorbis";
    if (ext == ".mts")
        out += " -c:v libx264";
    if ((ext == ".mpg" || ext == ".mpeg") && frameRate(facts) < 20)
        out += " -r 20";

    static const QStringList downmixExts = {".avi", ".mpg", ".mpeg", ".wmv", ".m4v",
                                            ".flv", ".swf", ".mkv",  ".vob", ".asf"};
    if (downmixExts.contains(ext) && facts.channels > 2)
        out += " -ac 2";
    return out;
}

QString qualityOptions(const QString& sourceName, const QString& outputName, const SourceFacts& facts) {
    QString out = codecOptions(outputName, facts);
    if (fileExtension(sourceName).toLower() != fileExtension(outputName).toLower())
        return out + " -q:v 0 -q:a 0";

    // Same container kind: keep the source's video bit rate unless it is
    // unknown or above the container's (an unknown container rate is -1). A
    // rate below what the encoders take (ffmpeg hands libx264 whole kbit/s,
    // so 428 bit/s becomes 0 and the encoder refuses to start) is raised to
    // that minimum.
    if (facts.videoBitRate <= 0 || facts.videoBitRate > facts.containerBitRate)
        out += " -q:v 0";
    else
        out += " -b:v " + QString::number(std::max(facts.videoBitRate, MinVideoBitRate));
    if (hasListedExt(outputName, videoOutputExts))
        out += " -q:a 0";
    return out;
}
