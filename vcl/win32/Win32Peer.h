#pragma once
// The Win32 backend's shared parts, for its own files only: the window behind every
// peer with its window procedure, text and colour conversions, fonts and brushes.

#include "../backend/Peers.h"
#include "Win32Dpi.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// ---- conversions -----------------------------------------------------------------

// The layer's UTF-8 text for the W functions, and back.
std::wstring Widen(const String& text);
String Narrow(const std::wstring& text);
String WindowText(HWND window);

// A colour as GDI paints it now: system colours come from the desktop's scheme, by the
// front's rule (ColorToRGB in Graphics.h). Every colour the backend paints with itself goes
// through here; nothing else reads the scheme (GetSysColor).
COLORREF PaintedColor(TColor color);
TRGB PaintedRGB(TColor color);
// A solid brush of that colour; brushes are kept for the life of the program.
HBRUSH BrushOf(TColor color);
// The font as GDI makes it for a dpi: its name, its height in 96-dpi pixels scaled to the
// dpi, bold or not. A bitmap font that has no such size ("MS Sans Serif" beyond 96 dpi) is
// replaced by the outline font of its design. Fonts are kept for the life of the program.
HFONT FontOf(const TFont& font, UINT dpi);

// ---- the program's windows ------------------------------------------------------

HINSTANCE Instance();
// The application's hidden owner window: captioned with the title, it owns every form
// and gives the program its one taskbar button.
HWND OwnerWindow();
// How to show the main window now: the first time, the show command the program was
// started with (maximised; minimised minimises the whole program and returns 0: the window
// stays hidden until the user restores the program); SW_SHOW afterwards.
int MainWindowShowCommand();

// The window behind a parent control, for creating its children.
HWND ParentHandle(const TControl& parent);

// How the focus is arriving, for the edit field's select-all rule: set around a mouse
// click and around giving the focus back to an activated window; otherwise frOther.
TFocusReason CurrentFocusReason();
class FocusReasonScope {
public:
    explicit FocusReasonScope(TFocusReason reason);
    ~FocusReasonScope();
    FocusReasonScope(const FocusReasonScope&) = delete;
    FocusReasonScope& operator=(const FocusReasonScope&) = delete;

private:
    TFocusReason FPrevious;
};

class Win32Form;
class Win32LiveRegion;

// What a peer tells a screen reader (Win32Accessible.h); an empty field keeps the system's answer.
struct Win32AccessibleFacts {
    long Role = 0;  // ROLE_SYSTEM_...; 0: the system's
    String Name;
    bool HasValue = false;
    String Value;
    String DefaultAction;  // what a screen reader's press does; empty: the system's
};

// Posted to a button by a screen reader's press (Win32Window::DoDefaultAction).
constexpr UINT WM_CALBIREX_PRESS = WM_APP + 2;

// The window behind a peer. Every window of ours, of our own classes or of a system
// class (STATIC, EDIT, BUTTON) that we subclass, goes through one window procedure. It
// calls the front only through its entry points, which guard themselves; the procedure
// is noexcept, so no exception ever reaches DispatchMessage (on i686 none could cross it).
class Win32Window {
public:
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    HWND Handle() const { return FHandle; }
    // The front control, or null once it is being destroyed.
    TControl* Control() const { return FControl; }

    static Win32Window* FromHandle(HWND handle);
    static Win32Window* Of(const TControl* control);
    // The form this window is in (itself for a form).
    Win32Form* Form() const;

    // Makes this window its form's focused control, and gives it the focus when the form is active.
    void FocusWindow();

    // The dpi this window is laid out for: its form's.
    UINT Dpi() const;

    // Its name, role and value for screen readers.
    virtual Win32AccessibleFacts AccessibleFacts() const { return {}; }
    // A screen reader's press of the control; false when it has none of ours.
    virtual bool DoDefaultAction() { return false; }
    // Its UI Automation live region (Win32Automation.h), if it is one.
    virtual Win32LiveRegion* LiveRegion() const { return nullptr; }

protected:
    explicit Win32Window(TControl& control) : FControl(&control) {}

    // A window of one of our classes (registered here), or of a system class, then subclassed.
    void Create(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent);

    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // What the system class (or DefWindowProc) does with the message.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    // A message that the parent received about this child (WM_CTLCOLOR..., WM_DRAWITEM,
    // WM_COMMAND). Returns true when it answered it.
    virtual bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Hands the front's font to a system control (WM_SETFONT) when it changed.
    void ApplyFont();
    // Hands a key pressed in this window to its form's front (TForm::KeyPressed); true
    // when the front used it.
    bool KeyToWindow(WPARAM key);

    TControl* FControl;
    HWND FHandle = nullptr;

private:
    friend LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    WNDPROC FSystemProc = nullptr;  // the system class's own procedure, when subclassed
    HFONT FFont = nullptr;
};

// Our window classes: "CalbirexForm" for the forms, "CalbirexControl" for what the
// front or the backend paints itself (panels, images, speed buttons).
extern const wchar_t* const FormClass;
extern const wchar_t* const ControlClass;


// The common operations of every control peer; a form overrides what concerns windows.
template <class Peer>
class Win32Control : public Peer, public Win32Window {
public:
    explicit Win32Control(TControl& control) : Win32Window(control) {}

    void Detach() override { FControl = nullptr; }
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
    void FontChanged() override
    {
        ApplyFont();
        Invalidate();
    }
    void Invalidate() override { InvalidateRect(FHandle, nullptr, TRUE); }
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
    void SetTabStop(bool) override {}  // the front walks Tab (TForm::KeyPressed); Windows needs no more
};

// The canvas of one paint of a control: its device context, in the control's font. The
// front paints in 96-dpi pixels; the canvas scales them to the dpi, pictures smoothly.
class Win32Canvas : public TCanvas {
public:
    Win32Canvas(HDC dc, const TControl& control, UINT dpi);
    ~Win32Canvas() override;

    void FillRect(const TRect& rect, TColor color) override;
    int TextWidth(const String& text) override;
    void TextRect(const TRect& clip, const TRect& box, const String& text, TColor color) override;
    void Draw(int x, int y, const TBitmap& bitmap) override;
    void StretchDraw(const TRect& rect, const TBitmap& bitmap) override;
    int Depth() const override;
    TRGB ColorToRGB(TColor color) const override;

private:
    HDC FDC;
    UINT FDpi;
    HGDIOBJ FOldFont;
};

// A button glyph, the front's ready images (SliceGlyphs).
class Win32Glyph {
public:
    void Load(const TGlyph& glyph) { FGlyph = glyph; }
    bool Empty() const { return FGlyph.Empty(); }
    // The side of the square image as drawn: enlarged pixel by pixel by a whole factor.
    int Size(int factor) const { return FGlyph.Empty() ? 0 : FGlyph.Images[0].Width * factor; }
    // Draws the normal image, or the disabled one when there is one, with its top-left at x, y
    // (device pixels), each pixel a factor x factor block, its outline readable on the face
    // (GlyphPixel in Graphics.h).
    void Draw(HDC dc, int x, int y, bool disabled, int factor, TRGB face, TRGB text) const;

private:
    TGlyph FGlyph;
};
