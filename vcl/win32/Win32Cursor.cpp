// The screen's cursor: the system's wait cursor over every window of ours until the default
// comes back.
#include "Win32Cursor.h"

#include "../backend/Peers.h"

#include <windows.h>

namespace {

HCURSOR screenCursor = nullptr;  // the cursor every window of ours shows, or null: each its own

} // namespace

bool ShowScreenCursor()
{
    if (!screenCursor)
        return false;
    SetCursor(screenCursor);
    return true;
}

// SetCursor shows the cursor at once. While a handler keeps the thread from its messages nothing
// changes it: the system asks a window for its cursor (WM_SETCURSOR) only as the thread takes its
// mouse input. Should a window of ours be asked anyway, it answers with the same cursor
// (ShowScreenCursor).
void SetScreenCursor(TCursor cursor)
{
    if (cursor == crHourGlass) {
        screenCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT));
        SetCursor(screenCursor);
        return;
    }
    screenCursor = nullptr;
    // The window under the pointer, if it is one of this thread's, shows its own cursor again
    // as it does when the mouse moves over it.
    POINT point;
    if (GetCursorPos(&point)) {
        const HWND under = WindowFromPoint(point);
        if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId()) {
            const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
            SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
            return;
        }
    }
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}
