// The peers of labels, edit fields, panels and pictures, and the timer.
#include "Win32Automation.h"
#include "Win32Control.h"
#include "Win32FocusReason.h"
#include "Win32Graphics.h"

#include <oleacc.h>

#include <map>
#include <memory>

namespace {

// A STATIC control: one line, no & prefixes, on the label's colour. A new font, or a new
// dpi, changes the size of its text: the front measures it again (MetricsChanged).
class Win32Label : public Win32Control<TLabelPeer> {
public:
    Win32Label(TControlEvents& events, TControlPeer& parent) : Win32Control(events)
    {
        Create(L"STATIC", WS_CHILD | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, ParentHandle(parent));
    }

    void SetFont(const TFontData& font) override
    {
        Win32Control::SetFont(font);
        if (FEvents)
            FEvents->MetricsChanged();
    }

    void Rescaled() override
    {
        Win32Control::Rescaled();
        if (FEvents)
            FEvents->MetricsChanged();
    }

    void SetAlignment(TAlignment alignment) override
    {
        LONG style = GetWindowLongW(FHandle, GWL_STYLE) & ~SS_TYPEMASK;
        style |= alignment == taCenter ? SS_CENTER : SS_LEFTNOWORDWRAP;
        SetWindowLongW(FHandle, GWL_STYLE, style);
        Invalidate();
    }

    // Static text, named by its caption (the system's own proxy says "client" under Wine).
    Win32AccessibleFacts AccessibleFacts() const override
    {
        Win32AccessibleFacts facts = Win32Control::AccessibleFacts();
        facts.Role = ROLE_SYSTEM_STATICTEXT;
        if (facts.Name.empty())
            facts.Name = Text();
        return facts;
    }

    TSize TextExtent(const String& text) const override
    {
        const HDC dc = GetDC(FHandle);
        const UINT dpi = Dpi();
        const HGDIOBJ old = SelectObject(dc, FontOf(FFont, dpi));
        const std::wstring wide = Widen(text);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(FHandle, dc);
        return {ToLogicalCeil(size.cx, dpi), ToLogicalCeil(metrics.tmHeight, dpi)};
    }

protected:
    bool Reflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override
    {
        if (message != WM_CTLCOLORSTATIC)
            return false;
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, PaintedColor(FFont.Color));
        SetBkColor(dc, PaintedColor(FColor));
        result = reinterpret_cast<LRESULT>(BrushOf(FColor));
        return true;
    }
};

// An EDIT control. It tells the front how it got the focus; the front selects.
class Win32Edit : public Win32WinControl<TEditPeer> {
public:
    Win32Edit(TControlEvents& events, TControlPeer& parent) : Win32WinControl(events)
    {
        Create(L"EDIT", WS_CHILD | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, ParentHandle(parent));
        SendMessageW(FHandle, EM_SETLIMITTEXT, 0, 0);  // a paste of any length is taken whole
    }

    String SelText() const override
    {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(FHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const std::wstring text = Widen(Text());
        if (start >= end || end > text.size())
            return {};
        return Narrow(text.substr(start, end - start));
    }

    void SelectAll() override { SendMessageW(FHandle, EM_SETSEL, 0, -1); }

    // Editable text with the number as its value.
    Win32AccessibleFacts AccessibleFacts() const override
    {
        Win32AccessibleFacts facts = Win32Control::AccessibleFacts();
        facts.Role = ROLE_SYSTEM_TEXT;
        facts.HasValue = true;
        facts.Value = Text();
        return facts;
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // The click places the caret; the focus it brings selects nothing.
            FocusReasonScope reason(frMouse);
            return Win32Control::HandleMessage(message, wParam, lParam);
        }
        case WM_SETFOCUS: {
            const LRESULT result = Win32Control::HandleMessage(message, wParam, lParam);
            if (FEvents)
                FEvents->FocusIn(CurrentFocusReason());
            return result;
        }
        case WM_CHAR:
            // Enter, Esc and Tab mean nothing to a one-line field (no beep either).
            if (wParam == L'\r' || wParam == 0x1B || wParam == L'\t')
                return 0;
            break;
        default:
            break;
        }
        return Win32Control::HandleMessage(message, wParam, lParam);
    }

    bool Reflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override
    {
        if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORSTATIC)
            return false;
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, PaintedColor(FFont.Color));
        SetBkColor(dc, PaintedColor(clWindow));
        result = reinterpret_cast<LRESULT>(BrushOf(clWindow));
        return true;
    }
};

