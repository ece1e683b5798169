#pragma once
// JPEG pictures: the size is known on loading, the pixels are decoded once, when first shown.

#include "Graphics.h"
#include "SysUtils.h"

// A JPEG stream that cannot be read or decoded.
class EJPEG : public Exception {
public:
    using Exception::Exception;
};

// A JPEG picture. Loading keeps the compressed bytes and reads only the header;
// the first call to Bitmap decodes the whole picture, which is then kept.
class TJPEGImage {
public:
    // Keeps the bytes (a std::string used as a byte buffer) and reads the header, so that
    // Width and Height are known. Raises EJPEG, leaving the image empty, when the header
    // cannot be read.
    void LoadFromData(const std::string& data);
    // Reads the file and loads it as above. A file that cannot be opened also raises
    // EJPEG and leaves the image empty.
    void LoadFromFile(const String& path);
    // The same from the program's data resource of that name.
    void LoadFromResourceName(const String& name);

    bool Empty() const { return FData.empty(); }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // True once Bitmap has decoded the picture.
    bool Decoded() const { return !FBitmap.Empty(); }

    // The picture at full size. The first call decodes it: in 24 bits when screenDepth > 8,
    // else reduced by libjpeg to at most 236 colours (pf8bit), which leaves the 20 reserved
    // colours of a 256-colour system palette free. Later calls return the same picture
    // whatever depth they pass. Damaged data, a truncated stream included, raise EJPEG and
    // the picture stays undecoded: the next call decodes again and fails the same way.
    // An empty image gives an empty bitmap.
    const TBitmap& Bitmap(int screenDepth);

private:
    std::string FData;
    int FWidth = 0;
    int FHeight = 0;
    TBitmap FBitmap;
};
