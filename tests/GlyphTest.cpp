// Button glyphs cut from their strip: at most two images, each transparent where it has the
// colour of its own bottom-left pixel, as a 16-colour bitmap resource holds them.
#include "Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A 16-colour strip written as rows of palette indices, one hexadecimal digit a pixel.
TBitmap Strip(const std::vector<std::string>& rows)
{
    TBitmap strip(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), pf8bit);
    strip.Palette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                     0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int y = 0; y < strip.Height(); ++y)
        for (int x = 0; x < strip.Width(); ++x)
            strip.ScanLine(y)[x] = static_cast<unsigned char>(std::stoi(rows[y].substr(x, 1), nullptr, 16));
    return strip;
}

// An image drawn back as rows: the palette digit of each pixel, '.' where it is transparent.
std::vector<std::string> Picture(const TGlyphImage& image, const TBitmap& strip)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.Height; ++y) {
        std::string row;
        for (int x = 0; x < image.Width; ++x) {
            if (image.Transparent(x, y)) {
                EXPECT_EQ(image.Pixel(x, y), 0u) << "a transparent pixel is black, for the mask to work";
                row += '.';
                continue;
            }
            const auto found = std::find(strip.Palette.begin(), strip.Palette.end(), image.Pixel(x, y));
            row += "0123456789ABCDEF"[found - strip.Palette.begin()];
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Glyph, EachImageIsTransparentWhereItHasItsOwnBottomLeftColour)
{
    // The normal image on olive (3), the disabled one on white (F); a third image is not used.
    const TBitmap strip = Strip({"3393F" "FF3F7" "0000C",
                                 "39C33" "F7F3F" "00C00",
                                 "30333" "F7FFF" "C0000",
                                 "33339" "FFF7F" "00000"});
    const TGlyph glyph = SliceGlyphs(strip, 3);
    ASSERT_EQ(glyph.Images.size(), 2u);
    EXPECT_EQ(Picture(glyph.Images[0], strip), (std::vector<std::string>{"..9.F", ".9C..", ".0...", "....9"}));
    EXPECT_EQ(Picture(glyph.Images[1], strip), (std::vector<std::string>{"..3.7", ".7.3.", ".7...", "...7."}));
    EXPECT_EQ(&glyph.Image(false), &glyph.Images[0]);
    EXPECT_EQ(&glyph.Image(true), &glyph.Images[1]);
}

TEST(Glyph, OneImageServesBothStates)
{
    const TBitmap strip = Strip({"9F", "F9"});
    const TGlyph glyph = SliceGlyphs(strip, 1);
    ASSERT_EQ(glyph.Images.size(), 1u);
    EXPECT_EQ(Picture(glyph.Images[0], strip), (std::vector<std::string>{"9.", ".9"}));
    EXPECT_EQ(&glyph.Image(true), &glyph.Images[0]);
}

TEST(Glyph, NoGlyphFromAnEmptyOrTooNarrowStrip)
{
    EXPECT_TRUE(SliceGlyphs(TBitmap(), 2).Empty());
    EXPECT_TRUE(SliceGlyphs(Strip({"9F"}), 3).Empty());
    EXPECT_TRUE(SliceGlyphs(Strip({"9F"}), 0).Empty());
}

} // namespace
