#pragma once
// What the in-process decoder tells about one opened media file, as one plain
// value. The decoder fills it (TFFDecoder::facts()); pages, settings records
// and job builders carry it instead of copying fields out of the decoder.
// Times are signed 64-bit microseconds, -1 when unknown.

#include <QString>
#include <QtGlobal>

struct MediaFacts {
    bool loaded = false; // a file was open when the facts were read
    QString path;        // the file as opened
    // Multi-line description: the file name and every stream with its codec.
    QString infoText;

    // Container.
    QString formatName;           // demuxer short name(s): "mov,mp4,m4a,3gp,3g2,mj2"
    qint64 duration = -1;         // container duration
    qint64 startTime = 0;         // container start time
    qint64 fileSize = -1;         // bytes
    qint64 containerBitRate = -1; // container bit rate, bits per second
    int videoStreamCount = 0;     // streams of each kind in the file
    int audioStreamCount = 0;

    // The default video stream (videoStream -1 when there is none).
    int videoStream = -1;
    QString videoCodec;    // "h264", "mpeg4", ...
    QString videoCodecTag; // its four-character code as the file stores it: "XVID", "avc1"
    qint64 videoDuration = -1;
    // The upright picture size, the one ffmpeg writes and previews show: a
    // stream stored sideways with a rotation tag has width and height swapped
    // against its stored size.
    int width = -1;
    int height = -1;
    int codedWidth = -1; // the size as the stream stores it
    int codedHeight = -1;
    int rotation = 0;     // clockwise turn to upright: 0, 90, 180 or 270
    int frameRateNum = 0; // average frame rate, else the base rate; 0/1 when unknown
    int frameRateDen = 1;
    qint64 videoBitRate = -1;
    QString pixelFormat;

    // The default audio stream (audioStream -1 when there is none).
    int audioStream = -1;
    QString audioCodec;
    qint64 audioDuration = -1;
    int sampleRate = -1;
    int channels = -1;
    qint64 audioBitRate = -1;

    // The names the codec rules search ("264", "xvid", "mp3", "wmv", ...),
    // lower case: the container's and the codecs', never the file's path.
    QString codecNames() const {
        return (formatName + QLatin1Char(' ') + videoCodec + QLatin1Char(' ') + videoCodecTag +
                QLatin1Char(' ') + audioCodec)
            .toLower();
    }

    bool hasVideo() const { return videoStream >= 0; }
    bool hasAudio() const { return audioStream >= 0; }
    // The container's duration, else the longer of the streams' own.
    qint64 anyDuration() const {
        if (duration >= 0)
            return duration;
        return videoDuration > audioDuration ? videoDuration : audioDuration;
    }
};
