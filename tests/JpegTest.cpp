/*
 * Checks TJPEGImage against pictures the tests compress themselves, so that the right colour of a
 * pixel is known without stored files. A picture starts as blocks or a function of x and y,
 * becomes samples, then JPEG bytes, and is loaded and decoded through TJPEGImage. The tests hold
 * it to two stages: loading reads the header and gives the size, and the first call of Bitmap
 * decodes the pixels and keeps them. Bad data must raise EJPEG at the stage that meets it. The two
 * block pictures are compressed once and shared, so a test that damages one works on a copy.
 */
#include "CompressJpeg.h"
#include "Jpeg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 163;  // not a multiple of the 16-pixel MCU, so the edges are partial
// 158 is 9 * 16 + 14, so the bottom row of MCUs is partial too. With the 8-pixel blocks of a grey
// picture both edges stay partial: 163 is 20 * 8 + 3 and 158 is 19 * 8 + 6.
constexpr int kHeight = 158;

using Rgb = std::uint32_t;  // 0x00RRGGBB, as TBitmap::Pixel gives it

constexpr Rgb rgb(int r, int g, int b)
{
    // Nothing is clamped: each component must be 0 to 255, or its bits spill into its neighbours.
    return Rgb(r) << 16 | Rgb(g) << 8 | Rgb(b);
}
int red(Rgb c) { return int(c >> 16 & 0xFF); }
int green(Rgb c) { return int(c >> 8 & 0xFF); }
int blue(Rgb c) { return int(c & 0xFF); }

// The right and bottom edges are exclusive, so blocks can share a boundary without overlapping:
// one with x 0 and width 56 ends at 55, and the next starts at 56. The centre is that of the
// covered pixels, rounded down: (0 + 56 - 1) / 2 = 27, and (224 + 51 - 1) / 2 = 137 for x 112 and
// width 51.
struct Rect {
    int x, y, width, height;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    int centreX() const { return (2 * x + width - 1) / 2; }
    int centreY() const { return (2 * y + height - 1) / 2; }
};

struct Block {
    Rect area;
    Rgb colour;
};

// Six flat blocks, large enough that their centres are far from any edge ringing.
const std::vector<Block> kColourBlocks = {
    {{0, 0, 56, 80}, rgb(220, 30, 30)},
    {{56, 0, 56, 80}, rgb(30, 200, 40)},
    {{112, 0, 51, 80}, rgb(30, 40, 210)},
    {{0, 80, 56, 78}, rgb(240, 230, 40)},
    {{56, 80, 56, 78}, rgb(250, 250, 250)},
    {{112, 80, 51, 78}, rgb(40, 90, 160)},
};

// Upright bands, so that each row holds several levels.
const std::vector<Block> kGreyBlocks = {
    {{0, 0, 54, kHeight}, rgb(30, 30, 30)},
    {{54, 0, 55, kHeight}, rgb(128, 128, 128)},
    {{109, 0, 54, kHeight}, rgb(220, 220, 220)},
};

Rgb colourAt(const std::vector<Block>& blocks, int x, int y)
{
    // The first block that holds the point wins. Both block lists tile the whole picture (56 + 56
    // + 51 and 54 + 55 + 54 are 163), so the black below would show a gap in a list.
    for (const Block& b : blocks)
        if (b.area.contains(x, y))
            return b.colour;
    return rgb(0, 0, 0);
}

// Compresses the picture colourAt(x, y) into an in-memory baseline (or progressive) JPEG.
std::string makeJpeg(const std::function<Rgb(int, int)>& colourAt, bool grey, bool progressive = false)
{
    const int components = grey ? 1 : 3;
    std::vector<JSAMPLE> samples;
    samples.reserve(std::size_t(kWidth) * kHeight * components);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = colourAt(x, y);
            // A grey picture keeps just the red component, so its colours need three equal
            // components to be comparable after decoding.
            samples.push_back(JSAMPLE(red(c)));
            if (!grey) {
                samples.push_back(JSAMPLE(green(c)));
                samples.push_back(JSAMPLE(blue(c)));
            }
        }

    return CompressJpeg(samples, kWidth, kHeight, grey, progressive);
}

