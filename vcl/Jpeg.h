#pragma once
// JPEG pictures: the size is known on loading, the pixels are decoded once, when first shown.

#include "SysUtils.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// A JPEG stream that cannot be read or decoded.
class EJPEG : public Exception {
public:
    using Exception::Exception;
};

// A JPEG picture. Loading keeps the compressed bytes and reads only the header;
// the first call to Bitmap decodes the whole picture, which is then kept.
class TJPEGImage {
public:
    // Keeps the bytes and reads the header, so that Width and Height are known.
    // Raises EJPEG, leaving the image empty, when the header cannot be read.
    void LoadFromData(const QByteArray& data);
    // Reads the file (Qt resource paths such as ":/splash.jpg" too) and loads it as above.
    // A file that cannot be opened also raises EJPEG and leaves the image empty.
    void LoadFromFile(const QString& path);

    bool Empty() const { return FData.isEmpty(); }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // True once Bitmap has decoded the picture.
    bool Decoded() const { return !FBitmap.isNull(); }

    // The picture at full size. The first call decodes it: in 24 bits (Format_RGB888)
    // when screenDepth > 8, else reduced by libjpeg to at most 236 colours
    // (Format_Indexed8), which leaves the 20 reserved colours of a 256-colour system
    // palette free. Later calls return the same picture whatever depth they pass.
    // Damaged data, a truncated stream included, raise EJPEG and the picture stays
    // undecoded: the next call decodes again and fails the same way.
    // An empty image gives a null QImage.
    const QImage& Bitmap(int screenDepth);

private:
    QByteArray FData;
    int FWidth = 0;
    int FHeight = 0;
    QImage FBitmap;
};
