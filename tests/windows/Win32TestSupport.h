#pragma once
// What the Win32 in-process tests share: a control's window, a short message pump and the
// open message box of this thread.
#include "Controls.h"
#include "Forms.h"
#include "SplashU.h"
#include "win32/Win32Window.h"

#include <chrono>
#include <functional>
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

// Handles the messages waiting now.
inline void PumpPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Handles messages until done() holds, or timeoutMs have passed; returns done().
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        PumpPending();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        Sleep(10);
    }
}

// The program's splash window has come and gone (released: no longer among the application's).
inline bool SplashGone()
{
    for (TComponent* component : Application->Components())
        if (dynamic_cast<TSplashF*>(component))
            return false;
    return true;
}

// The window is the foreground one and the focus is in it: a box it opened has given it back.
inline bool ActiveWithTheFocus(HWND window)
{
    const HWND focus = GetFocus();
    return GetForegroundWindow() == window && focus && (focus == window || IsChild(window, focus));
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
