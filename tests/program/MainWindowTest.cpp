// The main window as the program describes it: its frame and place, its controls, their
// pictures and names, the focus at first show, the keys, and closing it.
#include "ProgramFixture.h"

#include <functional>

namespace {

// These tests start the program on the in-memory desktop through the fixture, then read back what
// it told that desktop about its main window. Controls are reached through the global MainForm,
// which is set only once the program has started, so a test starts it before building a table of
// controls. The tables run as loops, and each round names its case in the failure message. Keys,
// clicks and closings are sent in through the desktop, and its events are then run before the
// outcome is read.
class MainWindowTest : public ProgramTest {};

TEST_F(MainWindowTest, AFixedDialogCentredOnTheWholeDesktop)
{
    // Two screens side by side: the main window is centred on both, the splash on the first.
    Desktop().WholeDesktop = Bounds(0, 0, 2048, 768);
    // The desktop's size has to be set before this call, because the window takes its place during
    // the start.
    StartAndWaitForTheSplash();
    const MemoryWindow& window = MainWindow();
    EXPECT_EQ(window.Caption, "Trova Numeri Primi");
    EXPECT_EQ(window.Border, bsDialog);
    EXPECT_TRUE(window.MainWindow) << "the one with the taskbar button";
    EXPECT_TRUE(window.FixedSize);
    // Here (2048 - 314) / 2 = 867 and (768 - 114) / 2 = 327; centred on a first screen 1024 wide,
    // the left edge would be 355 instead.
    EXPECT_EQ(window.Rect, Bounds((2048 - 314) / 2, (768 - 114) / 2, 314, 114));
    EXPECT_EQ(window.Color, clBtnFace);
    EXPECT_EQ(window.Font.Name, "MS Sans Serif");
    // A negative height measures the characters themselves, without the internal leading, as in
    // GDI: 11 pixels is about 8 points at 96 dpi.
    EXPECT_EQ(window.Font.Height, -11);
    EXPECT_TRUE(window.Font.Bold);
    EXPECT_EQ(window.Font.Color, clWindowText);
}

TEST_F(MainWindowTest, ControlsTheirPlacesTextsFontsAndNames)
{
    StartAndWaitForTheSplash();
    struct Case {
        TControl* control;
        TRect bounds;
        String text;
        bool bold;
        String accessibleName;
    };
    const Case cases[] = {
        {MainForm->HelpBtn, Bounds(280, 32, 23, 73), "", true, "Informazioni"},
        {MainForm->Eseguibtn, Bounds(24, 34, 107, 30), "Esegui", true, "Esegui la verifica"},
        {MainForm->Pannello, Bounds(16, 74, 249, 30), "", true, "Risultato"},
        {MainForm->Edit1, Bounds(152, 34, 113, 30), "1", true, "Numero da verificare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Name());
        const MemoryPeer& peer = MemoryOf(c.control);
        EXPECT_EQ(peer.Rect, c.bounds);
        EXPECT_EQ(peer.Caption, c.text);
        EXPECT_EQ(peer.Font.Bold, c.bold);
        EXPECT_EQ(peer.Font.Height, -11);
        EXPECT_EQ(peer.AccessibleName, c.accessibleName);
    }
    const MemoryPeer& label = MemoryOf(MainForm->Label1);
    EXPECT_EQ(label.Caption, "Esegue la ricerca dei numeri primi da 1 a 2.000.000.000 ");
    // Only the label's corner is checked; its width and height are left open.
    EXPECT_EQ(label.Rect.Left, 8);
    EXPECT_EQ(label.Rect.Top, 8);
    EXPECT_FALSE(label.Font.Bold) << "the label alone is regular";

    EXPECT_EQ(Panel().Color, clBtnHighlight);
    // The panel is 249 x 30, and 4 pixels go on each side: 249 - 8 = 241 and 30 - 8 = 22.
    EXPECT_EQ(MainForm->Pannello->InnerRect(), Bounds(4, 4, 241, 22)) << "two bevels of 2 pixels";
    EXPECT_TRUE(Panel().AnnouncesText) << "a screen reader speaks each verdict";
    EXPECT_TRUE(Field().TabStop);
    // With no tab stop the button can't be reached by Tab, which is why Tab and Shift+Tab stay in
    // the field in TheKeys.
    EXPECT_FALSE(MemoryOf(MainForm->Eseguibtn).TabStop);
}

// Each button's picture: two 16 x 16 images cut from its strip, olive (its bottom-left pixel)
// transparent: the blue arrow of "Esegui", the yellow disc of the help button.
TEST_F(MainWindowTest, TheButtonsShowTheirGlyphs)
{
    StartAndWaitForTheSplash();
    struct Case {
        TControl* control;
        TRGB colour;  // one the normal image shows
    };
    const Case cases[] = {
        {MainForm->Eseguibtn, 0x0000FF},
        {MainForm->HelpBtn, 0xFFFF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Name());
        const TGlyph& glyph = MemoryOf(c.control).Glyph;
        // This must be an ASSERT: images 0 and 1 are indexed below, and a shorter list would be
        // read past its end.
        ASSERT_EQ(glyph.Images.size(), 2u) << "normal and disabled";
        for (const TGlyphImage& image : glyph.Images) {
            EXPECT_EQ(image.Width, 16);
            EXPECT_EQ(image.Height, 16);
            // Rows count from the top, so (0, 15) is the bottom-left pixel.
            EXPECT_TRUE(image.Transparent(0, 15));
        }
        // Counts the opaque pixels of exactly the case's colour among the 256 of the normal image;
        // at least five must match, so a stray pixel or two doesn't pass for the picture.
        int shown = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                shown += !glyph.Images[0].Transparent(x, y) && glyph.Images[0].Pixel(x, y) == c.colour;
        EXPECT_GT(shown, 4);
        EXPECT_NE(glyph.Images[0].Pixels, glyph.Images[1].Pixels) << "the disabled one is greyed";
    }
}

TEST_F(MainWindowTest, AtFirstShowTheFieldHasTheFocusWithItsOneSelected)
{
    // No time passes here, so the splash is still up and the focus can't be the one given when it
    // goes.
    Start();
    EXPECT_TRUE(MainWindow().DoActive());
    EXPECT_TRUE(MainForm->Edit1->Focused());
    EXPECT_EQ(MainForm->Edit1->SelText(), "1");
    EXPECT_EQ(MainForm->Pannello->Caption(), "");
}

// From the field the keyboard never leaves it, and Enter starts nothing; from the button the
// arrow keys walk the tab order: the panel, then the field.
TEST_F(MainWindowTest, TheKeys)
{
    StartAndWaitForTheSplash();
    struct Case {
        const char* what;
        TWinControl* from;
        std::vector<std::pair<TKey, TShiftState>> keys;
        TWinControl* to;
    };
    // Right and Down go from button to panel to field, while Left and Up go from the button
    // straight to the field, so the order wraps round.
    const Case cases[] = {
        {"Tab", MainForm->Edit1, {{vkTab, 0}}, MainForm->Edit1},
        {"Shift+Tab", MainForm->Edit1, {{vkTab, ssShift}}, MainForm->Edit1},
        {"Enter in the field", MainForm->Edit1, {{vkReturn, 0}}, MainForm->Edit1},
        {"Right from the button", MainForm->Eseguibtn, {{vkRight, 0}}, MainForm->Pannello},
        {"Down from the button", MainForm->Eseguibtn, {{vkDown, 0}}, MainForm->Pannello},
        {"Right twice", MainForm->Eseguibtn, {{vkRight, 0}, {vkRight, 0}}, MainForm->Edit1},
        {"Right, then Down", MainForm->Eseguibtn, {{vkRight, 0}, {vkDown, 0}}, MainForm->Edit1},
        {"Left from the button", MainForm->Eseguibtn, {{vkLeft, 0}}, MainForm->Edit1},
        {"Up from the button", MainForm->Eseguibtn, {{vkUp, 0}}, MainForm->Edit1},
        {"Tab from the button", MainForm->Eseguibtn, {{vkTab, 0}}, MainForm->Edit1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 97 is a valid number, so a check started by a key would write its verdict into the
        // panel, and the empty caption below proves that none ran.
        MainForm->Edit1->SetText("97");
        c.from->SetFocus();
        // The round before may have left the focus elsewhere; without this starting point the
        // keys' result would mean nothing.
        ASSERT_TRUE(c.from->Focused());
        for (const auto& [key, shift] : c.keys)
            Desktop().PressKey(key, shift);
        Desktop().ProcessEvents();
        EXPECT_TRUE(c.to->Focused());
        EXPECT_TRUE(Desktop().Boxes.empty());
        EXPECT_EQ(MainForm->Pannello->Caption(), "") << "no key starts the check from here";
    }
}

TEST_F(MainWindowTest, TheHelpButtonAndTheLabelNeverTakeTheFocus)
{
    StartAndWaitForTheSplash();
    // The list's type is spelled out because a bare braced list needs all its elements to be of
    // one type.
    for (TControl* clicked : std::initializer_list<TControl*>{MainForm->HelpBtn, MainForm->Label1, MainForm->Pannello}) {
        SCOPED_TRACE(clicked->Name());
        // The answer has to be in place before the click, since the help box opens during it.
        Desktop().AnswerNextBox(MemoryBoxAnswer::PressEscape());
        MemoryOf(clicked).Click();
        Desktop().ProcessEvents();
        EXPECT_TRUE(MainForm->Edit1->Focused());
    }
    // The boxes add up over all three clicks, so a count of one also shows that the label and the
    // panel opened none.
    EXPECT_EQ(Desktop().Boxes.size(), 1u) << "only the help button opened a box";
}

// Closing the main window ends the program at once, with no question asked.
void ExpectClosingEndsTheProgram(const std::function<void()>& close)
{
    // Taken before close() runs, which is why the closing comes in as a function; the test then
    // asks for exactly one termination more.
    const int ended = Desktop().ApplicationPeer()->Terminations;
    close();
    Desktop().ProcessEvents();
    EXPECT_EQ(Desktop().ApplicationPeer()->Terminations, ended + 1);
    // The form is still read here, so closing has to hide it and not destroy it.
    EXPECT_FALSE(MemoryOfWindow(MainForm).IsVisible);
    EXPECT_TRUE(Desktop().Boxes.empty());
}

TEST_F(MainWindowTest, ClosingItFromItsCloseBoxEndsTheProgram)
{
    StartAndWaitForTheSplash();
    ExpectClosingEndsTheProgram([] { MemoryOfWindow(MainForm).CloseFromTitleBar(); });
}

TEST_F(MainWindowTest, TheTaskbarsCloseEndsTheProgramToo)
{
    StartAndWaitForTheSplash();
    // The request must also report that it was accepted, so a refused close fails here by itself.
    ExpectClosingEndsTheProgram([] { EXPECT_TRUE(Desktop().RequestClose()); });
}

} // namespace
