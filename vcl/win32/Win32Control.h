#pragma once
// The peer templates: what every control's peer does with its window (Win32Control), and
// what one that can have the focus adds (Win32WinControl).

#include "Win32Accessible.h"
#include "Win32Text.h"
#include "Win32Window.h"

// The common operations of every control peer; a form overrides what concerns windows.
template <class Peer>
class Win32Control : public Peer, public Win32Window {
public:
    explicit Win32Control(TControlEvents& events) : Win32Window(events) {}

    void Detach() override { FEvents = nullptr; }
    void SetName(const String& name) override { FName = name; }
    // Bounds in 96-dpi pixels; the window itself in the pixels of its dpi.
    TRect BoundsRect() const override
    {
        RECT r{};
        GetWindowRect(FHandle, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(FHandle), reinterpret_cast<POINT*>(&r), 2);
        return ToLogical(r, Dpi());
    }
    void SetBounds(const TRect& bounds) override
    {
        const RECT r = ToDevice(bounds, Dpi());
        SetWindowPos(FHandle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    bool Visible() const override { return (GetWindowLongW(FHandle, GWL_STYLE) & WS_VISIBLE) != 0; }
    void SetVisible(bool visible) override { ShowWindow(FHandle, visible ? SW_SHOWNA : SW_HIDE); }
    void SetEnabled(bool enabled) override { EnableWindow(FHandle, enabled); }
    void SetFont(const TFontData& font) override
    {
        FFont = font;
        ApplyFont();
        Invalidate();
    }
    void SetColor(TColor color) override
    {
        FColor = color;
        Invalidate();
    }
    // A window not on screen is painted whole when it is shown; marking it costs a call to the
    // window system (under Wine the wineserver), some fifty of them while the windows are built.
    void Invalidate() override
    {
        if (IsWindowVisible(FHandle))
            InvalidateRect(FHandle, nullptr, TRUE);
    }
    void SetAccessibleName(const String& name) override { FAccessibleName = name; }
    String Text() const override { return WindowText(FHandle); }
    void SetText(const String& text) override { SetWindowTextW(FHandle, Widen(text).c_str()); }

    Win32AccessibleFacts AccessibleFacts() const override
    {
        Win32AccessibleFacts facts;
        facts.Name = FAccessibleName;
        return facts;
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A screen reader asks: the system's object with this peer's facts.
        if (message == WM_GETOBJECT) {
            LRESULT result = 0;
            if (AnswerAccessibilityRequest(FHandle, wParam, lParam, result))
                return result;
        }
        return Win32Window::HandleMessage(message, wParam, lParam);
    }

    String FName;
    String FAccessibleName;
};

// The operations of a peer that can have the focus (Peer derives from TWinControlPeer).
template <class Peer>
class Win32WinControl : public Win32Control<Peer> {
public:
    using Win32Control<Peer>::Win32Control;

    bool Focused() const override { return GetFocus() == this->FHandle; }
    void SetFocus() override { this->FocusWindow(); }
    void SetTabStop(bool) override {}  // the front walks Tab (KeyPressed); Windows needs no more
};
