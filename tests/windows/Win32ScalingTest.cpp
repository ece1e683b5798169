// The Win32 backend on a scaled screen, in-process with the real windows: run under Wine with
// the screen's dpi set (LogPixels: wine-env.sh run-at-dpi). The windows are
// laid out at 96 dpi and must come out scaled to the screen's dpi, every text inside its
// control, the glyphs enlarged pixel by pixel at whole factors; a window told of a new dpi
// (WM_DPICHANGED) lays itself out again. Prints what it measured, for the record.
#include "MainSpF.h"
#include "SplashU.h"
#include "Win32TestSupport.h"
#include "win32/Win32Graphics.h"
#include "win32/Win32Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <functional>
#include <set>

namespace {

using win32test::HandleOf;
using win32test::SplashGone;
using win32test::OpenBox;
using win32test::PumpPending;
using win32test::PumpUntil;

// GetClientRect puts left and top at 0, so right and bottom are the width and height; r starts
// zeroed, so a failed call gives 0x0.
SIZE ClientSize(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return {r.right, r.bottom};
}

// The size text takes in a font, and the font's own description.
SIZE TextSize(HFONT font, const std::wstring& text)
{
    // The text is measured against the screen's context, so no window is needed. The width is the
    // text's own, the height is the font's full line height whatever letters the text has.
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {size.cx, metrics.tmHeight};
}

// lfFaceName is the face that was asked for, GetTextFaceW gives the one the font mapper really
// chose; where the two names differ, the font was substituted.
std::string Describe(HFONT font)
{
    LOGFONTW asked{};
    GetObjectW(font, sizeof asked, &asked);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    const bool outline = (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
    std::string text = "'";
    text += Narrow(asked.lfFaceName);
    text += "' " + std::to_string(asked.lfHeight) + " px, drawn with '";
    text += Narrow(face);
    text += std::string("' (") + (outline ? "outline" : "bitmap") + ", " + std::to_string(metrics.tmHeight) + " px high)";
    return text;
}

// The pixels of a window's client area as it is on screen (0x00RRGGBB, top row first).
struct Pixels {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Data;
    // Rows follow each other without padding: at Width 107 the pixel (3, 2) is entry 2 * 107 + 3 =
    // 217. The mask drops the unused high byte, so that colours compare equal. There is no range
    // check: x and y must lie inside the picture.
    std::uint32_t At(int x, int y) const { return Data[static_cast<std::size_t>(y) * Width + x] & 0xFFFFFF; }
};

// Copies the window's pixels through a bitmap whose memory can be read directly. If that bitmap
// can't be made the result is empty, with Width 0, which the caller must check before it uses At.
Pixels Capture(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);  // paints now
    PumpPending();
    Pixels p;
    const SIZE size = ClientSize(window);
    p.Width = size.cx;
    p.Height = size.cy;
    p.Data.resize(static_cast<std::size_t>(p.Width) * p.Height);
    const HDC source = GetDC(window);
    const HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.Width;
    // A negative height makes the bitmap top-down, so that row 0 is the top row, as At expects.
    info.bmiHeader.biHeight = -p.Height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, which lets the single memcpy below take all rows at once.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        DeleteDC(memory);
        ReleaseDC(window, source);
        return {};
    }
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, p.Width, p.Height, source, 0, 0, SRCCOPY);
    // GDI may still hold the BitBlt in its batch; the bits may be read directly only after the
    // flush.
    GdiFlush();
    std::memcpy(p.Data.data(), bits, p.Data.size() * 4);
    // A bitmap can't be deleted properly while it is selected, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return p;
}

