// The peers of the buttons with glyphs: an owner-drawn BUTTON for TBitBtn, a window of
// our own that never takes the focus for TSpeedButton.
#include "Win32Control.h"
#include "Win32Graphics.h"

#include "../Graphics.h"

#include <oleacc.h>

namespace {

constexpr int glyphSpacing = 4;  // between a TBitBtn's glyph and its caption

// The glyph and the caption side by side, centred together in r (device pixels of the
// dpi); shifted by one logical pixel right and down while the button is pressed.
void DrawContent(HDC dc, RECT r, const Win32Glyph& glyph, const std::wstring& caption, const TFontData& font,
                 bool pressed, bool disabled, UINT dpi)
{
    if (pressed)
        OffsetRect(&r, ToDevice(1, dpi), ToDevice(1, dpi));
    const HGDIOBJ oldFont = SelectObject(dc, FontOf(font, dpi));
    SIZE text{};
    if (!caption.empty())
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    const int factor = PixelArtFactor(static_cast<int>(dpi), static_cast<int>(LogicalDpi));
    const int glyphWidth = glyph.Empty() ? 0 : glyph.Size(factor);
    const int gap = glyphWidth > 0 && text.cx > 0 ? ToDevice(glyphSpacing, dpi) : 0;
    int x = r.left + (r.right - r.left - (glyphWidth + gap + text.cx)) / 2;
    if (!glyph.Empty()) {
        glyph.Draw(dc, x, r.top + (r.bottom - r.top - glyphWidth) / 2, disabled, factor, PaintedRGB(clBtnFace),
                   PaintedRGB(font.Color));
        x += glyphWidth + gap;
    }
    if (!caption.empty()) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, PaintedColor(disabled ? clGrayText : font.Color));
        RECT box{x, r.top, x + text.cx, r.bottom};
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &box,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    }
    SelectObject(dc, oldFont);
}

// What both kinds of button share: the glyph drawn beside (or instead of) the caption.
// Base is the Win32Control (or Win32WinControl) of the button's peer interface.
template <class Base>
class Win32GlyphButton : public Base {
public:
    using Base::Base;

    void SetGlyph(const TGlyph& glyph) override
    {
        FGlyph.Load(glyph);
        this->Invalidate();
    }

    // A push button, named by the program or else by its caption, that a screen reader can press.
    Win32AccessibleFacts AccessibleFacts() const override
    {
        Win32AccessibleFacts facts = Base::AccessibleFacts();
        facts.Role = ROLE_SYSTEM_PUSHBUTTON;
        if (facts.Name.empty())
            facts.Name = this->Text();
        facts.DefaultAction = "Press";  // the word of the system's own push buttons
        return facts;
    }

    // The press comes through the message queue, as a mouse click does: the screen reader's
    // call returns at once, while the click may take seconds or open a box. The focus stays.
    bool DoDefaultAction() override
    {
        return Clickable() && PostMessageW(this->FHandle, WM_DEFAULT_ACTION, 0, 0);
    }

protected:
    // The user clicked the button: the front hears of it.
    void Click()
    {
        if (this->FEvents)
            this->FEvents->Clicked();
    }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DEFAULT_ACTION) {
            if (Clickable())
                Click();
            return 0;
        }
        return Base::HandleMessage(message, wParam, lParam);
    }

    // What the mouse could click: shown, and neither the button nor its window disabled (as
    // the program's windows are while a box is open).
    bool Clickable() const
    {
        if (!IsWindowVisible(this->FHandle))
            return false;
        for (HWND w = this->FHandle; w && w != GetDesktopWindow(); w = GetAncestor(w, GA_PARENT))
            if (!IsWindowEnabled(w))
                return false;
        return true;
    }

    Win32Glyph FGlyph;
};

