// The modal message box: the system's MessageBox, adjusted by a CBT hook when it opens.
//
// MessageBox itself decides too little: it sits over its owner, its Yes/No box has no
// working close box or Esc, its buttons speak the language of the system, and it offers only
// fixed rows of buttons. So the box is asked for with as many buttons as the front gives (OK;
// Yes, No; Abort, Retry, Ignore), and the hook sees it before it is first drawn: it puts it
// where the front says (Place), writes the front's captions on the buttons, left to right,
// and subclasses it so that Esc gives the front's answer (EscapeResult) and the close box (or
// Alt+F4) closes it without choosing. The system's answer is the position of the button chosen.
//
// The box has an owner (the front's choice, or else the application's hidden window), so
// that the system leads a user from the blocked owner to its box. A window manager may still
// minimise the box on its own (under Wine, openbox offers that on every window): a press on
// a blocked window of the program is reported to the front, which brings the box back.
#include "Win32Application.h"
#include "Win32Text.h"
#include "Win32Window.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

const wchar_t* const OriginalProcProperty = L"VclBoxProc";
const wchar_t* const EscapeProperty = L"VclBoxEscape";
// Set while the box is not active: it may have been minimised on the X side meanwhile.
const wchar_t* const LeftProperty = L"VclBoxLeft";

// The system's rows of one, two and three buttons, and the identifiers of their buttons, left
// to right. None of them has a Cancel button: IDCANCEL is the close box's answer alone.
struct SystemRow {
    UINT Type;
    int Ids[3];
};
constexpr SystemRow systemRows[] = {
    {MB_OK, {IDOK}},
    {MB_YESNO, {IDYES, IDNO}},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
};

// The row for the box's buttons: one to three of them (the agreement gives no more).
const SystemRow& RowFor(const TMessageBox& box)
{
    const std::size_t count = std::clamp<std::size_t>(box.Buttons.size(), 1, std::size(systemRows));
    return systemRows[count - 1];
}

// The system's identifier of the box's button with that result; IDCANCEL when none has it.
int IdOf(const TMessageBox& box, TModalResult result)
{
    const SystemRow& row = RowFor(box);
    for (std::size_t i = 0; i < box.Buttons.size() && i < std::size(row.Ids); ++i)
        if (box.Buttons[i].Result == result)
            return row.Ids[i];
    return IDCANCEL;
}

// The result of the button the system answered with; mrCancel for the close box.
TModalResult ResultOf(const TMessageBox& box, int id)
{
    const SystemRow& row = RowFor(box);
    for (std::size_t i = 0; i < box.Buttons.size() && i < std::size(row.Ids); ++i)
        if (row.Ids[i] == id)
            return box.Buttons[i].Result;
    return mrCancel;
}

// A box shown by RunMessageBox; a box opened while another is open is the inner one.
struct OpenBox {
    const TMessageBox& Description;
    TMessageBoxEvents& Events;
    OpenBox* Outer;
    HWND Box = nullptr;  // known from its first activation on
};
OpenBox* innermost = nullptr;

// The box's window procedure and the hooks below call no front code and are noexcept:
// nothing leaves them.
LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(box, OriginalProcProperty));
    if (message == WM_CLOSE) {
        // The close box and Alt+F4 choose no button.
        EndDialog(box, IDCANCEL);
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        // Esc: the front's answer (IDCANCEL, nothing, when no button has it).
        EndDialog(box, static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(box, EscapeProperty))));
        return 0;
    }
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE)
        SetPropW(box, LeftProperty, box);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(box, OriginalProcProperty);
        RemovePropW(box, EscapeProperty);
        RemovePropW(box, LeftProperty);
    }
    return CallWindowProcW(original, box, message, wParam, lParam);
}

