// The modal message box: the system's MessageBox, adjusted by a CBT hook when it opens.
//
// MessageBox itself decides too little: it sits over its owner, its Yes/No box has no
// working close box or Esc, and its buttons speak the language of the system. The hook
// sees the box before it is first drawn: it puts it where the front says (Place), writes the
// front's captions on the buttons, and subclasses it so that Esc gives the front's answer
// (EscapeResult) and the close box (or Alt+F4) closes it without choosing.
//
// The box has an owner (the front's choice, or else the application's hidden window), so
// that the system leads a user from the blocked owner to its box. A window manager may still
// minimise the box on its own (under Wine, openbox offers that on every window); a click on
// a blocked window of the program then brings it back.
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

int IdOf(TModalResult result)
{
    switch (result) {
    case mrYes:
        return IDYES;
    case mrNo:
        return IDNO;
    case mrOK:
        return IDOK;
    case mrCancel:
        return IDCANCEL;
    default:
        return 0;
    }
}

TModalResult ResultOf(int id)
{
    switch (id) {
    case IDYES:
        return mrYes;
    case IDNO:
        return mrNo;
    case IDOK:
        return mrOK;
    default:
        return mrCancel;
    }
}

// A box shown by RunMessageBox; a box opened while another is open is the inner one.
struct OpenBox {
    const TMessageBox& Description;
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
        // Esc: the front's answer, or nothing.
        if (const int id = static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(box, EscapeProperty))))
            EndDialog(box, id);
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
    for (const TMessageButton& button : description.Buttons)
        if (const int id = IdOf(button.Result))
            SetDlgItemTextW(box, id, Widen(button.Caption).c_str());
    // The system greys the close box of a box without Cancel; ours closes it.
    EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);

    // Esc chooses the front's answer.
    SetPropW(box, EscapeProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(IdOf(description.EscapeResult))));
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

// Shows the box again, active. A box the window manager minimised on its own (openbox
// offers that on every window under Wine) is minimised on the X side only: a box has no
// minimise box, so Wine keeps it shown, and merely no longer active, or even active again
// when the blocked window was activated. So a box that has been left since it was last
// active is hidden and shown again, which maps it anew; one never left stays as it is.
void BringBack(HWND box) noexcept
{
    if (IsIconic(box)) {
        ShowWindow(box, SW_RESTORE);
    } else if (GetPropW(box, LeftProperty)) {
        ShowWindow(box, SW_HIDE);
        ShowWindow(box, SW_SHOW);
    }
    RemovePropW(box, LeftProperty);
    SetForegroundWindow(box);
}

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
// answers it with HTERROR) brings the box back.
LRESULT CALLBACK BlockedClickHook(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code == HC_ACTION && innermost && innermost->Box) {
        const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        const bool press = wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN || wParam == WM_MBUTTONDOWN
            || wParam == WM_NCLBUTTONDOWN || wParam == WM_NCRBUTTONDOWN || wParam == WM_NCMBUTTONDOWN;
        if (press && mouse->wHitTestCode == static_cast<UINT>(HTERROR))
            BringBack(innermost->Box);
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

TModalResult RunMessageBox(const TMessageBox& box)
{
    // The system's two rows: Yes with No where the box has a Yes, otherwise OK.
    const bool yesNo = std::any_of(box.Buttons.begin(), box.Buttons.end(),
                                   [](const TMessageButton& button) { return button.Result == mrYes; });
    UINT type = MB_APPLMODAL | MB_SETFOREGROUND | (box.Type == mtError ? MB_ICONERROR : MB_ICONINFORMATION);
    type |= yesNo ? MB_YESNO : MB_OK;

    Blocked blocked{OwnerOf(box), {}};
    EnumThreadWindows(GetCurrentThreadId(), Block, reinterpret_cast<LPARAM>(&blocked));
    OpenBox open{box, innermost};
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
    return ResultOf(id);
}
