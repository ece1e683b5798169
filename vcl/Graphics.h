#pragma once
// The colour rule, fonts and glyphs (the colours, bitmaps, glyph images and the canvas are the
// values shared with the backends, backend/Peers.h).

#include "System.h"

#include <cstdint>
#include <functional>
#include <vector>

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

// The glyph as a button whose face and text are painted in these colours shows it: every
// opaque pixel of every image through GlyphPixel. Each backend shows its glyphs through it.
TGlyph GlyphOnFace(const TGlyph& glyph, TRGB face, TRGB text);

// The whole factor a pixel-art picture of `logical` pixels is enlarged by where it takes
// `device` pixels on screen (16 and 24 on a screen at 150 %, or 96 and 144 dpi): the largest
// whole factor not above the scale, never below 1. The glyphs are drawn for whole pixels:
// enlarged by a fraction they would be either smeared (smoothed) or uneven (some pixels
// doubled, others not), so between whole factors they stay at the lower one, sharp, and are
// centred in the room they were given.
int PixelArtFactor(int device, int logical);

// A font description. A negative Height is the height of the characters in pixels
// (the only form the program uses).
class TFont {
public:
    const String& Name() const { return FData.Name; }
    void SetName(const String& name);
    int Height() const { return FData.Height; }
    void SetHeight(int height);
    bool Bold() const { return FData.Bold; }
    void SetBold(bool bold);
    TColor Color() const { return FData.Color; }
    void SetColor(TColor color);
    // All of it, as the backend is given it.
    const TFontData& Data() const { return FData; }

    void Assign(const TFont& source);

    // Called after every change.
    std::function<void()> OnChange;

private:
    void Changed();

    TFontData FData;
};

// The glyph in a strip of numGlyphs square images side by side: the first image is the normal one, the second (if any) the disabled one, and any
// further images are not used. In each image the colour of its bottom-left pixel is
// transparent. A strip narrower than numGlyphs pixels, or numGlyphs below 1, gives none.
TGlyph SliceGlyphs(const TBitmap& strip, int numGlyphs);
