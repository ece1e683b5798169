// The modal message box: the system's MessageBox, adjusted by a CBT hook when it opens.
//
// MessageBox itself decides too little: it sits over its owner, its Yes/No box has no
// working close box or Esc, and its buttons speak the language of the system. The hook
// sees the box before it is first drawn: it puts it where the front says, writes the front's
// captions on the buttons, and subclasses it so that Esc gives the front's answer and
// the close box (or Alt+F4) closes it without choosing.
#include "Win32Peer.h"

#include <vector>

namespace {

const wchar_t* const OriginalProcProperty = L"CalbirexBoxProc";
const wchar_t* const EscapeProperty = L"CalbirexBoxEscape";

int IdOf(TModalResult result)
{
    switch (result) {
    case mrYes:
        return IDYES;
    case mrNo:
        return IDNO;
    case mrOK:
        return IDOK;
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

// The box being opened by the innermost RunMessageBox.
const TMessageBox* opening = nullptr;

// The box's window procedure (and the hook below) call no front code and are noexcept:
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
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(box, OriginalProcProperty);
        RemovePropW(box, EscapeProperty);
    }
    return CallWindowProcW(original, box, message, wParam, lParam);
}

void Prepare(HWND box, const TMessageBox& description) noexcept
{
    const std::vector<TMessageButton> buttons = MessageButtons(description.Buttons);
    for (const TMessageButton& button : buttons)
        if (const int id = IdOf(button.Result))
            SetDlgItemTextW(box, id, Widen(button.Caption).c_str());
    // The system greys the close box of a box without Cancel; ours closes it.
    EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);

    // Esc chooses the last button.
    SetPropW(box, EscapeProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(IdOf(buttons.back().Result))));
    SetPropW(box, OriginalProcProperty,
             reinterpret_cast<HANDLE>(SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProc))));

    // Where the front puts it, whatever window was active.
    RECT r{};
    GetWindowRect(box, &r);
    const TRect place = MessageBoxBounds({r.right - r.left, r.bottom - r.top});
    SetWindowPos(box, nullptr, place.Left, place.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK OpeningHook(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code == HCBT_ACTIVATE && opening) {
        const auto box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(box, className, 16);
        if (std::wstring(className) == L"#32770") {
            const TMessageBox* description = opening;
            opening = nullptr;  // the first dialog activated is ours; later activations are not
            Prepare(box, *description);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

TModalResult RunMessageBox(const TMessageBox& box)
{
    UINT type = MB_TASKMODAL | MB_SETFOREGROUND | (box.Type == mtError ? MB_ICONERROR : MB_ICONINFORMATION);
    type |= box.Buttons == mbxYesNo ? MB_YESNO : MB_OK;

    const TMessageBox* outer = opening;
    opening = &box;
    const HHOOK hook = SetWindowsHookExW(WH_CBT, OpeningHook, nullptr, GetCurrentThreadId());
    // No owner: with MB_TASKMODAL the box disables every window of the program.
    const int id = MessageBoxW(nullptr, Widen(box.Text).c_str(), Widen(box.Title).c_str(), type);
    if (hook)
        UnhookWindowsHookEx(hook);
    opening = outer;
    return ResultOf(id);
}
