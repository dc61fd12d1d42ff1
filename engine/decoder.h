#pragma once
// In-process prober and preview decoder over libavformat/libavcodec/libswscale.
// One instance belongs to each encoder; a page keeps it open on its current
// source until the next load.

#include "common/mediafacts.h"
#include "engine/records.h"

#include <QImage>
#include <QString>

#include <memory>

class TFFDecoder {
public:
    // Seek flags, combinable: 1 backward (nearest key frame at or before t),
    // 2 byte position, 4 any frame (not only key frames), 0 none.
    enum SeekFlag { SeekNone = 0, SeekBackward = 1, SeekByte = 2, SeekAny = 4 };
    // Largest picture (width x height) the decoder accepts: 8192 x 8192.
    // A tiny crafted image header can claim gigabytes otherwise.
    static constexpr qint64 MaxPixels = 8192LL * 8192;

    TFFDecoder();
    ~TFFDecoder();
    TFFDecoder(const TFFDecoder&) = delete;
    TFFDecoder& operator=(const TFFDecoder&) = delete;

    // Opens fileName (formatName empty = detect). Closes the file held before.
    // Refuses anything but a regular file, bounds the probe time and the
    // picture size. Reads that one file only, with the demuxers of media
    // files and pictures: a playlist, a manifest or a session description is
    // refused ("<name> is a playlist, not a media file"), and no other file or
    // address is ever opened. On false lastError() tells why and nothing is
    // held.
    bool openSource(const QString& fileName, const QString& formatName = QString());
    void closeSource();
    bool isOpen() const;

    TFileStreamInfo fileInfo() const;
    TVideoStreamInfo videoInfo() const; // of the default video stream
    TAudioStreamInfo audioInfo() const; // of the default audio stream
    // Multi-line description: the file name and every stream with its codec name.
    QString infoText() const;
    qint64 fileSize() const; // bytes, -1 when nothing is open
    // Everything above as one value; loaded false when nothing is open.
    MediaFacts facts() const;

    int videoStreamIndex() const; // -1 when none (or nothing open)
    int audioStreamIndex() const;
    int videoStreamCount() const; // -1 when nothing is open
    int audioStreamCount() const;

    // Positions the default video stream at t microseconds; false when the
    // seek fails (lastError tells why).
    bool seekTo(qint64 t, int flags);
    // Decodes until the next picture of streamIndex (-1 = default video
    // stream). False when no picture came (end of file). Throws EEngineError
    // with lastError() set when reading or decoding fails outright.
    bool decodeNextFrame(int streamIndex = -1);
    // Copies the last decoded picture as an RGB image at its display size,
    // upright: a stream with a rotation tag is turned as ffmpeg turns it.
    bool frameToBitmap(QImage& out);
    // Time of the last decoded picture in microseconds from the start of the
    // file; -1 when no picture is held or its time is unknown.
    qint64 frameTime() const;

    QString lastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
