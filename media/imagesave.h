#pragma once
// Writing (and reading back) still images in every format the image
// workspaces offer: Qt's own image writers where it has one, FFmpeg's image
// encoders and decoders (through libswscale) for the rest (GIF, PCX, TGA,
// PAM, SGI writing; PCX, PAM, SGI reading).

#include <QImage>
#include <QString>

// Saves image to path in the format its extension names (case ignored),
// replacing an existing file. On false, error (when given) says why.
bool saveImageFile(const QImage& image, const QString& path, QString* error = nullptr);

// Reads the image file at path: by Qt's readers, else by the FFmpeg decoder
// its extension names. A null image on failure, with error set.
QImage readImageFile(const QString& path, QString* error = nullptr);