// Where a glyph sits in a button: the box of the pixels of other colours than the button's
// face and frame, within the given columns.
RECT GlyphBox(const Pixels& p, int fromX, int toX, int inset, std::uint32_t face)
{
    // The box starts inside out, so the first differing pixel sets all four sides. If there is
    // none, left stays at toX and right at fromX, which a caller recognises by left not being
    // below right.
    RECT box{toX, p.Height, fromX, 0};
    for (int y = inset; y < p.Height - inset; ++y)
        for (int x = fromX; x < toX; ++x)
            if (p.At(x, y) != face) {
                box.left = std::min<LONG>(box.left, x);
                // Right and bottom are exclusive: drawing in columns 5 to 20 gives left 5 and
                // right 21, a width of 16.
                box.right = std::max<LONG>(box.right, x + 1);
                box.top = std::min<LONG>(box.top, y);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// Whether every factor x factor block from the box's top left is of one colour, and how many colours there are.
bool WholeBlocks(const Pixels& p, const RECT& box, int factor, std::size_t& colours)
{
    std::set<std::uint32_t> seen;
    // Only blocks that fit entirely are compared: in a box 31 wide, factor 2 checks 15 blocks and
    // leaves out the last column. At factor 1 each block is one pixel, so the answer is true and
    // only the colour count tells something.
    for (int y = box.top; y + factor <= box.bottom; y += factor)
        for (int x = box.left; x + factor <= box.right; x += factor)
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    seen.insert(p.At(x + dx, y + dy));
                    if (p.At(x + dx, y + dy) != p.At(x, y))
                        return false;
                }
    // Set only on success; after a false return the caller's value is unchanged.
    colours = seen.size();
    return true;
}

// What a message box showed, read while it was open.
struct SeenBox {
    bool Found = false;
    RECT Text{};       // the message's static control, client coordinates
    SIZE Needed{};     // what its text takes in its font
    std::string Font;
};
// Global because a timer callback gets no pointer of the caller's; the test resets it before it
// opens a box.
SeenBox seenBox;

void CALLBACK ReadBox(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = OpenBox();
    // The timer may fire before the box is open; it then stays set and tries again at its next
    // tick.
    if (!box)
        return;
    KillTimer(nullptr, id);
    // Without such a control Found stays false, but the box is still closed below, as the test
    // waits in MessageDlg until then.
    const HWND text = GetDlgItem(box, 0xFFFF);
    if (text) {
        seenBox.Found = true;
        GetClientRect(text, &seenBox.Text);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0));
        seenBox.Font = Describe(font);
        const HDC dc = GetDC(text);
        const HGDIOBJ old = SelectObject(dc, font);
        // One character more than the length, for the terminating null that GetWindowTextW writes;
        // the resize after it cuts the string to the characters really copied.
        std::wstring message(static_cast<std::size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
        message.resize(static_cast<std::size_t>(GetWindowTextW(text, message.data(), static_cast<int>(message.size()))));
        RECT needed{0, 0, seenBox.Text.right, 0};
        // DT_CALCRECT draws nothing: it wraps the text at the control's width and sets the bottom
        // to the height needed. The right side grows past that width only if a single word is too
        // wide for it.
        DrawTextW(dc, message.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        seenBox.Needed = {needed.right, needed.bottom};
        SelectObject(dc, old);
        ReleaseDC(text, dc);
    }
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

class Win32ScalingTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The main window is made once and shared by the tests of this suite, so a test that
        // changes its layout must put it back.
        Application->CreateForm(MainForm);
        MainForm->Show();
        ASSERT_TRUE(PumpUntil(SplashGone)) << "the splash comes and goes";
    }

    static UINT Dpi() { return SystemDpi(); }
    // MulDiv rounds to the nearest whole number: 114 at 120 dpi is 142.5 and becomes 143.
    static int Scaled(int logical) { return MulDiv(logical, static_cast<int>(Dpi()), 96); }
    // The glyphs' enlargement: the largest whole factor not above the scale (sharp pixels, at
    // 150 % too), for each screen the tests run on.
    static int GlyphFactor()
    {
        const UINT dpi = Dpi();
        EXPECT_TRUE(dpi == 96 || dpi == 120 || dpi == 144 || dpi == 192) << "no expectation for " << dpi << " dpi";
        return dpi >= 192 ? 2 : 1;
    }
};

TEST_F(Win32ScalingTest, TheMainWindowIsItsDescribedSizeScaledToTheScreen)
{
    const SIZE client = ClientSize(HandleOf(MainForm));
    std::printf("dpi %u: main window client %ldx%ld (314x114 scaled: %dx%d)\n", Dpi(), client.cx, client.cy, Scaled(314),
                Scaled(114));
    EXPECT_NEAR(client.cx, Scaled(314), 2);
    EXPECT_NEAR(client.cy, Scaled(114), 2);
    // The front still sees the described layout.
    EXPECT_EQ(MainForm->Width(), 314);
    // Bounds stay in 96-dpi units whatever the screen: at 192 dpi the client area is about 628x228
    // pixels while Width() is still 314.
    EXPECT_EQ(MainForm->Eseguibtn->BoundsRect(), Bounds(24, 34, 107, 30));
    EXPECT_EQ(MainForm->Edit1->BoundsRect(), Bounds(152, 34, 113, 30));
}

