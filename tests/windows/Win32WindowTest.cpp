// The Win32 backend in-process, with the real application object and main window, on a
// real display under Wine: window styles and ownership, the focus reasons the field gets,
// the guard around a failing click, and the message box answers (the rules themselves run
// without a display in tests/front/; a failing timer with the shared guard tests there).
#include "MainSpF.h"
#include "ShellApi.h"
#include "SplashU.h"
#include "Win32TestSupport.h"
#include "win32/Win32Text.h"
#include "../ProgramTexts.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <vector>

// The layer's open request beside the shell's own names: its show command is the shell's.
static_assert(ShellApi::ShowMaximized == SW_SHOWMAXIMIZED);

namespace {

using win32test::HandleOf;
using win32test::ActiveWithTheFocus;
using win32test::SplashGone;
using win32test::OpenBox;
using win32test::PumpUntil;

std::pair<DWORD, DWORD> Selection(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

String DialogItemText(HWND box, int id)
{
    const HWND item = GetDlgItem(box, id);
    return item ? WindowText(item) : String();
}

// What a message box showed, read by a timer while it was open, and how it was answered.
struct SeenBox {
    bool Found = false;
    String Title, Text, Yes, No, OK;
    std::vector<std::pair<int, String>> Buttons;  // the shown buttons' identifiers and captions, left to right
    RECT Rect{};
    HWND Owner = nullptr;
    int Looks = 0;  // how often the timer found it not yet active
};

BOOL CALLBACK CollectButton(HWND child, LPARAM list)
{
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (lstrcmpiW(name, L"Button") == 0 && IsWindowVisible(child)) {
        RECT r{};
        GetWindowRect(child, &r);
        reinterpret_cast<std::vector<std::pair<LONG, HWND>>*>(list)->push_back({r.left, child});
    }
    return TRUE;
}

std::vector<std::pair<int, String>> ButtonsOf(HWND box)
{
    std::vector<std::pair<LONG, HWND>> found;
    EnumChildWindows(box, CollectButton, reinterpret_cast<LPARAM>(&found));
    std::sort(found.begin(), found.end());
    std::vector<std::pair<int, String>> buttons;
    for (const auto& [left, button] : found)
        buttons.push_back({GetDlgCtrlID(button), WindowText(button)});
    return buttons;
}

// A box shown straight from its description reports to nobody.
struct NoBoxEvents final : TMessageBoxEvents {
    void BlockedWindowUsed(TMessageBoxPeer&) noexcept override {}
};
SeenBox seen;
std::function<void(HWND)> answer;

void CALLBACK AnswerBox(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = OpenBox();
    // A box is placed when it is first activated; under load Wine may show it a moment before.
    // So it is read once active (or after two seconds, when it would never be).
    if (!box || (GetActiveWindow() != box && ++seen.Looks < 40))
        return;
    KillTimer(nullptr, id);
    seen.Found = true;
    seen.Title = WindowText(box);
    seen.Text = DialogItemText(box, 0xFFFF);  // the message's static text
    seen.Yes = DialogItemText(box, IDYES);
    seen.No = DialogItemText(box, IDNO);
    seen.OK = DialogItemText(box, IDOK);
    seen.Buttons = ButtonsOf(box);
    GetWindowRect(box, &seen.Rect);
    seen.Owner = GetWindow(box, GW_OWNER);
    answer(box);
}

// Arranges for the next message box to be read and answered.
void AnswerNextBox(std::function<void(HWND)> how)
{
    seen = SeenBox();
    answer = std::move(how);
    SetTimer(nullptr, 0, 50, AnswerBox);
}

void Press(HWND box, int id) { PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The windows activated while a hook records them.
std::vector<HWND> activated;

LRESULT CALLBACK RecordActivation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE)
        activated.push_back(reinterpret_cast<HWND>(wParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class Win32WindowTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Application->CreateForm(MainForm);
        MainForm->Show();
        ASSERT_TRUE(PumpUntil(SplashGone)) << "the splash comes and goes";
    }

    void SetUp() override
    {
        SetForegroundWindow(HandleOf(MainForm));
        ASSERT_TRUE(PumpUntil([] { return ActiveWithTheFocus(HandleOf(MainForm)); }));
    }

    // Handles messages until the focus is in window.
    static bool FocusReaches(HWND window)
    {
        return PumpUntil([window] { return GetFocus() == window; });
    }

    HWND Edit() const { return HandleOf(MainForm->Edit1); }
    HWND Button() const { return HandleOf(MainForm->Eseguibtn); }
};

TEST_F(Win32WindowTest, TheHiddenOwnerWindowIsTitledCalbirexAndOwnsTheMainWindow)
{
    const HWND owner = GetWindow(HandleOf(MainForm), GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(WindowText(owner), "Calbirex");
    RECT r{};
    GetWindowRect(owner, &r);
    EXPECT_EQ(r.right - r.left, 0) << "the owner is there only for the taskbar";
}

// A window shown without activation (the splash, before the main window) stays inactive, also
// when the window manager offers the new window the focus: openbox does, and Wine took it.
TEST_F(Win32WindowTest, AWindowShownWithoutActivationIsNotActivatedWhenOfferedTheFocus)
{
    auto* splash = new TSplashF(Application);
    activated.clear();
    const HHOOK hook = SetWindowsHookExW(WH_CBT, RecordActivation, nullptr, GetCurrentThreadId());
    dynamic_cast<TFormPeer*>(splash->Peer())->Show(false);
    // Meanwhile the window manager frames it and offers it the focus.
    EXPECT_FALSE(PumpUntil([splash] { return GetActiveWindow() == HandleOf(splash); }, 1000));
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(IsWindowVisible(HandleOf(splash)));
    EXPECT_EQ(std::count(activated.begin(), activated.end(), HandleOf(splash)), 0) << "not even for a moment";

    // The user's click still activates it, as it activates any window.
    RECT r{};
    GetWindowRect(HandleOf(splash), &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    INPUT click[2]{};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, click, sizeof(INPUT));
    EXPECT_TRUE(PumpUntil([splash] { return GetActiveWindow() == HandleOf(splash); }, 3000)) << "a click activates it";
    delete splash;
}

TEST_F(Win32WindowTest, TheMainWindowIsAFixedDialogWithMoveAndCloseOnly)
{
    const HWND main = HandleOf(MainForm);
    EXPECT_EQ(WindowText(main), "Trova Numeri Primi");
    const LONG style = GetWindowLongW(main, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
    EXPECT_TRUE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) << "no caption icon";

    const HMENU menu = GetSystemMenu(main, FALSE);
    for (const UINT kept : {SC_MOVE, SC_CLOSE})
        EXPECT_NE(GetMenuState(menu, kept, MF_BYCOMMAND), 0xFFFFFFFFu) << kept;
    for (const UINT gone : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE})
        EXPECT_EQ(GetMenuState(menu, gone, MF_BYCOMMAND), 0xFFFFFFFFu) << gone;

    RECT client{};
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 314);
    EXPECT_EQ(client.bottom, 114);
}

TEST_F(Win32WindowTest, TheFieldSelectsAllWhenFocusedByTheProgramButNotByAClick)
{
    MainForm->Edit1->SetText("12345");
    MainForm->Eseguibtn->SetFocus();
    ASSERT_TRUE(FocusReaches(Button()));
    MainForm->Edit1->SetFocus();
    EXPECT_TRUE(FocusReaches(Edit()));
    EXPECT_EQ(Selection(Edit()), std::make_pair(DWORD(0), DWORD(5)));

    MainForm->Eseguibtn->SetFocus();
    ASSERT_TRUE(FocusReaches(Button()));
    SendMessageW(Edit(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageW(Edit(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_TRUE(FocusReaches(Edit()));
    const auto [start, end] = Selection(Edit());
    EXPECT_EQ(start, end) << "a click places the caret";
}

TEST_F(Win32WindowTest, AFailingClickReachesTheErrorBoxAndTheFieldIsReset)
{
    // On i686 an exception that left the window procedure would end the program here.
    MainForm->Edit1->SetText("abc");
    MainForm->Pannello->SetCaption("SI...7... è un numero primo !");
    AnswerNextBox([](HWND box) { Press(box, IDCANCEL); });  // Esc
    SendMessageW(Button(), BM_CLICK, 0, 0);  // returns once the box has been answered

    ASSERT_TRUE(seen.Found);
    EXPECT_EQ(seen.Title, "Error");
    EXPECT_EQ(seen.Text, kErrorBoxText);
    EXPECT_EQ(seen.OK, "OK");
    EXPECT_EQ(MainForm->Edit1->Text(), "1");
    EXPECT_EQ(MainForm->Pannello->Caption(), "");
    EXPECT_TRUE(FocusReaches(Button())) << "the focus stays on the button that was clicked";
}

TEST_F(Win32WindowTest, AVerdictGivesTheFocusBackToTheFieldWithItsTextSelected)
{
    MainForm->Edit1->SetText("97");
    SendMessageW(Button(), BM_CLICK, 0, 0);
    EXPECT_EQ(MainForm->Pannello->Caption(), "SI...97... è un numero primo !");
    EXPECT_EQ(MainForm->Pannello->Font()->Color(), clBlack);
    EXPECT_TRUE(FocusReaches(Edit()));
    EXPECT_EQ(Selection(Edit()), std::make_pair(DWORD(0), DWORD(2)));
}

struct BoxCase {
    const char* name;
    TMsgDlgType type;
    bool yesNo;
    std::function<void(HWND)> how;
    TModalResult expected;
};

TEST_F(Win32WindowTest, MessageBoxesAnswerAsTheFrontDescribes)
{
    const BoxCase cases[] = {
        {"Yes", mtInformation, true, [](HWND b) { Press(b, IDYES); }, mrYes},
        {"No", mtInformation, true, [](HWND b) { Press(b, IDNO); }, mrNo},
        {"Esc is No", mtInformation, true, [](HWND b) { Press(b, IDCANCEL); }, mrNo},
        {"the close box chooses nothing", mtInformation, true, [](HWND b) { PostMessageW(b, WM_CLOSE, 0, 0); }, mrCancel},
        {"Esc is OK", mtError, false, [](HWND b) { Press(b, IDCANCEL); }, mrOK},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerNextBox(c.how);
        const TModalResult result = c.yesNo ? MessageDlg("una\rdue", c.type, {mbYes, mbNo})
                                            : MessageDlg("una\rdue", c.type, {mbOK});
        EXPECT_EQ(result, c.expected);
        ASSERT_TRUE(seen.Found);
        EXPECT_EQ(seen.Title, c.type == mtError ? "Error" : "Information");
        EXPECT_EQ(seen.Text, "una\ndue");
        if (c.yesNo) {
            EXPECT_EQ(seen.Yes, "&Yes");
            EXPECT_EQ(seen.No, "&No");
        }
        // Centred on the screen, not over the main window.
        const int centreX = (seen.Rect.left + seen.Rect.right) / 2;
        const int centreY = (seen.Rect.top + seen.Rect.bottom) / 2;
        EXPECT_NEAR(centreX, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
        EXPECT_NEAR(centreY, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    }
}

// A box shown straight from its description, not the front's usual two: the captions, the
// owner (none given: the hidden owner window), Esc's answer and the place are the description's.
TEST_F(Win32WindowTest, AMessageBoxIsShownAsItsDescriptionSays)
{
    struct Case {
        const char* name;
        TFormPeer* owner;
        HWND expectedOwner;
        TModalResult escape;
    };
    const Case cases[] = {
        {"over the main window, Esc is Yes", static_cast<TFormPeer*>(MainForm->Peer()), HandleOf(MainForm), mrYes},
        {"no owner given, Esc is Cancel", nullptr, GetWindow(HandleOf(MainForm), GW_OWNER), mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMessageBox box;
        box.Title = "Domanda";
        box.Text = "una";
        box.Buttons = {{"&Si", "Yes", mrYes}, {"&No", "No", mrNo}};
        box.EscapeResult = c.escape;
        box.Owner = c.owner;
        box.Place = [](TSize size) { return Bounds(40, 30, size.cx, size.cy); };
        AnswerNextBox([](HWND b) { Press(b, IDCANCEL); });
        NoBoxEvents events;
        EXPECT_EQ(RunMessageBox(box, events), c.escape);
        ASSERT_TRUE(seen.Found);
        EXPECT_EQ(seen.Yes, "&Si");
        EXPECT_EQ(seen.No, "&No");
        EXPECT_EQ(seen.Owner, c.expectedOwner);
        EXPECT_EQ(seen.Rect.left, 40);
        EXPECT_EQ(seen.Rect.top, 30);
    }
}

// The system offers fixed rows of buttons; the box shows the description's, however many
// (one to three), in its order, and answers with the result of the one chosen.
TEST_F(Win32WindowTest, AMessageBoxShowsExactlyTheButtonsItIsGiven)
{
    struct Case {
        const char* name;
        std::vector<TMessageButton> buttons;
        std::size_t pressed;  // the position of the button pressed
    };
    const Case cases[] = {
        {"Yes alone", {{"&Sì", "Yes", mrYes}}, 0},
        {"OK and No", {{"OK", "OK", mrOK}, {"&No", "No", mrNo}}, 0},
        {"No and Yes, No pressed", {{"&No", "No", mrNo}, {"&Yes", "Yes", mrYes}}, 0},
        {"three, the middle one pressed", {{"&Uno", "OK", mrOK}, {"&Due", "Yes", mrYes}, {"&Tre", "No", mrNo}}, 1},
        {"three, the last one pressed", {{"&Uno", "OK", mrOK}, {"&Due", "Yes", mrYes}, {"&Tre", "No", mrNo}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMessageBox box;
        box.Title = "Domanda";
        box.Text = "una";
        box.Buttons = c.buttons;
        const std::size_t pressed = c.pressed;
        AnswerNextBox([pressed](HWND b) {
            const auto buttons = ButtonsOf(b);
            Press(b, pressed < buttons.size() ? buttons[pressed].first : IDCANCEL);
        });
        NoBoxEvents events;
        EXPECT_EQ(RunMessageBox(box, events), c.buttons[c.pressed].Result);
        ASSERT_TRUE(seen.Found);
        ASSERT_EQ(seen.Buttons.size(), c.buttons.size());
        for (std::size_t i = 0; i < c.buttons.size(); ++i)
            EXPECT_EQ(seen.Buttons[i].second, c.buttons[i].Caption) << "button " << i;
    }
}

// The colour painted at x, y of a window's client area.
COLORREF PaintedAt(HWND window, int x, int y)
{
    const HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// The desktop's scheme changed for the length of a test, and put back afterwards.
class SchemeChange {
public:
    explicit SchemeChange(std::initializer_list<std::pair<int, COLORREF>> colours)
    {
        for (const auto& [element, colour] : colours) {
            FElements.push_back(element);
            FOld.push_back(GetSysColor(element));
            FNew.push_back(colour);
        }
        SetSysColors(static_cast<int>(FElements.size()), FElements.data(), FNew.data());
    }
    ~SchemeChange() { SetSysColors(static_cast<int>(FElements.size()), FElements.data(), FOld.data()); }

private:
    std::vector<INT> FElements;
    std::vector<COLORREF> FOld, FNew;
};

// A scheme whose highlight would leave the verdict unreadable and whose shadow is no darker
// than the highlight: what the backend paints is what the front's colour rule says.
TEST_F(Win32WindowTest, PaintedColoursComeThroughTheFrontsRule)
{
    const COLORREF face = RGB(0x20, 0x30, 0x40), field = RGB(0x10, 0x20, 0x30), grey = RGB(0x00, 0xC0, 0x00);
    const SchemeChange scheme{{COLOR_BTNHIGHLIGHT, RGB(0x40, 0x40, 0x40)}, {COLOR_BTNSHADOW, RGB(0xF0, 0xF0, 0xF0)},
                              {COLOR_BTNFACE, face}, {COLOR_WINDOW, field}, {COLOR_GRAYTEXT, grey}};
    MainForm->Edit1->SetText("1");
    MainForm->Pannello->SetCaption("");
    MainForm->Eseguibtn->SetEnabled(false);
    RedrawWindow(HandleOf(MainForm), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Painted again in the new scheme: the disabled button shows its face.
    PumpUntil([this, face] {
        RECT r{};
        GetClientRect(Button(), &r);
        return PaintedAt(Button(), r.right / 2, 4) == face;
    });

    const HWND panel = HandleOf(MainForm->Pannello);
    RECT p{};
    GetClientRect(panel, &p);
    EXPECT_EQ(PaintedAt(panel, 0, 0), RGB(0xFF, 0xFF, 0xFF)) << "the highlight stays white";
    EXPECT_EQ(PaintedAt(panel, p.right / 2, p.bottom / 2), RGB(0xFF, 0xFF, 0xFF)) << "the panel's face";
    EXPECT_EQ(PaintedAt(panel, p.right - 1, p.bottom - 1), RGB(0x80, 0x80, 0x80)) << "classic shadow";

    RECT e{};
    GetClientRect(Edit(), &e);
    EXPECT_EQ(PaintedAt(Edit(), e.right - 3, e.bottom / 2), field) << "the field's background";

    // The disabled button: the scheme's face, and its caption in the scheme's grey text.
    RECT b{};
    GetClientRect(Button(), &b);
    EXPECT_EQ(PaintedAt(Button(), b.right / 2, 4), face);
    bool greyCaption = false;
    const HDC dc = GetDC(Button());
    for (int y = 0; y < b.bottom && !greyCaption; ++y)
        for (int x = 0; x < b.right && !greyCaption; ++x)
            greyCaption = GetPixel(dc, x, y) == grey;
    ReleaseDC(Button(), dc);
    EXPECT_TRUE(greyCaption);

    MainForm->Eseguibtn->SetEnabled(true);
}

// What a screen reader reads of the splash, through MSAA in-process (the test program
// win32_msaa reads the main window from another process).
TEST_F(Win32WindowTest, TheSplashReadsAsAPictureAndTheAuthorsAddress)
{
    // {618736E0-3C3D-11CF-810C-00AA00389B71}, written here as MinGW's import library's may not match.
    const GUID accessibleInterface = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    auto* splash = new TSplashF(Application);
    splash->ShowSplash();
    ASSERT_TRUE(PumpUntil([splash] { return IsWindowVisible(HandleOf(splash)) != FALSE; }));
    struct Case {
        const TControl* control;
        long role;
        String name;
    };
    const Case cases[] = {
        {splash, ROLE_SYSTEM_CLIENT, "SplashF"},
        {splash->Image1, ROLE_SYSTEM_GRAPHIC, ""},
        {splash->Label1, ROLE_SYSTEM_STATICTEXT, splash->Label1->Caption()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Name());
        IAccessible* object = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(HandleOf(c.control), static_cast<DWORD>(OBJID_CLIENT), accessibleInterface,
                                             reinterpret_cast<void**>(&object)), S_OK);
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VARIANT role;
        VariantInit(&role);
        EXPECT_EQ(object->get_accRole(self, &role), S_OK);
        EXPECT_EQ(role.lVal, c.role);
        BSTR name = nullptr;
        object->get_accName(self, &name);
        EXPECT_EQ(name ? Narrow(std::wstring(name, SysStringLen(name))) : String(), c.name);
        SysFreeString(name);
        object->Release();
    }
    EXPECT_NE(splash->Label1->Caption().find('@'), String::npos) << "the line holds the author's address";
    splash->Close();
    delete splash;
}

} // namespace

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    Application->Initialize();
    Application->SetTitle("Calbirex");
    return RUN_ALL_TESTS();
}
