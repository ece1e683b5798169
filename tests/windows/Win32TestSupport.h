#pragma once
// What the Win32 in-process tests share: a control's window, a short message pump and the
// open message box of this thread.
#include "Controls.h"
#include "win32/Win32Window.h"

#include <chrono>
#include <string>

namespace win32test {

// The window behind a control's peer.
inline Win32Window* WindowOf(const TControl* control)
{
    return control ? dynamic_cast<Win32Window*>(control->Peer()) : nullptr;
}

inline HWND HandleOf(const TControl* control)
{
    const Win32Window* window = WindowOf(control);
    return window ? window->Handle() : nullptr;
}

// Handles the messages that arrive within ms milliseconds.
inline void Pump(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    MSG msg;
    while (std::chrono::steady_clock::now() < end) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

inline BOOL CALLBACK FindVisibleBox(HWND window, LPARAM result)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

// The message box this thread shows now, or null.
inline HWND OpenBox()
{
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindVisibleBox, reinterpret_cast<LPARAM>(&box));
    return box;
}

} // namespace win32test