std::string makeJpeg(const std::vector<Block>& blocks, bool grey, bool progressive = false)
{
    // The lambda may hold blocks by reference because the picture is finished before this call
    // returns. Here colourAt is the free function; in the overload above, the parameter hides it.
    return makeJpeg([&blocks](int x, int y) { return colourAt(blocks, x, y); }, grey, progressive);
}

const std::string& colourJpeg()
{
    // Compressed at the first call and kept for the whole run; callers get a reference to the same
    // bytes.
    static const std::string data = makeJpeg(kColourBlocks, false);
    return data;
}

const std::string& greyJpeg()
{
    static const std::string data = makeJpeg(kGreyBlocks, true);
    return data;
}

// JPEG is lossy, so each channel is compared within a tolerance. A miss is recorded without
// stopping the test, and where tells which check it came from.
void expectClose(Rgb actual, Rgb expected, int tolerance, const char* where)
{
    EXPECT_NEAR(red(actual), red(expected), tolerance) << where;
    EXPECT_NEAR(green(actual), green(expected), tolerance) << where;
    EXPECT_NEAR(blue(actual), blue(expected), tolerance) << where;
}

void expectEmpty(const TJPEGImage& jpeg)
{
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_EQ(jpeg.Width(), 0);
    EXPECT_EQ(jpeg.Height(), 0);
    EXPECT_FALSE(jpeg.Decoded());
}

TEST(JpegLoad, ReadsOnlyTheHeader)
{
    for (const std::string* data : {&colourJpeg(), &greyJpeg()}) {
        TJPEGImage jpeg;
        jpeg.LoadFromData(*data);
        EXPECT_FALSE(jpeg.Empty());
        EXPECT_EQ(jpeg.Width(), kWidth);
        EXPECT_EQ(jpeg.Height(), kHeight);
        // The size above came from the header alone; asking for it must not start a decode.
        EXPECT_FALSE(jpeg.Decoded());
    }
}

TEST(JpegLoad, AnEmptyImageHasNoBitmap)
{
    TJPEGImage jpeg;
    expectEmpty(jpeg);
    // With nothing loaded, Bitmap returns an empty bitmap instead of raising.
    EXPECT_TRUE(jpeg.Bitmap(24).Empty());
    EXPECT_FALSE(jpeg.Decoded());
}

TEST(JpegLoad, BadHeadersRaiseAndLeaveTheImageEmpty)
{
    const std::string& good = colourJpeg();
    const std::size_t scan = good.find("\xFF\xDA");  // start of scan: the header ends here
    ASSERT_NE(scan, std::string::npos);
    ASSERT_GT(scan, 0u);
    struct Case {
        const char* name;
        std::string data;
    };
    const Case cases[] = {
        {"no bytes", std::string()},
        {"garbage", std::string("This is not a picture at all, just some text.")},
        {"start marker only", good.substr(0, 2)},
        {"cut inside the tables", good.substr(0, 100)},
        {"cut before the scan", good.substr(0, scan)},
    };
    for (const Case& c : cases) {
        TJPEGImage jpeg;
        // Loading and decoding a good picture first gives the bad load something to clear; on a
        // fresh object the checks for emptiness would pass even if old state were kept.
        jpeg.LoadFromData(good);
        ASSERT_EQ(jpeg.Bitmap(24).Width(), kWidth) << c.name;
        try {
            jpeg.LoadFromData(c.data);
            ADD_FAILURE() << c.name << ": no EJPEG";
        } catch (const EJPEG& e) {
            EXPECT_FALSE(e.Message().empty()) << c.name;
        }
        expectEmpty(jpeg);
        EXPECT_TRUE(jpeg.Bitmap(24).Empty()) << c.name;
    }
}

