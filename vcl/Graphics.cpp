#include "Graphics.h"

#include <algorithm>
#include <cmath>

namespace {

int Red(TRGB c) { return int(c >> 16 & 0xFF); }
int Green(TRGB c) { return int(c >> 8 & 0xFF); }
int Blue(TRGB c) { return int(c & 0xFF); }

// Relative luminance of a colour as WCAG defines it, 0 for black to 1 for white.
double Luminance(TRGB color)
{
    const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(Red(color)) + 0.7152 * linear(Green(color)) + 0.0722 * linear(Blue(color));
}

// HSL lightness, 0 to 255.
int Lightness(TRGB c)
{
    return (std::max({Red(c), Green(c), Blue(c)}) + std::min({Red(c), Green(c), Blue(c)}) + 1) / 2;
}

constexpr TRGB black = 0x000000;
constexpr TRGB red = 0xFF0000;
constexpr TRGB white = 0xFFFFFF;
constexpr TRGB classicShadow = 0x808080;

} // namespace

double ContrastRatio(TRGB a, TRGB b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TRGB ColorToRGB(TColor color, const std::function<TRGB(TColor)>& scheme)
{
    if (!(color & 0x80000000u))
        return TRGB(color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);  // stored blue-green-red
    const TRGB own = scheme(color);
    if (color == clBtnHighlight && (ContrastRatio(own, black) < 15.0 || ContrastRatio(own, red) < 3.9))
        return white;
    return own;
}

TRGB BevelShadow(TRGB schemeShadow, TRGB highlight)
{
    if (Lightness(schemeShadow) < Lightness(highlight) && ContrastRatio(schemeShadow, highlight) >= 2.0)
        return schemeShadow;
    return classicShadow;
}

TRGB GlyphPixel(TRGB pixel, TRGB face, TRGB text)
{
    return pixel == black && ContrastRatio(black, face) < 3.0 ? text : pixel;
}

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

TGlyph SliceGlyphs(const TBitmap& strip, int numGlyphs)
{
    TGlyph glyph;
    if (strip.Empty() || numGlyphs < 1 || strip.Width() < numGlyphs)
        return glyph;
    const int width = strip.Width() / numGlyphs;
    const int height = strip.Height();
    for (int i = 0; i < numGlyphs && i < 2; ++i) {
        TGlyphImage image;
        image.Width = width;
        image.Height = height;
        const std::uint32_t transparent = strip.Pixel(i * width, height - 1);  // the bottom-left pixel
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t colour = strip.Pixel(i * width + x, y);
                const bool clear = colour == transparent;
                image.Pixels.push_back(clear ? 0 : colour);
                image.Mask.push_back(clear);
            }
        glyph.Images.push_back(std::move(image));
    }
    return glyph;
}
