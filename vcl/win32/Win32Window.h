#pragma once
// The window behind every peer: its creation, the one window procedure, and the events of its
// front object.

#include "Win32AccessibleFacts.h"
#include "Win32Dpi.h"

#include <windows.h>

// The window behind a peer. Every window of ours, of our own classes or of a system
// class (STATIC, EDIT, BUTTON) that we subclass, goes through one window procedure. It
// reports to the front only through its events, which guard themselves; the procedure
// is noexcept, so no exception ever reaches DispatchMessage (on i686 none could cross it).
class Win32Window {
public:
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    HWND Handle() const { return FHandle; }
    // The events of the front object, or null once it is being destroyed.
    TControlEvents* Events() const { return FEvents; }

    static Win32Window* FromHandle(HWND handle);

    // Makes this window its form's focused control, and gives it the focus when the form is active.
    void FocusWindow();

    // The dpi this window is laid out for: its form's (Win32FormHost).
    UINT Dpi() const;
    // Its form moved to a screen of another dpi: it shows its font at the new size.
    virtual void Rescaled();

    // Its name, role and value for screen readers.
    virtual Win32AccessibleFacts AccessibleFacts() const { return {}; }
    // A screen reader's press of the control; false when it has none of ours.
    virtual bool DoDefaultAction() { return false; }

protected:
    explicit Win32Window(TControlEvents& events) : FEvents(&events) {}

    // A window of one of our classes (registered here), or of a system class, then subclassed.
    // Raises std::runtime_error when the system makes no window.
    void Create(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent);

    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // What the system class (or DefWindowProc) does with the message.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    // A message that the parent received about this child (WM_CTLCOLOR..., WM_DRAWITEM,
    // WM_COMMAND). Returns true when it answered it.
    virtual bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Hands the font (FFont, at the window's dpi) to a system control (WM_SETFONT) when it changed.
    void ApplyFont();
    // Answers WM_PAINT of a window the front paints: it paints (PaintRequested) in FFont at
    // the window's dpi; nothing once the front object has gone.
    void PaintByFront();
    // Hands a key pressed in this window to its front object (KeyPressed); true when the
    // front used it.
    bool KeyToFront(WPARAM key);

    TControlEvents* FEvents;
    HWND FHandle = nullptr;
    // The font and the colour the front gave (SetFont, SetColor).
    TFontData FFont;
    TColor FColor = clBtnFace;

private:
    friend LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    WNDPROC FSystemProc = nullptr;  // the system class's own procedure, when subclassed
    HFONT FAppliedFont = nullptr;   // what the system control was last given
};

// Our window classes: "VclForm" for the forms, "VclControl" for what the
// front or the backend paints itself (panels, images, speed buttons).
extern const wchar_t* const FormClass;
extern const wchar_t* const ControlClass;

// The window behind a parent's peer (one of ours), for creating its children.
HWND ParentHandle(TControlPeer& parent);