TEST(JpegLoad, FromFile)
{
    const std::filesystem::path dir = testing::TempDir();
    const String path = (dir / "calbirex-picture.jpg").string();
    {
        // The inner block closes the file, and so flushes it, before the image reads it.
        std::ofstream file(path, std::ios::binary);
        ASSERT_TRUE(file.write(colourJpeg().data(), std::streamsize(colourJpeg().size())));
    }

    TJPEGImage jpeg;
    jpeg.LoadFromFile(path);
    EXPECT_EQ(jpeg.Width(), kWidth);
    EXPECT_EQ(jpeg.Height(), kHeight);
    const Rect& first = kColourBlocks[0].area;
    expectClose(jpeg.Bitmap(24).Pixel(first.centreX(), first.centreY()), kColourBlocks[0].colour, 8,
                "first block");
    std::filesystem::remove(path);

    const String missing = (dir / "calbirex-missing.jpg").string();
    // Clears any leftover of an earlier run; a file that does not exist is no error here.
    std::filesystem::remove(missing);
    EXPECT_THROW(jpeg.LoadFromFile(missing), EJPEG);
    // The picture loaded above must be gone after the failed load.
    expectEmpty(jpeg);
}

TEST(JpegDecode, FirstBitmapDecodesAtFullSize)
{
    struct Case {
        const char* name;
        std::string data;
        const std::vector<Block>* blocks;
        int depth;
        TPixelFormat format;
        int tolerance;
    };
    // The depths pin the switch of format: 9 bits already give pf24bit, while 8 and 4 give pf8bit.
    // The palette cases are allowed 16 instead of 8, since mapping to a palette adds its own error
    // to that of the compression.
    const Case cases[] = {
        {"colour, 24 bits", colourJpeg(), &kColourBlocks, 24, pf24bit, 8},
        {"colour, 32 bits", colourJpeg(), &kColourBlocks, 32, pf24bit, 8},
        {"colour, 9 bits", colourJpeg(), &kColourBlocks, 9, pf24bit, 8},
        {"colour, 8 bits", colourJpeg(), &kColourBlocks, 8, pf8bit, 16},
        {"colour, 4 bits", colourJpeg(), &kColourBlocks, 4, pf8bit, 16},
        {"grey, 24 bits", greyJpeg(), &kGreyBlocks, 24, pf24bit, 8},
        {"grey, 8 bits", greyJpeg(), &kGreyBlocks, 8, pf8bit, 16},
        {"progressive, 24 bits", makeJpeg(kColourBlocks, false, true), &kColourBlocks, 24,
         pf24bit, 8},
        {"progressive, 8 bits", makeJpeg(kColourBlocks, false, true), &kColourBlocks, 8,
         pf8bit, 16},
    };
    for (const Case& c : cases) {
        // Names the case in failures reported from inside expectClose, whose own lines would not
        // tell it.
        SCOPED_TRACE(c.name);
        TJPEGImage jpeg;
        jpeg.LoadFromData(c.data);
        const TBitmap& image = jpeg.Bitmap(c.depth);
        EXPECT_TRUE(jpeg.Decoded());
        ASSERT_EQ(image.PixelFormat(), c.format);
        ASSERT_EQ(image.Width(), kWidth);
        ASSERT_EQ(image.Height(), kHeight);

        if (c.format == pf8bit) {
            EXPECT_GT(image.Palette.size(), 0u);
            EXPECT_LE(image.Palette.size(), 236u);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    ASSERT_LT(image.ScanLine(y)[x], image.Palette.size()) << x << ", " << y;
        }
        for (const Block& b : *c.blocks)
            expectClose(image.Pixel(b.area.centreX(), b.area.centreY()), b.colour, c.tolerance, "block centre");
        // A grey picture must come out grey all over, to its partial last rows and columns.
        if (c.blocks == &kGreyBlocks) {
            // Chroma errors would tint pixels that the block centres miss, so all are checked.
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const Rgb p = image.Pixel(x, y);
                    ASSERT_TRUE(red(p) == green(p) && green(p) == blue(p)) << x << ", " << y;
                }
        }
    }
}