// A push button drawn by us: the frame of a push button, a black outline and a focus
// rectangle while it has the focus, the glyph and the caption.
class Win32BitBtn : public Win32GlyphButton<Win32WinControl<TBitBtnPeer>> {
public:
    Win32BitBtn(TControlEvents& events, TControlPeer& parent) : Win32GlyphButton(events)
    {
        Create(L"BUTTON", WS_CHILD | BS_OWNERDRAW, 0, ParentHandle(parent));
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_LBUTTONDBLCLK:
            // A quick second click is a click too.
            return Win32GlyphButton::HandleMessage(WM_LBUTTONDOWN, wParam, lParam);
        default:
            break;
        }
        return Win32GlyphButton::HandleMessage(message, wParam, lParam);
    }

    bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            Click();
            result = 0;
            return true;
        }
        if (message == WM_DRAWITEM) {
            Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            result = TRUE;
            return true;
        }
        return false;
    }

private:
    void Draw(const DRAWITEMSTRUCT& item) const
    {
        if (!FEvents)
            return;
        const HDC dc = item.hDC;
        RECT r = item.rcItem;
        const bool pressed = (item.itemState & ODS_SELECTED) != 0;
        const bool focused = (item.itemState & ODS_FOCUS) != 0;
        const bool disabled = (item.itemState & ODS_DISABLED) != 0;
        FillRect(dc, &r, BrushOf(clBtnFace));
        if (focused) {
            FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            InflateRect(&r, -1, -1);
        }
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED | DFCS_FLAT : 0));
        if (pressed)
            FrameRect(dc, &r, BrushOf(clBtnShadow));
        const UINT dpi = Dpi();
        DrawContent(dc, r, FGlyph, Widen(Text()), FFont, pressed, disabled, dpi);
        if (focused) {
            RECT focus = r;
            InflateRect(&focus, -ToDevice(3, dpi), -ToDevice(3, dpi));
            DrawFocusRect(dc, &focus);
        }
    }
};

// A button without a window focus: raised, sunk while the mouse holds it down, and
// clicked when the mouse is let go over it.
class Win32SpeedButton : public Win32GlyphButton<Win32Control<TSpeedButtonPeer>> {
public:
    Win32SpeedButton(TControlEvents& events, TControlPeer& parent) : Win32GlyphButton(events)
    {
        Create(ControlClass, WS_CHILD, 0, ParentHandle(parent));
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetCapture(FHandle);
            FTracking = true;
            SetPressed(true);
            return 0;
        case WM_MOUSEMOVE:
            if (FTracking)
                SetPressed(Inside(lParam));
            return 0;
        case WM_LBUTTONUP:
            if (FTracking) {
                const bool click = Inside(lParam);
                FTracking = false;
                ReleaseCapture();
                SetPressed(false);
                UpdateWindow(FHandle);
                if (click)
                    Click();
            }
            return 0;
        case WM_CAPTURECHANGED:
            FTracking = false;
            SetPressed(false);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        default:
            break;
        }
        return Win32GlyphButton::HandleMessage(message, wParam, lParam);
    }

private:
    bool Inside(LPARAM lParam) const
    {
        RECT r{};
        GetClientRect(FHandle, &r);
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        return PtInRect(&r, p) != FALSE;
    }

    void SetPressed(bool pressed)
    {
        if (pressed == FPressed)
            return;
        FPressed = pressed;
        InvalidateRect(FHandle, nullptr, FALSE);
    }

    void Paint()
    {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(FHandle, &ps);
        RECT r{};
        GetClientRect(FHandle, &r);
        FillRect(dc, &r, BrushOf(clBtnFace));
        DrawEdge(dc, &r, FPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        if (FEvents)
            DrawContent(dc, r, FGlyph, L"", FFont, FPressed, !IsWindowEnabled(FHandle), Dpi());
        EndPaint(FHandle, &ps);
    }

    bool FPressed = false;
    bool FTracking = false;
};

} // namespace

std::unique_ptr<TBitBtnPeer> CreateBitBtnPeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<Win32BitBtn>(events, parent);
}

std::unique_ptr<TSpeedButtonPeer> CreateSpeedButtonPeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<Win32SpeedButton>(events, parent);
}
