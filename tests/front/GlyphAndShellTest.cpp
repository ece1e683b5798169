// A button's glyph cut from its bitmap resource, and the desktop's open request.
#include "Buttons.h"
#include "FrontFixture.h"
#include "ShellApi.h"

#include <functional>

namespace {

// Written as 0xRRGGBB, the form in which Pixel() is compared with them.
constexpr std::uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, magenta = 0xFF00FF, white = 0xFFFFFF;

// Two 2 x 2 images side by side: the first transparent in magenta (its bottom-left pixel), the
// second in white.
TBitmap Strip()
{
    // Rows run from the top. Columns 0 and 1 are the first image, 2 and 3 the second, so the
    // bottom-left pixels are pixels[1][0], magenta, and pixels[1][2], white.
    const std::uint32_t pixels[2][4] = {
        {red, green, blue, magenta},
        {magenta, magenta, white, blue},
    };
    TBitmap strip(4, 2, pf24bit);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // Three bytes to a pixel in pf24bit. Each row is asked for by ScanLine, so no
            // assumption is made about the distance between rows.
            unsigned char* p = strip.ScanLine(y) + 3 * x;
            p[0] = static_cast<unsigned char>(pixels[y][x] >> 16);
            p[1] = static_cast<unsigned char>(pixels[y][x] >> 8);
            p[2] = static_cast<unsigned char>(pixels[y][x]);
        }
    return strip;
}

TEST(Glyph, IsCutFromItsBitmapResourceNoneWhenTheResourceIsMissing)
{
    // Only this name is registered; "MISSING" below has no bitmap behind it.
    Desktop().BitmapResources["ESEGUI"] = Strip();
    PlainForm form;
    auto* bitBtn = new TBitBtn(&form);
    auto* speedButton = new TSpeedButton(&form);
    const struct {
        const char* what;
        TControl* control;
        std::function<void(const String&, int)> setGlyph;
    } buttons[] = {
        {"TBitBtn", bitBtn, [&](const String& name, int n) { bitBtn->SetGlyph(name, n); }},
        {"TSpeedButton", speedButton, [&](const String& name, int n) { speedButton->SetGlyph(name, n); }},
    };
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.what);
        // A reference into the peer, so it shows the outcome of each setGlyph call that follows.
        const TGlyph& glyph = MemoryOf(button.control).Glyph;

        // The number of images divides the width: 4 pixels for 2 images make 2 each.
        button.setGlyph("ESEGUI", 2);
        ASSERT_EQ(glyph.Images.size(), 2u);
        const TGlyphImage& normal = glyph.Images[0];
        ASSERT_EQ(normal.Width, 2);
        ASSERT_EQ(normal.Height, 2);
        EXPECT_EQ(normal.Pixel(0, 0), red);
        EXPECT_EQ(normal.Pixel(1, 0), green);
        EXPECT_FALSE(normal.Transparent(0, 0));
        EXPECT_TRUE(normal.Transparent(0, 1)) << "the colour of its bottom-left pixel";
        EXPECT_TRUE(normal.Transparent(1, 1));
        const TGlyphImage& disabled = glyph.Images[1];
        EXPECT_EQ(disabled.Pixel(0, 0), blue);
        EXPECT_EQ(disabled.Pixel(1, 0), magenta) << "the second image has its own transparent colour";
        EXPECT_TRUE(disabled.Transparent(0, 1));
        EXPECT_FALSE(disabled.Transparent(1, 1));

        // One image takes the whole strip, 4 wide. The references to the earlier images are not
        // used from here on, as the list has been replaced.
        button.setGlyph("ESEGUI", 1);
        ASSERT_EQ(glyph.Images.size(), 1u);
        EXPECT_EQ(glyph.Images[0].Width, 4);

        // The button still has a glyph from the step before, so an empty result shows that a
        // missing resource clears it instead of leaving the old one.
        button.setGlyph("MISSING", 2);
        EXPECT_TRUE(glyph.Empty());
    }
}

TEST(ShellOpen, HandsTheFileToTheDesktopsOpener)
{
    const struct {
        const char* what;
        const char* operation;
        const char* file;
        std::intptr_t desktopAnswer;
        std::intptr_t result;
        // With no file the answer comes from the front itself: the 42 prepared in the desktop is
        // never fetched.
        bool desktopAsked;
    } cases[] = {
        {"open", "open", "mailto:autore@example.org", 42, 42, true},
        {"no operation is open", nullptr, "mailto:autore@example.org", 42, 42, true},
        {"the desktop's failure", "open", "mailto:autore@example.org", shellNoAssociation, shellNoAssociation, true},
        {"no file", "open", nullptr, 42, shellFileNotFound, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The calls pile up in the desktop, so they are cleared before each case is counted.
        Desktop().ShellCalls.clear();
        Desktop().ShellResult = c.desktopAnswer;
        EXPECT_EQ(ShellApi::ShellExecuteA(nullptr, c.operation, c.file, nullptr, nullptr, ShellApi::ShowMaximized), c.result);
        ASSERT_EQ(Desktop().ShellCalls.size(), c.desktopAsked ? 1u : 0u);
        // Runs zero times in the case without a file, which keeps its null c.file out of the
        // comparison. A null operation must arrive here as "open".
        for (const MemoryShellCall& call : Desktop().ShellCalls) {
            EXPECT_EQ(call.Operation, "open");
            EXPECT_EQ(call.File, c.file);
            EXPECT_EQ(call.ShowCommand, ShellApi::ShowMaximized);
        }
    }
}

} // namespace