TEST_F(Win32ScalingTest, EveryTextFitsInsideItsControl)
{
    const UINT dpi = Dpi();
    const auto label = reinterpret_cast<HFONT>(SendMessageW(HandleOf(MainForm->Label1), WM_GETFONT, 0, 0));
    const auto field = reinterpret_cast<HFONT>(SendMessageW(HandleOf(MainForm->Edit1), WM_GETFONT, 0, 0));
    std::printf("dpi %u: label font %s\n", dpi, Describe(label).c_str());
    std::printf("dpi %u: field font %s\n", dpi, Describe(field).c_str());
    LOGFONTW asked{};
    GetObjectW(field, sizeof asked, &asked);
    // A negative lfHeight asks for a character height without the internal leading. The
    // expectation scales the whole 11 pixels of 96 dpi, so at 144 dpi it is 16.5 rounded to -17,
    // not the 16 that 8 points would give directly.
    EXPECT_EQ(asked.lfHeight, -Scaled(11)) << "the 8-point font scaled to the screen";

    struct Case {
        const char* what;
        const TControl* control;
        HFONT font;
        std::wstring text;
        int margin;  // frame and bevels on each side, in 96-dpi pixels
    };
    const HFONT bold = FontOf(MainForm->Eseguibtn->Font()->Data(), dpi);
    // The field and the verdict are measured with a long number, not with what they show at the
    // moment, so the result doesn't depend on earlier tests.
    const std::vector<Case> cases = {
        {"label", MainForm->Label1, label, Widen(MainForm->Label1->Caption()), 0},
        {"field", MainForm->Edit1, field, L"2000000000", 2},
        // The button's caption with its glyph and the gap between them.
        {"Esegui", MainForm->Eseguibtn, bold, L"Esegui", 2},
        {"verdict", MainForm->Pannello, FontOf(MainForm->Pannello->Font()->Data(), dpi), L"NO...2000000000... non è numero primo !", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SIZE room = ClientSize(HandleOf(c.control));
        SIZE text = TextSize(c.font, c.text);
        // The glyph grows by its whole factor but the gap by the exact scale: 16 + 6 = 22 pixels
        // at 144 dpi, 32 + 8 = 40 at 192.
        if (c.control == MainForm->Eseguibtn)
            text.cx += 16 * GlyphFactor() + MulDiv(4, static_cast<int>(dpi), 96);
        const int margin = MulDiv(c.margin, static_cast<int>(dpi), 96);
        EXPECT_LE(text.cx, room.cx - 2 * margin) << "width";
        EXPECT_LE(text.cy, room.cy - 2 * margin) << "height";
    }
}

TEST_F(Win32ScalingTest, GlyphsAreEnlargedPixelByPixelByTheLargestWholeFactor)
{
    const int factor = GlyphFactor();
    const std::uint32_t face = [] {
        const COLORREF c = PaintedColor(clBtnFace);
        // A COLORREF keeps red in its lowest byte; the channels are reordered to the 0x00RRGGBB
        // that At returns.
        return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }();
    struct Case {
        const char* what;
        const TControl* button;
    };
    for (const Case& c : {Case{"Esegui", MainForm->Eseguibtn}, Case{"?", MainForm->HelpBtn}}) {
        SCOPED_TRACE(c.what);
        const Pixels p = Capture(HandleOf(c.button));
        ASSERT_GT(p.Width, 0);
        // The glyph is the leftmost drawing inside the frame; the caption comes after it.
        const int inset = Scaled(3);
        // The first pass finds where the drawing begins, the second looks only at the 16 * factor
        // columns from there, so that the caption is not taken for part of the glyph.
        const RECT all = GlyphBox(p, inset, p.Width - inset, inset, face);
        ASSERT_LT(all.left, all.right) << "no glyph drawn";
        const RECT box = GlyphBox(p, all.left, std::min<int>(all.left + 16 * factor, p.Width - inset), inset, face);
        std::size_t colours = 0;
        const bool whole = WholeBlocks(p, box, factor, colours);
        std::printf("dpi %u: %s glyph %ldx%ld px, %d x %d blocks: %s, %zu colours\n", Dpi(), c.what,
                    box.right - box.left, box.bottom - box.top, factor, factor, whole ? "whole" : "NOT whole", colours);
        EXPECT_LE(box.right - box.left, 16 * factor);
        // At factor 2 a glyph left at its 16 pixels would fail here, as the width must be above
        // 16.
        EXPECT_GT(box.right - box.left, 8 * factor) << "the glyph is enlarged by " << factor;
        EXPECT_TRUE(whole);
        EXPECT_GE(colours, 2u);
    }
}

TEST_F(Win32ScalingTest, TheSplashIsScaledWithItsLine)
{
    auto* splash = new TSplashF(Application);
    splash->ShowSplash();
    ASSERT_TRUE(PumpUntil([splash] { return IsWindowVisible(HandleOf(splash)) != FALSE; }));
    const SIZE client = ClientSize(HandleOf(splash));
    const SIZE picture = ClientSize(HandleOf(splash->Image1));
    std::printf("dpi %u: splash client %ldx%ld, picture %ldx%ld\n", Dpi(), client.cx, client.cy, picture.cx, picture.cy);
    EXPECT_NEAR(client.cx, Scaled(223), 2);
    EXPECT_NEAR(client.cy, Scaled(233), 2);
    const SIZE line = TextSize(FontOf(splash->Label1->Font()->Data(), Dpi()), Widen(splash->Label1->Caption()));
    const SIZE room = ClientSize(HandleOf(splash->Label1));
    EXPECT_LE(line.cx, room.cx);
    EXPECT_LE(line.cy, room.cy);
    splash->Close();
    delete splash;
}

TEST_F(Win32ScalingTest, TheSystemBoxesScaleThemselves)
{
    seenBox = SeenBox();
    // Set before the box opens, because MessageDlg returns only when the box is closed; ReadBox
    // runs from the message loop inside it.
    SetTimer(nullptr, 0, 50, ReadBox);
    MessageDlg("ERRORE\r In questo campo sono accettati\r solamente valori numerici", mtError, {mbOK});
    ASSERT_TRUE(seenBox.Found);
    std::printf("dpi %u: box text %ldx%ld for %ldx%ld needed, font %s\n", Dpi(), seenBox.Text.right, seenBox.Text.bottom,
                seenBox.Needed.cx, seenBox.Needed.cy, seenBox.Font.c_str());
    EXPECT_LE(seenBox.Needed.cx, seenBox.Text.right);
    EXPECT_LE(seenBox.Needed.cy, seenBox.Text.bottom);
    // Three lines of text at least 11 px high each at 96 dpi, scaled.
    EXPECT_GE(seenBox.Needed.cy, 3 * Scaled(11));
}

TEST_F(Win32ScalingTest, ANewDpiTakesTheSuggestedPlaceAndLaysOutAgain)
{
    const HWND main = HandleOf(MainForm);
    const UINT from = Dpi();
    // First twice the screen's dpi, then back to it, which also leaves the shared window as the
    // other tests expect it.
    for (const UINT to : {from * 2, from}) {
        SCOPED_TRACE(to);
        RECT window{};
        GetWindowRect(main, &window);
        RECT suggested{0, 0, MulDiv(314, static_cast<int>(to), 96), MulDiv(114, static_cast<int>(to), 96)};
        // Turns the wanted client area into a whole window rectangle. The frame pushes left and
        // top below 0, so the next step moves the rectangle to the window's present corner: from
        // -3 to 100 is a shift of 103.
        AdjustWindowRectEx(&suggested, static_cast<DWORD>(GetWindowLongW(main, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(main, GWL_EXSTYLE)));
        OffsetRect(&suggested, window.left - suggested.left, window.top - suggested.top);
        // Both halves of wParam carry the dpi, for x and y, and lParam points to the suggested
        // rectangle, as when the system sends the message.
        SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));  // laid out at once
        PumpPending();

        RECT now{};
        GetWindowRect(main, &now);
        EXPECT_TRUE(EqualRect(&now, &suggested)) << "the window takes the suggested place";
        const SIZE client = ClientSize(main);
        EXPECT_NEAR(client.cx, MulDiv(314, static_cast<int>(to), 96), 2);
        EXPECT_NEAR(client.cy, MulDiv(114, static_cast<int>(to), 96), 2);
        const SIZE button = ClientSize(HandleOf(MainForm->Eseguibtn));
        EXPECT_NEAR(button.cx, MulDiv(107, static_cast<int>(to), 96), 1);
        EXPECT_NEAR(button.cy, MulDiv(30, static_cast<int>(to), 96), 1);
        EXPECT_EQ(MainForm->Edit1->BoundsRect(), Bounds(152, 34, 113, 30)) << "the front's layout is unchanged";
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(HandleOf(MainForm->Edit1), WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_EQ(font.lfHeight, -MulDiv(11, static_cast<int>(to), 96)) << "the field's font follows";
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // Takes googletest's own options out of argc and argv before the application gets them.
    testing::InitGoogleTest(&argc, argv);
    // Must exist before the tests run, as they create their windows through Application; it lives
    // until main returns.
    TApplication app(argc, argv);
    Application->Initialize();
    Application->SetTitle("Calbirex");
    return RUN_ALL_TESTS();
}