// A window the front paints (PaintRequested) and that never takes the focus by a click.
// A screen reader reads it as the role given: a panel as static text whose value is its
// caption (a UI Automation live region too when it announces its caption); a picture as a graphic.
// Base is the Win32Control (or Win32WinControl) of the peer interface.
template <class Base>
class Win32Painted : public Base, public Win32LiveRegionHolder {
public:
    Win32Painted(TControlEvents& events, TControlPeer& parent, long role) : Base(events), FRole(role)
    {
        this->Create(ControlClass, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, ParentHandle(parent));
    }

    String Text() const override { return FText; }
    void SetText(const String& text) override
    {
        if (text == FText)
            return;
        FText = text;
        NotifyValueChanged(this->FHandle);
    }
    void SetAnnouncesText(bool announces) override
    {
        if (announces && !FLiveRegion)
            FLiveRegion = std::make_unique<Win32LiveRegion>(this->FHandle);
        else if (!announces)
            FLiveRegion.reset();
    }
    void AnnounceText(const String& text) override
    {
        SetText(text);
        if (FLiveRegion)
            FLiveRegion->Announce(text);
    }

    Win32LiveRegion* LiveRegion() const override { return FLiveRegion.get(); }

    Win32AccessibleFacts AccessibleFacts() const override
    {
        Win32AccessibleFacts facts = Base::AccessibleFacts();
        facts.Role = FRole;
        facts.HasValue = FRole == ROLE_SYSTEM_STATICTEXT;
        facts.Value = FText;
        return facts;
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_GETOBJECT: {
            LRESULT result = 0;
            if (FLiveRegion && FLiveRegion->Answer(wParam, lParam, result))
                return result;
            break;  // MSAA
        }
        case WM_DESTROY:
            if (FLiveRegion)
                FLiveRegion->WindowGone();
            break;
        case WM_PAINT:
            this->PaintByFront();
            return 0;
        default:
            break;
        }
        return Base::HandleMessage(message, wParam, lParam);
    }

private:
    long FRole;
    String FText;  // what a screen reader reads out; the front paints the caption
    std::unique_ptr<Win32LiveRegion> FLiveRegion;
};

// A thread timer: SetTimer with a timer procedure, found again by its id.
class Win32Timer : public TTimerPeer {
public:
    explicit Win32Timer(TTimerEvents& events) : FEvents(events) {}
    ~Win32Timer() override { Stop(); }

    bool Start(int interval) override
    {
        Stop();
        FId = SetTimer(nullptr, 0, static_cast<UINT>(interval), TimerProc);
        if (FId == 0)
            return false;
        Timers()[FId] = this;
        return true;
    }

    void Stop() override
    {
        if (FId == 0)
            return;
        KillTimer(nullptr, FId);
        Timers().erase(FId);
        FId = 0;
    }

private:
    static std::map<UINT_PTR, Win32Timer*>& Timers()
    {
        static std::map<UINT_PTR, Win32Timer*> timers;
        return timers;
    }

    // The front's Timer guards itself; nothing leaves this procedure.
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) noexcept
    {
        const auto found = Timers().find(id);
        if (found != Timers().end())
            found->second->FEvents.Timer();
    }

    TTimerEvents& FEvents;
    UINT_PTR FId = 0;
};

} // namespace

std::unique_ptr<TLabelPeer> CreateLabelPeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<Win32Label>(events, parent);
}

std::unique_ptr<TEditPeer> CreateEditPeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<Win32Edit>(events, parent);
}

std::unique_ptr<TWinControlPeer> CreatePanelPeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<Win32Painted<Win32WinControl<TWinControlPeer>>>(events, parent, ROLE_SYSTEM_STATICTEXT);
}

std::unique_ptr<TControlPeer> CreateImagePeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<Win32Painted<Win32Control<TControlPeer>>>(events, parent, ROLE_SYSTEM_GRAPHIC);
}

std::unique_ptr<TTimerPeer> CreateTimerPeer(TTimerEvents& events)
{
    return std::make_unique<Win32Timer>(events);
}