// A picture of thousands of colours, like the splash picture, comes out in at most 236
// (the 20 reserved colours of a 256-colour system palette stay free), and still close to it.
TEST(JpegDecode, EightBitsGiveAtMost236ColoursCloseToThePicture)
{
    const auto gradient = [](int x, int y) {
        // Dividing by the last index makes each channel reach 255 exactly: red at x = 162, green
        // at y = 157, blue where x + y = 319. At x = 81 red is 81 * 255 / 162 = 127.
        return rgb(x * 255 / (kWidth - 1), y * 255 / (kHeight - 1), (x + y) * 255 / (kWidth + kHeight - 2));
    };
    TJPEGImage jpeg;
    jpeg.LoadFromData(makeJpeg(gradient, false));
    const TBitmap& image = jpeg.Bitmap(8);
    ASSERT_EQ(image.PixelFormat(), pf8bit);
    EXPECT_LE(image.Palette.size(), 236u);
    EXPECT_GT(image.Palette.size(), 200u) << "the palette is made for the picture, most of it used";
    double error = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb shown = image.Pixel(x, y), meant = gradient(x, y);
            error += std::abs(red(shown) - red(meant)) + std::abs(green(shown) - green(meant))
                + std::abs(blue(shown) - blue(meant));
        }
    // The sum covers three channels of 163 * 158 pixels, 77,262 values. A mean is tested because
    // single pixels may lie further off in a reduced palette.
    const double meanError = error / (3.0 * kWidth * kHeight);
    EXPECT_LT(meanError, 8.0) << "mean error per channel";
}

TEST(JpegDecode, TheDecodedBitmapIsKept)
{
    TJPEGImage jpeg;
    jpeg.LoadFromData(colourJpeg());
    const TBitmap& first = jpeg.Bitmap(24);
    // The address of the pixels would reveal a new buffer inside the same TBitmap, which comparing
    // the objects alone would miss.
    const unsigned char* bits = first.ScanLine(0);

    // A later call, even for another depth, returns the same pixels without decoding.
    const TBitmap& second = jpeg.Bitmap(8);
    EXPECT_EQ(second.PixelFormat(), pf24bit);
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(second.ScanLine(0), bits);
    EXPECT_TRUE(jpeg.Decoded());

    // Loading again forgets the decoded picture.
    jpeg.LoadFromData(greyJpeg());
    EXPECT_FALSE(jpeg.Decoded());
    // With the old bitmap gone, the requested depth counts again.
    EXPECT_EQ(jpeg.Bitmap(8).PixelFormat(), pf8bit);
}

TEST(JpegDecode, DamagedDataRaiseAndStayUndecoded)
{
    struct Case {
        const char* name;
        std::string data;
    };
    std::string corrupt = colourJpeg();
    // Overwrite part of the entropy-coded data with markers libjpeg cannot accept there.
    for (std::size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 64; i += 2) {
        // 32 marker pairs replace 64 bytes from the middle on, so the length and the header stay
        // as they were.
        corrupt[i] = char(0xFF);
        corrupt[i + 1] = char(0xC0);
    }
    // libjpeg by itself merely warns when data end early and makes up the rest, so a decoder that
    // lets such warnings pass would fail the cut cases, even the one that lacks just its last two
    // bytes.
    const Case cases[] = {
        {"first half of a colour picture", colourJpeg().substr(0, colourJpeg().size() / 2)},
        {"first half of a grey picture", greyJpeg().substr(0, greyJpeg().size() / 2)},
        {"no end marker", colourJpeg().substr(0, colourJpeg().size() - 2)},
        {"markers inside the scan", corrupt},
    };
    for (const Case& c : cases) {
        for (int depth : {24, 8}) {
            SCOPED_TRACE(testing::Message() << c.name << ", depth " << depth);
            TJPEGImage jpeg;
            // Loading must succeed, as the header is whole; the damage lies beyond it and shows
            // when Bitmap decodes.
            ASSERT_NO_THROW(jpeg.LoadFromData(c.data));
            EXPECT_EQ(jpeg.Width(), kWidth);
            // Twice: a failed decode leaves nothing behind, so the next call fails again.
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    jpeg.Bitmap(depth);
                    ADD_FAILURE() << "no EJPEG";
                } catch (const EJPEG& e) {
                    EXPECT_FALSE(e.Message().empty());
                }
                EXPECT_FALSE(jpeg.Decoded());
                // Unlike a failed load, a failed decode keeps the loaded picture.
                EXPECT_FALSE(jpeg.Empty());
            }
        }
    }
}

} // namespace
