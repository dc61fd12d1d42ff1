#pragma once
// The one guarded way the program reads still images: list previews and size
// fields, the slideshow's copy step and the pairs job all load through here.
//
// Guards, in order:
// - only a regular file is read: the file is opened without waiting (a FIFO
//   named x.jpg would otherwise block the reader for good) and its type is
//   checked on the open descriptor;
// - the picture's size is read from the header and an image above
//   imageMaxPixels is refused before anything is decoded (a 204-byte PNG may
//   declare 16000 x 16000, a gigabyte once decoded);
// - a decoder error is a failed load, as is a format nothing here reads
//   (WMF, EMF).
//
// Formats: what Qt's image plug-ins read (JPEG, GIF, BMP, PNG, TIFF, TGA,
// PGM, PPM, ...), and through FFmpeg's image decoders the ones Qt lacks: PCX,
// PAM, SGI, Sun raster, JPEG 2000 and run-length encoded TGA. The reader is chosen from the file's
// contents; the extension decides only where the contents say nothing.
//
// Reentrant: any thread may load, each call uses its own objects.

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

// The largest picture loaded, in pixels (the video decoder's own limit).
inline constexpr qint64 imageMaxPixels = 8192LL * 8192;

struct ImageLoad {
    QImage image;  // null when the load failed
    QString error; // why it failed, "" on success
    bool ok() const { return !image.isNull(); }
};

struct ImageSize {
    QSize size; // invalid when the size could not be read or was refused
    QString error;
    bool ok() const { return size.isValid(); }
};

// Loads path as a picture, under the guards above.
ImageLoad loadImage(const QString& path);

// The picture's width and height, read from its header without decoding
// for the formats Qt reads; the few formats read by FFmpeg's decoders are
// decoded (under the same cap) to learn it. Refused above imageMaxPixels.
ImageSize readImageSize(const QString& path);
