#include "Graphics.h"

void TFont::SetName(const String& name)
{
    FName = name;
    Changed();
}

void TFont::SetHeight(int height)
{
    FHeight = height;
    Changed();
}

void TFont::SetBold(bool bold)
{
    FBold = bold;
    Changed();
}

void TFont::SetColor(TColor color)
{
    FColor = color;
    Changed();
}

void TFont::Assign(const TFont& source)
{
    FName = source.FName;
    FHeight = source.FHeight;
    FBold = source.FBold;
    FColor = source.FColor;
    Changed();
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : FWidth(width), FHeight(height), FFormat(format)
{
    const int bytesPerPixel = format == pf24bit ? 3 : 1;
    FStride = (width * bytesPerPixel + 3) / 4 * 4;
    FBits.assign(static_cast<std::size_t>(FStride) * static_cast<std::size_t>(height), 0);
}

std::uint32_t TBitmap::Pixel(int x, int y) const
{
    const unsigned char* row = ScanLine(y);
    if (FFormat == pf8bit)
        return row[x] < Palette.size() ? Palette[row[x]] : 0;
    const unsigned char* p = row + 3 * x;
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}
