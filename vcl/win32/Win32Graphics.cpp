// Colours, brushes, fonts, resources, button glyphs and the canvas the front paints on.
#include "Win32Graphics.h"
#include "Win32Text.h"

#include "../Graphics.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// The desktop's scheme: a system colour carries its COLOR_ index in the low byte.
TRGB SchemeColor(TColor color)
{
    const COLORREF c = GetSysColor(static_cast<int>(color & 0xFF));
    // A COLORREF keeps red in its low byte, a TRGB keeps blue there: 0x00C08040 becomes 0x4080C0.
    return TRGB(GetRValue(c)) << 16 | TRGB(GetGValue(c)) << 8 | GetBValue(c);
}

TRGB Painted(TColor color)
{
    return ColorToRGB(color, SchemeColor);
}

} // namespace

TRGB PaintedRGB(TColor color)
{
    return Painted(color);
}

COLORREF PaintedColor(TColor color)
{
    const TRGB rgb = Painted(color);
    // The reverse of SchemeColor's packing: red moves from the high byte of the TRGB to the low
    // byte of the COLORREF.
    return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

HBRUSH BrushOf(TColor color)
{
    // Keyed by the colour as painted, not by the TColor, so after a change of the desktop's scheme
    // a system colour finds or makes another brush instead of keeping a stale one. Callers share
    // the handles and must not delete them.
    static std::map<COLORREF, HBRUSH> brushes;
    const COLORREF painted = PaintedColor(color);
    HBRUSH& brush = brushes[painted];
    if (!brush)
        brush = CreateSolidBrush(painted);
    return brush;
}

namespace {

HFONT MakeFont(const String& name, int height, bool bold)
{
    // The sign of the height matters to GDI: negative asks for a character height, positive for a
    // cell height that includes the internal leading.
    return CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       Widen(name).c_str());
}

// Whether GDI gave a bitmap font: it has only its own few sizes.
bool IsBitmapFont(HFONT font)
{
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The font has to leave the device context before FontOf may delete it; GDI doesn't delete a
    // font that is still selected.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) == 0;
}

// The outline font drawn after a bitmap font, shipped with Windows since 2000.
String OutlineFontFor(const String& name)
{
    return name == "MS Sans Serif" ? String("Microsoft Sans Serif") : name;
}

} // namespace

HFONT FontOf(const TFontData& font, UINT dpi)
{
    static std::map<std::tuple<String, int, bool, UINT>, HFONT> fonts;
    HFONT& handle = fonts[{font.Name, font.Height, font.Bold, dpi}];
    if (!handle) {
        const int height = ToDevice(font.Height, dpi);
        handle = MakeFont(font.Name, height, font.Bold);
        // At 96 dpi the classic font keeps its classic look; scaled, a bitmap font would
        // come at its nearest own size, so its outline cousin takes the exact height.
        if (dpi != LogicalDpi && OutlineFontFor(font.Name) != font.Name && IsBitmapFont(handle)) {
            DeleteObject(handle);
            handle = MakeFont(OutlineFontFor(font.Name), height, font.Bold);
        }
    }
    return handle;
}

