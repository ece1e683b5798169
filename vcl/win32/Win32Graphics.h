#pragma once
// What the backend paints with: colours by the front's rule, brushes, fonts, the canvas the
// front paints on, and button glyphs; and the program's pictures (ReadResource,
// ReadBitmapResource).

#include "Win32Dpi.h"

#include <windows.h>

// A colour as GDI paints it now: system colours come from the desktop's scheme, by the
// front's rule (ColorToRGB in Graphics.h). Every colour the backend paints with itself goes
// through here; nothing else reads the scheme (GetSysColor).
COLORREF PaintedColor(TColor color);
TRGB PaintedRGB(TColor color);
// A solid brush of that colour; brushes are kept for the life of the program.
HBRUSH BrushOf(TColor color);
// The font as GDI makes it for a dpi: its name, its height in 96-dpi pixels scaled to the
// dpi, bold or not. A bitmap font that has no such size ("MS Sans Serif" beyond 96 dpi) is
// replaced by the outline font of its design. Fonts are kept for the life of the program.
HFONT FontOf(const TFontData& font, UINT dpi);

// Has the front paint (events.PaintRequested) on a canvas of dc in font: the front paints in
// 96-dpi pixels, the canvas scales them to dpi, pictures smoothly.
void PaintWithFront(HDC dc, const TFontData& font, UINT dpi, TControlEvents& events);

// A button glyph, the front's ready images (SliceGlyphs).
class Win32Glyph {
public:
    void Load(const TGlyph& glyph) { FGlyph = glyph; }
    bool Empty() const { return FGlyph.Empty(); }
    // The side of the square image as drawn: enlarged pixel by pixel by a whole factor.
    int Size(int factor) const { return FGlyph.Empty() ? 0 : FGlyph.Images[0].Width * factor; }
    // Draws the normal image, or the disabled one when there is one, with its top-left at x, y
    // (device pixels), each pixel a factor x factor block, its outline readable on the face
    // (GlyphOnFace in Graphics.h).
    void Draw(HDC dc, int x, int y, bool disabled, int factor, TRGB face, TRGB text) const;

private:
    TGlyph FGlyph;
};