void Prepare(HWND box, const TMessageBox& description) noexcept
{
    const SystemRow& row = RowFor(description);
    for (std::size_t i = 0; i < description.Buttons.size() && i < std::size(row.Ids); ++i)
        SetDlgItemTextW(box, row.Ids[i], Widen(description.Buttons[i].Caption).c_str());
    // The system greys the close box of a box without Cancel; ours closes it.
    EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);

    // Esc chooses the front's answer.
    SetPropW(box, EscapeProperty,
             reinterpret_cast<HANDLE>(static_cast<INT_PTR>(IdOf(description, description.EscapeResult))));
    SetPropW(box, OriginalProcProperty,
             reinterpret_cast<HANDLE>(SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProc))));

    // Where the front puts it, whatever window was active.
    if (description.Place) {
        RECT r{};
        GetWindowRect(box, &r);
        const TRect place = description.Place({r.right - r.left, r.bottom - r.top});
        SetWindowPos(box, nullptr, place.Left, place.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The open box as the front sees it. A box the window manager minimised on its own (openbox
// offers that on every window under Wine) is minimised on the X side only: a box has no
// minimise box, so Wine keeps it shown, and merely no longer active, or even active again
// when the blocked window was activated. So a box that has been left since it was last
// active may be minimised, and is restored by hiding and showing it again, which maps it anew.
class Win32BoxPeer final : public TMessageBoxPeer {
public:
    explicit Win32BoxPeer(HWND box) : FBox(box) {}

    bool Minimized() const override { return IsIconic(FBox) || GetPropW(FBox, LeftProperty); }
    void Restore() override
    {
        if (IsIconic(FBox)) {
            ShowWindow(FBox, SW_RESTORE);
        } else {
            ShowWindow(FBox, SW_HIDE);
            ShowWindow(FBox, SW_SHOW);
        }
    }
    void Activate() override
    {
        RemovePropW(FBox, LeftProperty);
        SetForegroundWindow(FBox);
    }

private:
    HWND FBox;
};

// The CBT hook, while a box is open: prepares the box when it is first activated, and
// keeps it when a form that owns it is destroyed (the form's windows would take it along).
LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code == HCBT_ACTIVATE && innermost && !innermost->Box) {
        const auto box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(box, className, 16);
        if (std::wstring(className) == L"#32770") {
            innermost->Box = box;  // the first dialog activated is ours; later activations are not
            Prepare(box, innermost->Description);
        }
    } else if (code == HCBT_DESTROYWND) {
        for (OpenBox* open = innermost; open; open = open->Outer)
            if (open->Box && GetWindow(open->Box, GW_OWNER) == reinterpret_cast<HWND>(wParam))
                SetWindowLongPtrW(open->Box, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(OwnerWindow()));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The mouse hook, while a box is open: a press on a window the box blocks (the system
// answers it with HTERROR) is reported to the front.
LRESULT CALLBACK BlockedClickHook(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code == HC_ACTION && innermost && innermost->Box) {
        const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        const bool press = wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN || wParam == WM_MBUTTONDOWN
            || wParam == WM_NCLBUTTONDOWN || wParam == WM_NCRBUTTONDOWN || wParam == WM_NCMBUTTONDOWN;
        if (press && mouse->wHitTestCode == static_cast<UINT>(HTERROR)) {
            Win32BoxPeer box(innermost->Box);
            innermost->Events.BlockedWindowUsed(box);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// While the box is open the rest of the program is blocked: the system disables the
// box's owner, this every other window of the program.
struct Blocked {
    HWND Owner;
    std::vector<HWND> Windows;
};

BOOL CALLBACK Block(HWND window, LPARAM data) noexcept
{
    auto& blocked = *reinterpret_cast<Blocked*>(data);
    if (window == blocked.Owner || !IsWindowEnabled(window))
        return TRUE;
    try {
        blocked.Windows.push_back(window);
    } catch (const std::bad_alloc&) {
        return TRUE;  // a window that could not be noted for enabling again stays enabled
    }
    EnableWindow(window, FALSE);
    return TRUE;
}

// The owner: the window of the front's choice (a form's), otherwise the application's hidden window.
HWND OwnerOf(const TMessageBox& box)
{
    const auto* window = dynamic_cast<const Win32Window*>(box.Owner);
    return window ? window->Handle() : OwnerWindow();
}

} // namespace

TModalResult RunMessageBox(const TMessageBox& box, TMessageBoxEvents& events)
{
    const UINT type = MB_APPLMODAL | MB_SETFOREGROUND | (box.Type == mtError ? MB_ICONERROR : MB_ICONINFORMATION)
        | RowFor(box).Type;

    Blocked blocked{OwnerOf(box), {}};
    EnumThreadWindows(GetCurrentThreadId(), Block, reinterpret_cast<LPARAM>(&blocked));
    OpenBox open{box, events, innermost};
    innermost = &open;
    const HHOOK hook = SetWindowsHookExW(WH_CBT, BoxHook, nullptr, GetCurrentThreadId());
    const HHOOK mouseHook = SetWindowsHookExW(WH_MOUSE, BlockedClickHook, nullptr, GetCurrentThreadId());
    const int id = MessageBoxW(blocked.Owner, Widen(box.Text).c_str(), Widen(box.Title).c_str(), type);
    if (mouseHook)
        UnhookWindowsHookEx(mouseHook);
    if (hook)
        UnhookWindowsHookEx(hook);
    innermost = open.Outer;
    for (auto window = blocked.Windows.rbegin(); window != blocked.Windows.rend(); ++window)
        if (IsWindow(*window))
            EnableWindow(*window, TRUE);
    return ResultOf(box, id);
}

int MessageBoxTextWidth(const String& line)
{
    // The system's boxes show their text in the desktop's message font, at the system's dpi.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return 0;
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    const std::wstring wide = Widen(line);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return ToLogicalCeil(size.cx, SystemDpi());
}
