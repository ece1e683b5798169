#pragma once
// The program's own windows on the memory backend (vcl/memory/), on virtual time: the
// desktop holds the program's pictures, the main window is created as the entry creates it,
// and time passes only when a test lets it (Desktop().Advance).

#include "FrontFixture.h"
#include "MainSpF.h"
#include "SplashU.h"
#include "../ProgramTexts.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

// A file of the program's resources folder (app/resources), whole.
inline std::string ResourceFile(const std::string& name)
{
    std::ifstream file(String(CALBIREX_RESOURCES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A bottom-up 4-bit BMP (the program's glyph strips) as the 24-bit pixels a backend gives the
// front; an empty bitmap for anything else.
inline TBitmap BitmapFromBmp(const std::string& data)
{
    const auto u16 = [&](std::size_t at) { return std::uint32_t(std::uint8_t(data[at])) | std::uint32_t(std::uint8_t(data[at + 1])) << 8; };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (data.size() < 54 || data.compare(0, 2, "BM") != 0 || u16(28) != 4 || u32(30) != 0)
        return {};
    const int width = static_cast<int>(u32(18));
    const int height = static_cast<int>(u32(22));
    const std::size_t palette = 14 + u32(14);
    const std::size_t pixels = u32(10);
    const std::size_t stride = (static_cast<std::size_t>(width) * 4 + 31) / 32 * 4;
    if (width <= 0 || height <= 0 || pixels + stride * height > data.size())
        return {};
    TBitmap bitmap(width, height, pf24bit);
    for (int y = 0; y < height; ++y) {
        unsigned char* out = bitmap.ScanLine(y);
        const std::size_t row = pixels + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t byte = std::uint8_t(data[row + x / 2]);
            const std::size_t entry = palette + 4 * (x % 2 ? byte & 0x0F : byte >> 4);
            out[3 * x] = std::uint8_t(data[entry + 2]);  // BMP palettes are blue, green, red
            out[3 * x + 1] = std::uint8_t(data[entry + 1]);
            out[3 * x + 2] = std::uint8_t(data[entry]);
        }
    }
    return bitmap;
}

// The splash window while it exists (it releases itself), or null.
inline TSplashF* Splash()
{
    for (TComponent* component : Application->Components())
        if (auto* splash = dynamic_cast<TSplashF*>(component))
            return splash;
    return nullptr;
}

class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        Desktop().Resources["SPLASH"] = ResourceFile("splash.jpg");
        Desktop().BitmapResources["ESEGUI"] = BitmapFromBmp(ResourceFile("esegui.bmp"));
        Desktop().BitmapResources["HELP"] = BitmapFromBmp(ResourceFile("help.bmp"));
        ASSERT_EQ(Desktop().Resources["SPLASH"].substr(0, 2), "\xFF\xD8") << "the splash picture, a JPEG";
        ASSERT_FALSE(Desktop().BitmapResources["ESEGUI"].Empty());
        ASSERT_FALSE(Desktop().BitmapResources["HELP"].Empty());
    }

    // The application (one per test) goes after this, taking the windows with it.
    void TearDown() override { MainForm = nullptr; }

    // The entry's start: the main window created (its FormCreate shows the splash), then shown
    // as Run shows it, and the event loop run once; no time has passed.
    static void Start()
    {
        Application->CreateForm(MainForm);
        Application->MainForm()->Show();
        Desktop().ProcessEvents();
    }

    // The start, then the splash's half second: the main window on its own, as the user finds it.
    static void StartAndWaitForTheSplash()
    {
        Start();
        Desktop().Advance(500);
        ASSERT_EQ(Splash(), nullptr);
    }

    // Types text into the field (what typing over a selection leaves) and clicks "Esegui".
    static void Check(const String& text)
    {
        MainForm->Edit1->SetText(text);
        MemoryOf(MainForm->Eseguibtn).Click();
        Desktop().ProcessEvents();
    }

    static MemoryPeer& Field() { return MemoryOf(MainForm->Edit1); }
    static MemoryPeer& Panel() { return MemoryOf(MainForm->Pannello); }
    static MemoryWindow& MainWindow() { return MemoryOfWindow(MainForm); }

    // The colour the panel's caption was last painted in (0x00RRGGBB).
    static TRGB CaptionColour()
    {
        const MemoryPicture& picture = Panel().Paint();
        EXPECT_EQ(picture.Texts.size(), 1u);
        return picture.Texts.empty() ? 0xFFFFFFFF : picture.Texts.back().Painted;
    }
};

// The one box shown since the list was last cleared: of the error kind, with its title and text
// and the one button OK. Call it inside ASSERT_NO_FATAL_FAILURE to end the test where it fails.
inline void ExpectOneErrorBox(const String& title, const String& text)
{
    ASSERT_EQ(Desktop().Boxes.size(), 1u);
    const TMessageBox& box = Desktop().Boxes[0].Box;
    EXPECT_EQ(box.Title, title);
    EXPECT_EQ(box.Type, mtError);
    EXPECT_EQ(box.Text, text);
    ASSERT_EQ(box.Buttons.size(), 1u);
    EXPECT_EQ(box.Buttons[0].Caption, "OK");
}

inline constexpr TRGB kBlack = 0x000000;
inline constexpr TRGB kRed = 0xFF0000;
