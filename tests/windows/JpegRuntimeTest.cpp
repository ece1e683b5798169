// The front's TJPEGImage as built for Windows: the Win32 backend's ReadResource finds the
// splash among the executable's resources (the program's own resource script), the
// cross-built libjpeg decodes it with the floating-point IDCT into 24-bit rows or, for
// screens of 8 bits per pixel, into at most 236 colours, and damaged data ends in EJPEG,
// not in the end of the process. <windows.h> comes first, as in the backend: its own
// `boolean` and FALSE/TRUE must not change the layout of libjpeg's structures.
#include <windows.h>

#include "Jpeg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

int brightness(std::uint32_t rgb)
{
    return int(rgb >> 16 & 0xFF) + int(rgb >> 8 & 0xFF) + int(rgb & 0xFF);
}

TJPEGImage splash()
{
    TJPEGImage jpeg;
    jpeg.LoadFromResourceName("SPLASH");
    return jpeg;
}

TEST(JpegRuntime, SplashFromTheResourcesDecodesInFullColour)
{
    TJPEGImage jpeg = splash();
    EXPECT_EQ(jpeg.Width(), 163);
    EXPECT_EQ(jpeg.Height(), 158);
    EXPECT_FALSE(jpeg.Decoded());
    const TBitmap& picture = jpeg.Bitmap(32);
    ASSERT_EQ(picture.PixelFormat(), pf24bit);
    EXPECT_EQ(picture.Width(), 163);
    EXPECT_EQ(picture.Height(), 158);
    // The Earth on black: space in the corner, the lit planet in the middle.
    EXPECT_LT(brightness(picture.Pixel(2, 2)), 30);
    EXPECT_GT(brightness(picture.Pixel(163 / 2, 158 / 2)), 150);
}

TEST(JpegRuntime, EightBitScreensGetAtMost236Colours)
{
    TJPEGImage jpeg = splash();
    const TBitmap& picture = jpeg.Bitmap(8);
    ASSERT_EQ(picture.PixelFormat(), pf8bit);
    EXPECT_GT(picture.Palette.size(), 200u);
    EXPECT_LE(picture.Palette.size(), 236u);
    std::set<std::uint32_t> used;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            used.insert(picture.Pixel(x, y));
    EXPECT_GT(used.size(), 100u);
    EXPECT_LT(brightness(picture.Pixel(2, 2)), 30);
}

TEST(JpegRuntime, AMissingResourceRaisesEJPEG)
{
    TJPEGImage jpeg;
    EXPECT_THROW(jpeg.LoadFromResourceName("NO_SUCH_PICTURE"), EJPEG);
    EXPECT_TRUE(jpeg.Empty());
}

// The splash's bytes as the executable carries them.
std::string splashBytes()
{
    HRSRC found = FindResourceA(nullptr, "SPLASH", MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!found)
        return {};
    return std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, found))),
                       SizeofResource(nullptr, found));
}

// The splash's bytes with the frame header's width set to zero, or cut short.
std::string damaged(std::string bytes, bool zeroWidth)
{
    if (!zeroWidth)
        return bytes.substr(0, bytes.size() / 2);
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i)
        if (bytes[i] == '\xFF' && (bytes[i + 1] == '\xC0' || bytes[i + 1] == '\xC2')) {
            bytes[i + 7] = bytes[i + 8] = 0;  // SOFn: length(2) precision(1) height(2) width(2)
            break;
        }
    return bytes;
}

TEST(JpegRuntime, DamagedDataRaisesEJPEG)
{
    const std::string bytes = splashBytes();
    ASSERT_FALSE(bytes.empty());

    // The header: refused on loading, the image left empty.
    for (const std::string& header : {bytes.substr(2), std::string(), damaged(bytes, true)}) {
        TJPEGImage jpeg;
        EXPECT_THROW(jpeg.LoadFromData(header), EJPEG);
        EXPECT_TRUE(jpeg.Empty());
    }

    // A good header on a truncated stream: the decode fails, every time, and nothing is kept.
    TJPEGImage jpeg;
    jpeg.LoadFromData(damaged(bytes, false));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(jpeg.Bitmap(32), EJPEG);
        EXPECT_FALSE(jpeg.Decoded());
    }
}

} // namespace
