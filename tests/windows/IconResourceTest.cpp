// The program icon MAINICON as Windows loads it from the executable's resources (the program's
// own resource script) at each size it holds. 48, 64 and 256 pixels are PNG images inside the
// icon; 64 and 256 repeat each pixel of the 32 x 32 drawing, so drawn on a key colour they must
// give, pixel for pixel, what the 32 x 32 image gives, enlarged.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kKey = 0xFF00FF; // magenta: shows through where the icon is transparent

// MAINICON loaded at size x size and drawn on the key colour: size * size pixels, 0x00RRGGBB,
// top-down. Empty when Windows gives no icon of that size.
std::vector<std::uint32_t> drawIcon(int size)
{
    const auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (!icon)
        return {};
    ICONINFO info{};
    BITMAP colour{};
    const bool sized = GetIconInfo(icon, &info) && info.hbmColor &&
                       GetObjectW(info.hbmColor, sizeof colour, &colour) && colour.bmWidth == size &&
                       colour.bmHeight == size;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (!sized) {
        DestroyIcon(icon);
        return {};
    }

    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = size;
    bmi.bmiHeader.biHeight = -size; // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<std::uint32_t> pixels;
    if (target && bits) {
        const HGDIOBJ old = SelectObject(dc, target);
        auto* data = static_cast<std::uint32_t*>(bits);
        std::fill(data, data + size * size, kKey);
        DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        GdiFlush();
        for (int i = 0; i < size * size; ++i)
            pixels.push_back(data[i] & 0xFFFFFF);
        SelectObject(dc, old);
    }
    DeleteObject(target);
    DeleteDC(dc);
    DestroyIcon(icon);
    return pixels;
}

double transparentShare(const std::vector<std::uint32_t>& pixels)
{
    return double(std::count(pixels.begin(), pixels.end(), kKey)) / double(pixels.size());
}

// Each image covers about as much of its square as the 32 x 32 drawing does (52% of it is
// transparent), neither empty nor filled.
TEST(IconResource, EverySizeLoadsAndShowsTheDrawing)
{
    const auto original = drawIcon(32);
    ASSERT_EQ(original.size(), 32u * 32u);
    const double share = transparentShare(original);
    EXPECT_GT(share, 0.3);
    EXPECT_LT(share, 0.7);
    for (int size : {16, 20, 24, 40, 48, 64, 256}) {
        SCOPED_TRACE(size);
        const auto pixels = drawIcon(size);
        ASSERT_EQ(pixels.size(), std::size_t(size * size)) << "no icon of this size";
        EXPECT_NEAR(transparentShare(pixels), share, 0.1);
    }
}

TEST(IconResource, EnlargedPngImagesMatchThe32PixelImage)
{
    const auto original = drawIcon(32);
    ASSERT_EQ(original.size(), 32u * 32u);
    for (int size : {64, 256}) {
        SCOPED_TRACE(size);
        const auto pixels = drawIcon(size);
        ASSERT_EQ(pixels.size(), std::size_t(size * size));
        int differing = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                differing += pixels[y * size + x] != original[y * 32 / size * 32 + x * 32 / size];
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
