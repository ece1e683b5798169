// The rules every backend shows its glyphs by: the black outline stays visible on a button face
// of any scheme, and on a scaled screen the pixel art is enlarged by a whole factor only.
#include "Buttons.h"
#include "FrontFixture.h"

#include <map>

namespace {

constexpr TRGB black = 0x000000, white = 0xFFFFFF, yellow = 0xFFFF00, grey = 0x808080, red = 0xFF0000;

TEST(GlyphPixel, TheOutlineTakesTheTextColourOnlyWhereBlackWouldVanish)
{
    struct Case {
        const char* scheme;
        TRGB face, text, pixel, painted;
    };
    const Case cases[] = {
        {"classic grey face: black stays", 0xC0C0C0, 0x000000, 0x000000, 0x000000},
        {"white-on-black: the outline turns white", 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF},
        {"yellow-on-black: the outline turns yellow", 0x000000, 0xFFFF00, 0x000000, 0xFFFF00},
        {"dark grey face (under 3:1 with black)", 0x404040, 0xF0F0F0, 0x000000, 0xF0F0F0},
        {"mid grey face (3:1 or more with black): black stays", 0x808080, 0xFFFFFF, 0x000000, 0x000000},
        {"other colours never change", 0x000000, 0xFFFFFF, 0xFFFF00, 0xFFFF00},
        {"nor does dark grey", 0x000000, 0xFFFFFF, 0x808080, 0x808080},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphPixel(c.pixel, c.face, c.text), c.painted) << c.scheme;
}

// One 3 x 2 image: an outline pixel, a yellow and a grey one; below them the transparent colour
// (its bottom-left pixel, red) and black again.
TBitmap Strip()
{
    const TRGB pixels[2][3] = {{black, yellow, grey}, {red, black, red}};
    TBitmap strip(3, 2, pf24bit);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            unsigned char* p = strip.ScanLine(y) + 3 * x;
            p[0] = static_cast<unsigned char>(pixels[y][x] >> 16);
            p[1] = static_cast<unsigned char>(pixels[y][x] >> 8);
            p[2] = static_cast<unsigned char>(pixels[y][x]);
        }
    return strip;
}

// Each button shows its glyph through the one rule, with the desktop's face and the button's
// own text colour: the schemes a user may have, the same glyph each time.
TEST(Glyph, EveryButtonShowsItsOutlineInTheTextColourWhereBlackWouldVanish)
{
    const struct {
        const char* scheme;
        TRGB face, text;
        TRGB outline;  // what the black pixels show as
    } schemes[] = {
        {"classic", 0xC0C0C0, black, black},
        {"white-on-black", black, white, white},
        {"yellow-on-black", black, yellow, yellow},
        {"dark grey", 0x303030, 0xE0E0E0, 0xE0E0E0},
        {"high-contrast white", white, black, black},
    };
    Desktop().BitmapResources["HELP"] = Strip();
    for (const auto& s : schemes) {
        SCOPED_TRACE(s.scheme);
        Desktop().Scheme = [&s](TColor color) { return color == clBtnFace ? s.face : color == clWindowText ? s.text : ClassicScheme(color); };
        PlainForm form;
        auto* speedButton = new TSpeedButton(&form);
        auto* bitBtn = new TBitBtn(&form);
        speedButton->SetGlyph("HELP", 1);
        bitBtn->SetGlyph("HELP", 1);
        for (TControl* button : {static_cast<TControl*>(speedButton), static_cast<TControl*>(bitBtn)}) {
            const TGlyph shown = MemoryOf(button).ShownGlyph();
            ASSERT_EQ(shown.Images.size(), 1u);
            const TGlyphImage& image = shown.Images[0];
            EXPECT_EQ(image.Pixel(0, 0), s.outline) << "the outline";
            EXPECT_EQ(image.Pixel(1, 0), yellow) << "another colour keeps itself";
            EXPECT_EQ(image.Pixel(2, 0), grey);
            EXPECT_EQ(image.Pixel(1, 1), s.outline);
            EXPECT_TRUE(image.Transparent(0, 1)) << "the transparent pixels stay so";
            EXPECT_EQ(MemoryOf(button).Glyph.Images[0].Pixel(0, 0), black) << "the peer keeps the glyph as given";
        }
    }
}

// The largest whole factor not above the scale, never below 1: at 150 % the 16-pixel glyph
// stays 16 pixels, sharp, rather than 24 smeared or uneven.
TEST(PixelArtFactor, TheLargestWholeFactorNotAboveTheScale)
{
    const struct {
        int device, logical, factor;
    } cases[] = {
        {96, 96, 1}, {120, 96, 1}, {144, 96, 1}, {168, 96, 1}, {191, 96, 1}, {192, 96, 2}, {240, 96, 2},
        {288, 96, 3}, {384, 96, 4}, {480, 96, 5},      // dpi against 96
        {16, 16, 1}, {20, 16, 1}, {24, 16, 1}, {32, 16, 2}, {40, 16, 2}, {48, 16, 3},  // pixels asked for a 16-pixel glyph
        {12, 16, 1}, {0, 16, 1}, {16, 0, 1},           // smaller than the picture, or nothing to scale
    };
    for (const auto& c : cases)
        EXPECT_EQ(PixelArtFactor(c.device, c.logical), c.factor) << c.device << " for " << c.logical;
}

} // namespace
