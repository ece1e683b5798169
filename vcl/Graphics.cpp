#include "Graphics.h"

#include <algorithm>
#include <array>

namespace {

int Red(TRGB c) { return int(c >> 16 & 0xFF); }
int Green(TRGB c) { return int(c >> 8 & 0xFF); }
int Blue(TRGB c) { return int(c & 0xFF); }

// x to the power 2.4 for 0 <= x <= 1, as x * x * x^0.4 with x^0.4 = (x * x)^(1/5) found by
// Newton's method from above. Only for the table below, made by the compiler: calling the maths
// library's pow at run time maps its code and tables, about a quarter of a megabyte of memory,
// for a few colours.
constexpr double Power2_4(double x)
{
    const double a = x * x;
    if (a == 0.0)
        return 0.0;
    double root = 1.0;  // root^5 >= a throughout, and falls to it
    for (int i = 0; i < 200; ++i) {
        const double r4 = root * root * root * root;
        const double next = root - (r4 * root - a) / (5.0 * r4);
        if (next >= root)
            break;
        root = next;
    }
    return a * root;
}

// Each 8-bit sRGB component's linear light, as WCAG's luminance formula gives it.
constexpr std::array<double, 256> LinearLight = [] {
    std::array<double, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const double v = c / 255.0;
        table[c] = v <= 0.04045 ? v / 12.92 : Power2_4((v + 0.055) / 1.055);
    }
    return table;
}();

// Relative luminance of a colour as WCAG defines it, 0 for black to 1 for white.
double Luminance(TRGB color)
{
    return 0.2126 * LinearLight[Red(color)] + 0.7152 * LinearLight[Green(color)] + 0.0722 * LinearLight[Blue(color)];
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

TGlyph GlyphOnFace(const TGlyph& glyph, TRGB face, TRGB text)
{
    TGlyph shown = glyph;
    for (TGlyphImage& image : shown.Images)
        for (std::size_t i = 0; i < image.Pixels.size(); ++i)
            if (!image.Mask[i])
                image.Pixels[i] = GlyphPixel(image.Pixels[i], face, text);
    return shown;
}

int PixelArtFactor(int device, int logical)
{
    return logical > 0 ? std::max(1, device / logical) : 1;
}

void TFont::SetName(const String& name)
{
    FData.Name = name;
    Changed();
}

void TFont::SetHeight(int height)
{
    FData.Height = height;
    Changed();
}

void TFont::SetBold(bool bold)
{
    FData.Bold = bold;
    Changed();
}

void TFont::SetColor(TColor color)
{
    FData.Color = color;
    Changed();
}

void TFont::Assign(const TFont& source)
{
    FData = source.FData;
    Changed();
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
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
