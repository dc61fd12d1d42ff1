// The list of container formats the program reads, the name ffmpeg's -f gets
// for each, and the recognition of files that name other files.
#include "engine/demuxers.h"
#include "engine/ffmpegargs.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
}

#include <gtest/gtest.h>

namespace {

TEST(Demuxers, MediaContainersAndPicturesAreReadAndFileNamingKindsAreNot) {
    const struct {
        const char* name;
        bool allowed;
    } rows[] = {
        {"mov,mp4,m4a,3gp,3g2,mj2", true},
        {"matroska,webm", true},
        {"avi", true},
        {"mpeg", true},
        {"mpegts", true},
        {"mpegvideo", true},
        {"flv", true},
        {"asf", true},
        {"ogg", true},
        {"wav", true},
        {"mp3", true},
        {"aac", true},
        {"flac", true},
        {"h264", true},
        {"rm", true},
        {"yuv4mpegpipe", true},
        {"image2", true},
        {"png_pipe", true},
        {"jpeg_pipe", true},
        {"bmp_pipe", true},
        {"tiff_pipe", true},
        {"gif", true},
        {"hls", false},
        {"dash", false},
        {"sdp", false},
        {"rtp", false},
        {"rtsp", false},
        {"sap", false},
        {"concat", false},
        {"imf", false},
        {"vobsub", false},
        {"svg_pipe", false},
        {"mp4", false}, // a part of a name is not a demuxer's name
        {"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(demuxers::isAllowed(row.name), row.allowed);
        // The library's whitelist form matches a demuxer by any of its
        // names: "mp4" there stands for the allowed mov demuxer.
        EXPECT_EQ(av_match_list(row.name, demuxers::allowList().constData(), ',') > 0,
                  row.allowed || QByteArray(row.name) == "mp4");
    }
}

// ffmpeg looks a -f name up in the library the same way: the name given must
// bring back the very demuxer the probe found, for every demuxer read.
TEST(Demuxers, TheOptionNameChoosesTheSameDemuxer) {
    int allowed = 0;
    void* it = nullptr;
    while (const AVInputFormat* f = av_demuxer_iterate(&it)) {
        const QString name = QString::fromUtf8(f->name);
        const QString option = demuxers::optionName(name);
        SCOPED_TRACE(f->name);
        EXPECT_EQ(option.isEmpty(), !demuxers::isAllowed(name));
        if (option.isEmpty())
            continue;
        ++allowed;
        EXPECT_FALSE(option.contains(','));
        EXPECT_EQ(av_find_input_format(option.toUtf8().constData()), f);
    }
    // Far more than a handful: the list is every container, not a few.
    EXPECT_GT(allowed, 150);
    EXPECT_EQ(demuxers::optionName("mov,mp4,m4a,3gp,3g2,mj2"), "mov");
    EXPECT_EQ(demuxers::optionName("matroska,webm"), "matroska");
}

TEST(Demuxers, FilesThatNameOtherFilesAreRecognised) {
    const QByteArray pngHead("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 29);
    const struct {
        const char* what;
        QByteArray head;
        const char* name;
        const char* kind; // "" when it may be a media file
    } rows[] = {
        {"HLS media playlist", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1/a.ts\n",
         "/v/a.mp4", "a playlist"},
        {"HLS after a byte order mark and blanks", "\xEF\xBB\xBF \n#EXTM3U\n#EXTINF:1,\na.ts\n", "/v/a.mp4",
         "a playlist"},
        {"concat list", "ffconcat version 1.0\nfile a.mp4\n", "/v/a.avi", "a playlist"},
        {"DASH manifest",
         "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\">", "/v/a.mp4",
         "a streaming manifest"},
        {"session description",
         "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 239.1.1.1\nm=video 5004 RTP/AVP 96\n", "/v/a.mp4",
         "a session description"},
        {"VobSub index", "# VobSub index file, v7 (do not modify this line!)\nsize: 720x576\n", "/v/a.mp4",
         "VobSub"},
        {"picture", pngHead, "/v/a.png", ""},
        {"plain text", "just some text, not a video\n", "/v/a.avi", ""},
        {"empty", "", "/v/a.mp4", ""},
        {"v=0 alone is no description", "v=0", "/v/a.mp4", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString kind = demuxers::refusedKind(row.head, row.name);
        if (*row.kind == 0) {
            EXPECT_TRUE(kind.isEmpty()) << kind.toStdString();
        } else {
            EXPECT_TRUE(kind.contains(row.kind)) << kind.toStdString();
        }
    }
}

// Each input gets the demuxer ffmpeg must use and files as its only protocol;
// an input whose format is not read never reaches ffmpeg.
TEST(Demuxers, InputArgumentsNameTheDemuxerOrRefuse) {
    const struct {
        const char* format;
        const char* options;
        bool pattern;
        const char* expected; // "" when refused
    } rows[] = {
        {"matroska,webm", "", false, "-f|matroska|-protocol_whitelist|file|-i|/v/x.mp4"},
        {"mpegts", " -ss 1", false, "-ss|1|-f|mpegts|-protocol_whitelist|file|-i|/v/x.mp4"},
        {"image2", "", false, "-f|image2|-pattern_type|none|-protocol_whitelist|file|-i|/v/x.mp4"},
        {"png_pipe", " -framerate 2", true, "-framerate|2|-f|image2|-protocol_whitelist|file|-i|/v/x.mp4"},
        {"mpegts", " -f mpegts", false, "-f|mpegts|-protocol_whitelist|file|-i|/v/x.mp4"},
        {"hls", "", false, ""},
        {"concat", "", false, ""},
        {"sdp", "", false, ""},
        {"", "", false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.format) + row.options);
        ffargs::TaskInput in;
        in.path = QStringLiteral("/v/x.mp4");
        in.options.options = row.options;
        in.options.isPattern = row.pattern;
        in.facts.formatName = row.format;
        QStringList args;
        QString error;
        const bool ok = ffargs::inputArguments(in, args, error);
        EXPECT_EQ(ok, *row.expected != 0);
        if (ok) {
            EXPECT_EQ(args.join('|'), row.expected);
        } else {
            EXPECT_TRUE(error.contains("x.mp4")) << error.toStdString();
            QStringList all;
            EXPECT_FALSE(ffargs::buildArguments({in}, {}, all, error));
        }
    }
}

} // namespace
