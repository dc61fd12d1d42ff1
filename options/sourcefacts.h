#pragma once
// What a page's decoder tells about its current source, as plain values, so
// that the option texts can be built and tested without opening a file.
// sourcefacts_from_decoder.h fills one from a decoder.

#include <QString>
#include <QtGlobal>

struct SourceFacts {
    // The decoder's multi-line description (file name and every stream with
    // its codec), as given. It holds the file's path, so no rule reads codec
    // names from it; they come from the names below.
    QString infoText;
    QString formatName;    // demuxer short name(s): "avi", "mov,mp4,m4a,3gp,3g2,mj2"
    QString videoCodec;    // of the default video stream: "h264", "mpeg4", ...
    QString videoCodecTag; // its four-character code as the file stores it: "XVID", "avc1"
    QString audioCodec;    // of the default audio stream: "aac", "mp3", ...
    bool loaded = false;   // a file is open in the decoder
    int width = -1;        // of the default video stream, -1 when unknown
    int height = -1;
    int frameRateNum = 0; // 0/1 when nothing is open
    int frameRateDen = 1;
    qint64 videoBitRate = -1;     // bits per second, -1 when unknown
    qint64 containerBitRate = -1; // bits per second, -1 when unknown
    int sampleRate = -1;          // of the default audio stream, -1 when none
    int channels = -1;

    // The names the codec rules search ("264", "xvid", "mp3", "wmv", ...),
    // lower case: the container's and the codecs', never the file's path.
    QString codecNames() const {
        return (formatName + QLatin1Char(' ') + videoCodec + QLatin1Char(' ') + videoCodecTag +
                QLatin1Char(' ') + audioCodec)
            .toLower();
    }
};
