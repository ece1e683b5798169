// The Win32 backend's driver for the front's shared tests (tests/front/Driver.h): input
// posted to the control's window and handled by the thread's message loop.
#include "Driver.h"
#include "Win32TestSupport.h"

#include <chrono>

namespace {

using win32test::HandleOf;
using win32test::OpenBox;

// Empties the queue without waiting: the null window takes messages for every window of the thread
// and for its timers, including those posted by the handlers run here.
void HandleWaiting()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

UINT VirtualKey(TKey key)
{
    switch (key) {
    case vkTab:
        return VK_TAB;
    case vkReturn:
        return VK_RETURN;
    case vkSpace:
        return VK_SPACE;
    case vkEscape:
        return VK_ESCAPE;
    case vkLeft:
        return VK_LEFT;
    case vkUp:
        return VK_UP;
    case vkRight:
        return VK_RIGHT;
    case vkDown:
        return VK_DOWN;
    case vkOther:
        break;
    }
    // A key without a case of its own becomes F2, for which TranslateMessage makes no character.
    return VK_F2;
}

// The box answer for AnswerBoxWith, given by a timer once the box is open.
int answerId = 0;

void CALLBACK AnswerBox(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = OpenBox();
    // A tick before the box is open leaves the timer running, so the next one tries again.
    if (!box)
        return;
    KillTimer(nullptr, id);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(answerId, BN_CLICKED), 0);
}

} // namespace

void PressKey(TWinControl* control, TKey key, TShiftState shift)
{
    // The modifiers as GetKeyState reports them while the key's messages are handled.
    BYTE saved[256];
    GetKeyboardState(saved);
    BYTE state[256];
    GetKeyboardState(state);
    // The high bit, 0x80, marks a key as down.
    state[VK_SHIFT] = shift & ssShift ? 0x80 : 0;
    state[VK_CONTROL] = shift & ssCtrl ? 0x80 : 0;
    state[VK_MENU] = shift & ssAlt ? 0x80 : 0;
    SetKeyboardState(state);
    const HWND window = HandleOf(control);
    const UINT vk = VirtualKey(key);
    PostMessageW(window, WM_KEYDOWN, vk, 1);
    // Bits 30 and 31 mark a key that was down and is now released; the low word is a repeat count
    // of 1.
    PostMessageW(window, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
    // The messages must be handled before the saved state returns, or the handlers would miss the
    // modifiers.
    HandleWaiting();
    SetKeyboardState(saved);
}

void ClickOn(TControl* control)
{
    const HWND window = HandleOf(control);
    RECT r{};
    GetClientRect(window, &r);
    const LPARAM centre = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageW(window, WM_LBUTTONUP, 0, centre);
    HandleWaiting();
}

bool HandleEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A condition that already holds returns at once, with no message handled.
    while (!done() && std::chrono::steady_clock::now() < end) {
        HandleWaiting();
        Sleep(10);
    }
    // Asked once more, so a condition met during the last pass counts even after the deadline.
    return done();
}

bool ShowActive(TForm* form)
{
    form->Show();
    SetForegroundWindow(HandleOf(form));
    return HandleEventsUntil([form] { return form->Active(); });
}

void AnswerBoxWith(TModalResult result, const std::function<void()>& action)
{
    answerId = result == mrYes ? IDYES : result == mrNo ? IDNO : IDOK;
    // Set before the action, which may block in the box's own loop; that loop still dispatches the
    // timer.
    SetTimer(nullptr, 0, 50, AnswerBox);
    action();
}

bool WaitCursorOver(TControl* control)
{
    // What the system asks of a window when the pointer moves over it.
    const HWND window = HandleOf(control);
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor() == LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT));
}