bool ReadResource(const String& name, std::string& data)
{
    const HRSRC found = FindResourceW(nullptr, Widen(name).c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    const HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return false;
    // Copied with its explicit size, so zero bytes inside the data survive. On failure the
    // caller's string is left as it was.
    data.assign(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
    return true;
}

// ---- glyphs ------------------------------------------------------------------------

namespace {

// The pixels of a bitmap resource, a DIB of 1, 4 or 8 bits with a colour table or of 24 bits.
class ResourceBitmap {
public:
    // Reads the resource in place: header, colour table and pixels follow one another in the
    // module's memory, and the three pointers lead into it. Nothing is copied, so nothing is
    // freed.
    explicit ResourceBitmap(const String& name)
    {
        const HRSRC found = FindResourceW(nullptr, Widen(name).c_str(), MAKEINTRESOURCEW(2));  // RT_BITMAP
        const HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
        FHeader = loaded ? static_cast<const BITMAPINFOHEADER*>(LockResource(loaded)) : nullptr;
        // An absent or unsupported bitmap leaves FHeader null. Valid has to be asked first,
        // because the size and pixel methods dereference the header unchecked.
        if (!FHeader || FHeader->biCompression != BI_RGB
            || (FHeader->biBitCount != 1 && FHeader->biBitCount != 4 && FHeader->biBitCount != 8
                && FHeader->biBitCount != 24)) {
            FHeader = nullptr;
            return;
        }
        // A biClrUsed of 0 means a full table: 256 entries for 8 bits, 16 for 4. At 24 bits the
        // count is 0, so FBits starts right behind the header.
        const int colours = FHeader->biBitCount > 8 ? 0
            : FHeader->biClrUsed ? static_cast<int>(FHeader->biClrUsed) : 1 << FHeader->biBitCount;
        FTable = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(FHeader) + FHeader->biSize);
        FBits = reinterpret_cast<const BYTE*>(FTable + colours);
        // DIB rows are padded to four bytes: 17 pixels of 4 bits are 68 bits, (68 + 31) / 32 = 3
        // words, so 12 bytes.
        FStride = (FHeader->biWidth * FHeader->biBitCount + 31) / 32 * 4;
    }

    bool Valid() const { return FHeader != nullptr; }
    int Width() const { return FHeader->biWidth; }
    int Height() const { return FHeader->biHeight < 0 ? -FHeader->biHeight : FHeader->biHeight; }

    // The colour at x, y (top row 0) as 0x00RRGGBB.
    std::uint32_t Pixel(int x, int y) const
    {
        const int row = FHeader->biHeight > 0 ? Height() - 1 - y : y;  // bottom-up unless negative
        const BYTE* p = FBits + static_cast<std::ptrdiff_t>(row) * FStride;
        // A 24-bit DIB stores blue, green, red. Neither x nor y is checked against the size; the
        // caller keeps them in range.
        if (FHeader->biBitCount == 24)
            return std::uint32_t(p[3 * x + 2]) << 16 | std::uint32_t(p[3 * x + 1]) << 8 | p[3 * x];
        const int bits = FHeader->biBitCount;
        // The leftmost pixel sits in the highest bits of its byte. With 4 bits, x = 2 reads byte 1
        // shifted by 4, the high half, and x = 3 reads the same byte shifted by 0, the low half;
        // the mask drops the neighbour.
        const int index = (p[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1 << bits) - 1);
        const RGBQUAD& c = FTable[index];
        return std::uint32_t(c.rgbRed) << 16 | std::uint32_t(c.rgbGreen) << 8 | c.rgbBlue;
    }

private:
    const BITMAPINFOHEADER* FHeader = nullptr;
    const RGBQUAD* FTable = nullptr;
    const BYTE* FBits = nullptr;
    int FStride = 0;
};

// A top-down 32-bit DIB of width x height pixels (0x00RRGGBB each) drawn at x, y with a raster
// operation, each pixel enlarged to factor x factor.
void DrawPixels(HDC dc, int x, int y, int width, int height, int factor, const std::uint32_t* pixels, DWORD rop)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // The negative height makes the first row the top one. Rows of 32-bit pixels are already
    // multiples of four bytes, so the array needs no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Each pixel becomes a whole block: no smoothing, no colour mixed in.
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, width * factor, height * factor, 0, 0, width, height, pixels, &info, DIB_RGB_COLORS, rop);
    SetStretchBltMode(dc, oldMode);
}

} // namespace

