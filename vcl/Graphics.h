#pragma once
// Colours, fonts, bitmaps and the canvas controls paint on.

#include "System.h"

#include <cstdint>
#include <functional>
#include <vector>

// A colour: either a fixed RGB value (stored as 0x00BBGGRR) or a system colour
// (high bit set), which follows the desktop's colour scheme (see ColorToRGB).
enum TColor : std::uint32_t {
    clBlack = 0x000000,
    clRed = 0x0000FF,
    clYellow = 0x00FFFF,
    clWindow = 0x80000005,
    clWindowText = 0x80000008,
    clBtnFace = 0x8000000F,
    clBtnShadow = 0x80000010,
    clGrayText = 0x80000011,
    clBtnHighlight = 0x80000014,
};

// A colour as painted: 0x00RRGGBB.
using TRGB = std::uint32_t;

inline TColor RGBToColor(TRGB rgb)
{
    return TColor((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF));
}

// The colour painted for color. A fixed colour is itself; a system colour is what the
// desktop's scheme gives (scheme, asked only for system colours), except clBtnHighlight:
// programs paint fixed black and red text on it (a result panel, say), which works because the
// 3-D highlight is white or nearly so in every Windows scheme. A scheme's highlight is kept
// when black and red keep on it the contrast they have on white (15:1 and 3.9:1); dark
// schemes, whose highlight is dark or mid grey, get white.
TRGB ColorToRGB(TColor color, const std::function<TRGB(TColor)>& scheme);

// The shadow edge of a bevel beside its highlight edge: the scheme's shadow, unless that is
// not clearly darker than the highlight (a high-contrast scheme may make both white); then
// the classic shadow grey.
TRGB BevelShadow(TRGB schemeShadow, TRGB highlight);

// The WCAG contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(TRGB a, TRGB b);

// The colour a pixel of a 16-colour glyph is painted in on a button face: black, the glyph's
// outline, takes the button's text colour where black would vanish into the face (less than
// 3:1, as on a high-contrast scheme's black face); every other pixel keeps its colour.
TRGB GlyphPixel(TRGB pixel, TRGB face, TRGB text);

// A font description. A negative Height is the height of the characters in pixels
// (the only form the program uses).
class TFont {
public:
    const String& Name() const { return FName; }
    void SetName(const String& name);
    int Height() const { return FHeight; }
    void SetHeight(int height);
    bool Bold() const { return FBold; }
    void SetBold(bool bold);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);

    void Assign(const TFont& source);

    // Called after every change.
    std::function<void()> OnChange;

private:
    void Changed();

    String FName = "MS Sans Serif";
    int FHeight = -11;
    bool FBold = false;
    TColor FColor = clWindowText;
};

enum TPixelFormat { pf8bit, pf24bit };

// Pixels in memory, top row first: three bytes per pixel (red, green, blue) in pf24bit,
// one index into Palette in pf8bit. Every row starts at a multiple of four bytes.
class TBitmap {
public:
    TBitmap() = default;
    // A black picture; raises std::bad_alloc when there is no memory for it.
    TBitmap(int width, int height, TPixelFormat format);

    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TPixelFormat PixelFormat() const { return FFormat; }
    int ScanLineSize() const { return FStride; }
    unsigned char* ScanLine(int y) { return FBits.data() + static_cast<std::size_t>(y) * FStride; }
    const unsigned char* ScanLine(int y) const { return FBits.data() + static_cast<std::size_t>(y) * FStride; }

    // The colours of a pf8bit picture, each 0x00RRGGBB.
    std::vector<std::uint32_t> Palette;

    // The colour at x, y as 0x00RRGGBB.
    std::uint32_t Pixel(int x, int y) const;

private:
    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FFormat = pf24bit;
    int FStride = 0;
    std::vector<unsigned char> FBits;
};

// One image of a button glyph, ready to draw: Width x Height pixels, top row first, each
// 0x00RRGGBB and black where the background shows through, with its mask (Transparent).
// Plain arrays, so that a backend can draw them as they are or enlarge them pixel by pixel.
struct TGlyphImage {
    int Width = 0;
    int Height = 0;
    std::vector<TRGB> Pixels;
    std::vector<bool> Mask;  // true where transparent

    TRGB Pixel(int x, int y) const { return Pixels[Index(x, y)]; }
    bool Transparent(int x, int y) const { return Mask[Index(x, y)]; }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * Width + x; }
};

// What a button shows: the normal image and, when the strip has a second, the disabled one.
struct TGlyph {
    std::vector<TGlyphImage> Images;  // [0] normal, [1] disabled (if any)

    bool Empty() const { return Images.empty(); }
    // The disabled image where there is one, otherwise the normal one.
    const TGlyphImage& Image(bool disabled) const { return Images[disabled && Images.size() > 1 ? 1 : 0]; }
};

// The glyph in a strip of numGlyphs square images side by side: the first image is the normal one, the second (if any) the disabled one, and any
// further images are not used. In each image the colour of its bottom-left pixel is
// transparent. A strip narrower than numGlyphs pixels, or numGlyphs below 1, gives none.
TGlyph SliceGlyphs(const TBitmap& strip, int numGlyphs);

// Where a control paints, during its Paint: the backend provides it, in the control's
// font, with system colours looked up in the desktop's scheme.
class TCanvas {
public:
    virtual ~TCanvas() = default;
    virtual void FillRect(const TRect& rect, TColor color) = 0;
    virtual int TextWidth(const String& text) = 0;
    // One line of text centred both ways in box, in the given colour, cut at clip.
    virtual void TextRect(const TRect& clip, const TRect& box, const String& text, TColor color) = 0;
    // The bitmap at its own size with its top-left corner at x, y, or stretched to rect.
    virtual void Draw(int x, int y, const TBitmap& bitmap) = 0;
    virtual void StretchDraw(const TRect& rect, const TBitmap& bitmap) = 0;
    // Bits per pixel of the screen the control is on.
    virtual int Depth() const = 0;
    // The colour painted for color here (see ColorToRGB).
    virtual TRGB ColorToRGB(TColor color) const = 0;
};