bool ReadBitmapResource(const String& name, TBitmap& bitmap)
{
    const ResourceBitmap resource(name);
    if (!resource.Valid())
        return false;
    // The caller's bitmap is replaced only once the resource has proved readable. Whatever the
    // resource's depth, the result is 24-bit, its palette resolved by Pixel.
    bitmap = TBitmap(resource.Width(), resource.Height(), pf24bit);
    for (int y = 0; y < resource.Height(); ++y) {
        unsigned char* row = bitmap.ScanLine(y);
        for (int x = 0; x < resource.Width(); ++x) {
            const std::uint32_t colour = resource.Pixel(x, y);
            // TBitmap rows hold red first, so the 0x00RRGGBB value is unpacked from its high byte
            // down.
            row[3 * x] = static_cast<unsigned char>(colour >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(colour >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(colour);
        }
    }
    return true;
}

void Win32Glyph::Draw(HDC dc, int x, int y, bool disabled, int factor, TRGB face, TRGB text) const
{
    if (FGlyph.Empty())
        return;
    const TGlyph shown = GlyphOnFace(FGlyph, face, text);  // the outline readable on the face
    const TGlyphImage& image = shown.Image(disabled);
    // The mask keeps the background where the glyph is transparent (white there, black
    // elsewhere), then the colours, black where transparent, go over it.
    std::vector<std::uint32_t> mask(image.Mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i)
        mask[i] = image.Mask[i] ? 0xFFFFFFu : 0u;
    DrawPixels(dc, x, y, image.Width, image.Height, factor, mask.data(), SRCAND);
    DrawPixels(dc, x, y, image.Width, image.Height, factor, image.Pixels.data(), SRCPAINT);
}

// ---- the canvas ----------------------------------------------------------------------

namespace {

// The canvas of one paint of a control: its device context, in the control's font. The
// front paints in 96-dpi pixels; the canvas scales them to the dpi, pictures smoothly.
class Win32Canvas : public TCanvas {
public:
    Win32Canvas(HDC dc, const TFontData& font, UINT dpi)
        : FDC(dc), FDpi(dpi), FOldFont(SelectObject(dc, FontOf(font, dpi)))
    {
    }

    ~Win32Canvas() override
    {
        SelectObject(FDC, FOldFont);
    }

    void FillRect(const TRect& rect, TColor color) override
    {
        const RECT r = ToDevice(rect, FDpi);
        ::FillRect(FDC, &r, BrushOf(color));
    }

    int TextWidth(const String& text) override
    {
        const std::wstring wide = Widen(text);
        SIZE size{};
        GetTextExtentPoint32W(FDC, wide.c_str(), static_cast<int>(wide.size()), &size);
        return ToLogicalCeil(size.cx, FDpi);
    }

    void TextRect(const TRect& clip, const TRect& box, const String& text, TColor color) override
    {
        const std::wstring wide = Widen(text);
        const int saved = SaveDC(FDC);
        const RECT c = ToDevice(clip, FDpi);
        IntersectClipRect(FDC, c.left, c.top, c.right, c.bottom);
        SetBkMode(FDC, TRANSPARENT);
        SetTextColor(FDC, PaintedColor(color));
        RECT r = ToDevice(box, FDpi);
        DrawTextW(FDC, wide.c_str(), static_cast<int>(wide.size()), &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        RestoreDC(FDC, saved);
    }

    void Draw(int x, int y, const TBitmap& bitmap) override
    {
        StretchDraw(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap);
    }

    void StretchDraw(const TRect& logical, const TBitmap& bitmap) override
    {
        if (bitmap.Empty())
            return;
        const RECT device = ToDevice(logical, FDpi);
        const TRect rect{device.left, device.top, device.right, device.bottom};
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[256];
        } info{};
        info.header.biSize = sizeof info.header;
        info.header.biWidth = bitmap.Width();
        info.header.biHeight = -bitmap.Height();  // top row first
        info.header.biPlanes = 1;
        info.header.biCompression = BI_RGB;

        std::vector<unsigned char> bgr;
        const void* bits = bitmap.ScanLine(0);
        HPALETTE palette = nullptr;
        HPALETTE oldPalette = nullptr;
        if (bitmap.PixelFormat() == pf8bit) {
            info.header.biBitCount = 8;
            const std::size_t count = std::min<std::size_t>(bitmap.Palette.size(), 256);
            info.header.biClrUsed = static_cast<DWORD>(count);
            for (std::size_t i = 0; i < count; ++i)
                info.colours[i] = {BYTE(bitmap.Palette[i]), BYTE(bitmap.Palette[i] >> 8), BYTE(bitmap.Palette[i] >> 16), 0};
            if (GetDeviceCaps(FDC, RASTERCAPS) & RC_PALETTE) {
                // On a palette display the picture's 236 colours are realised beside the 20 reserved ones.
                std::vector<BYTE> buffer(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
                auto* logical = reinterpret_cast<LOGPALETTE*>(buffer.data());
                logical->palVersion = 0x300;
                logical->palNumEntries = static_cast<WORD>(count);
                for (std::size_t i = 0; i < count; ++i)
                    logical->palPalEntry[i] = {info.colours[i].rgbRed, info.colours[i].rgbGreen, info.colours[i].rgbBlue, 0};
                palette = CreatePalette(logical);
                oldPalette = SelectPalette(FDC, palette, FALSE);
                RealizePalette(FDC);
            }
        } else {
            // TBitmap holds red, green, blue; a DIB holds blue, green, red.
            info.header.biBitCount = 24;
            bgr.assign(bitmap.ScanLine(0), bitmap.ScanLine(0) + static_cast<std::size_t>(bitmap.ScanLineSize()) * bitmap.Height());
            for (int y = 0; y < bitmap.Height(); ++y) {
                unsigned char* row = bgr.data() + static_cast<std::size_t>(y) * bitmap.ScanLineSize();
                for (int x = 0; x < bitmap.Width(); ++x)
                    std::swap(row[3 * x], row[3 * x + 2]);
            }
            bits = bgr.data();
        }
        SetStretchBltMode(FDC, palette ? COLORONCOLOR : HALFTONE);
        SetBrushOrgEx(FDC, 0, 0, nullptr);
        StretchDIBits(FDC, rect.Left, rect.Top, rect.Width(), rect.Height(), 0, 0, bitmap.Width(), bitmap.Height(), bits,
                      reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
        if (palette) {
            SelectPalette(FDC, oldPalette, FALSE);
            DeleteObject(palette);
        }
    }

    int Depth() const override
    {
        return GetDeviceCaps(FDC, BITSPIXEL) * GetDeviceCaps(FDC, PLANES);
    }

    TRGB ColorToRGB(TColor color) const override
    {
        return Painted(color);
    }

private:
    HDC FDC;
    UINT FDpi;
    HGDIOBJ FOldFont;
};

} // namespace

void PaintWithFront(HDC dc, const TFontData& font, UINT dpi, TControlEvents& events)
{
    Win32Canvas canvas(dc, font, dpi);
    events.PaintRequested(canvas);
}
