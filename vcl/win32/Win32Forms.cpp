// The peer of a form: a top-level window owned by the application's hidden window; its frame,
// stacking, showing, activation and the focus inside it.
#include "Win32Application.h"
#include "Win32Control.h"
#include "Win32FocusReason.h"
#include "Win32FormHost.h"
#include "Win32StartupMarks.h"

#include <memory>
#include <vector>

namespace {

struct ControlBounds {
    Win32Window* Window;
    TControlPeer* Peer;
    TRect Place;
};

BOOL CALLBACK CollectBounds(HWND child, LPARAM list)
{
    Win32Window* window = Win32Window::FromHandle(child);
    if (auto* peer = dynamic_cast<TControlPeer*>(window))
        reinterpret_cast<std::vector<ControlBounds>*>(list)->push_back({window, peer, peer->BoundsRect()});
    return TRUE;
}

class Win32Form : public Win32WinControl<TFormPeer>, public Win32FormHost {
public:
    explicit Win32Form(TFormEvents& events) : Win32WinControl(events), FFormEvents(&events)
    {
        // Every form is owned by the application's hidden window: none has a taskbar button
        // of its own, and they go with the program.
        Create(FormClass, WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU,
               WS_EX_DLGMODALFRAME, OwnerWindow());
        FDpi = WindowDpi(FHandle);
        FPlace = WindowBounds();
    }

    ~Win32Form() override
    {
        ForgetMainWindow(*this);
    }

    void Detach() override
    {
        Win32WinControl::Detach();
        FFormEvents = nullptr;
    }

    // A form's bounds are those of its client area, in screen coordinates.
    TRect BoundsRect() const override
    {
        return FPlaced ? WindowBounds() : FPlace;
    }

    void SetBounds(const TRect& bounds) override
    {
        if (!FPlaced) {
            FPlace = bounds;  // given at the first show
            return;
        }
        // The screen too is measured in 96-dpi pixels (ScreenRect), so a centred form stays centred.
        RECT r = ToDevice(bounds, FDpi);
        AdjustWindowRectForDpi(r, FHandle, FDpi);
        SetWindowPos(FHandle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void SetVisible(bool visible) override
    {
        if (visible)
            Show(true);
        else
            ShowWindow(FHandle, SW_HIDE);
    }

    void SetWindowStyle(TFormBorderStyle border, TFormStyle formStyle, bool mainWindow) override
    {
        FMainWindow = mainWindow;
        const LONG oldStyle = GetWindowLongW(FHandle, GWL_STYLE), oldExStyle = GetWindowLongW(FHandle, GWL_EXSTYLE);
        LONG style = (oldStyle & WS_VISIBLE) | WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        LONG exStyle = oldExStyle & (WS_EX_TOPMOST | WS_EX_NOACTIVATE);
        if (border == bsDialog) {
            // A fixed dialog frame: no sizing border, no minimise or maximise box, and
            // WS_EX_DLGMODALFRAME leaves the caption without an icon.
            style |= WS_CAPTION | WS_SYSMENU;
            exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        }
        // A new frame costs the window system a round trip or more (under Wine: the wineserver, the
        // X server and the window manager): it is given only when the styles change.
        if (style != oldStyle || exStyle != oldExStyle) {
            const TRect client = BoundsRect();  // the client area stays where it is
            SetWindowLongW(FHandle, GWL_STYLE, style);
            SetWindowLongW(FHandle, GWL_EXSTYLE, exStyle);
            if (FPlaced) {
                SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
                SetBounds(client);
            } else {
                FFrameChanged = true;
            }
        }
        if (border == bsDialog) {
            // The system menu keeps Move and Close.
            const HMENU menu = GetSystemMenu(FHandle, FALSE);
            for (const UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
                DeleteMenu(menu, command, MF_BYCOMMAND);
        }
        if (OnTop() != (formStyle == fsStayOnTop))
            SetStayOnTop(formStyle == fsStayOnTop);
    }

    void SetClientSize(int width, int height) override
    {
        const TRect r = BoundsRect();
        SetBounds(Bounds(r.Left, r.Top, width, height));
    }

    void SetStayOnTop(bool onTop) override
    {
        if (!FPlaced) {
            FOnTop = onTop;
            return;
        }
        SetWindowPos(FHandle, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    void Show(bool activate) override
    {
        // The main window follows the show command the program was started with (see
        // Win32Application.cpp); 0 keeps it hidden for now. SW_SHOWNA: on top, not activated.
        if (!FMainWindow)
            SetNoActivate(!activate);
        if (const int command = FMainWindow ? MainWindowShowCommand(*this) : activate ? SW_SHOW : SW_SHOWNA)
            ShowNow(command);
    }

    void Close() override
    {
        SendMessageW(FHandle, WM_CLOSE, 0, 0);
    }

    bool Active() const override
    {
        return GetActiveWindow() == FHandle;
    }

    void Activate() override
    {
        // A disabled form (a message box is open) stays as it is; so does a hidden one.
        if (IsWindowVisible(FHandle) && IsWindowEnabled(FHandle))
            SetForegroundWindow(FHandle);
    }

    TControlEvents* FocusedControl() const override
    {
        if (!FFocus || !IsWindow(FFocus) || !IsChild(FHandle, FFocus))
            return nullptr;
        const Win32Window* window = FromHandle(FFocus);
        return window ? window->Events() : nullptr;
    }

    void PaintNow() override
    {
        // The event loop may not run yet: paint the window and its children now, handling
        // only paint messages, and hand the pixels to the display (under Wine the look at an
        // empty queue does that: it is when a thread's window pixels go to the X server).
        RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessageW(&msg);
        GdiFlush();
        StartupMark("window painted at once");
    }

    // Named after its caption, unless the program gave it a name.
    Win32AccessibleFacts AccessibleFacts() const override
    {
        Win32AccessibleFacts facts = Win32Control::AccessibleFacts();
        if (facts.Name.empty())
            facts.Name = Text();
        return facts;
    }

    void Remember(HWND child) override { FFocus = child; }
    UINT FormDpi() const override { return FDpi; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_MOUSEACTIVATE:
            // A window shown without activation refuses only the window manager's offer of the
            // focus: the user's click still activates it, and from then on it is a window like any.
            SetNoActivate(false);
            return MA_ACTIVATE;
        case WM_ACTIVATE:
            // The form keeps its focused control while inactive and gives it the focus back.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(FHandle, focus))
                    FFocus = focus;
            } else if (!HIWORD(wParam)) {
                RestoreFocus();
            }
            return 0;
        case WM_CLOSE:
            // Closing hides the form; the front decides what else happens.
            ShowWindow(FHandle, SW_HIDE);
            if (FFormEvents)
                FFormEvents->Closed();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the front paints the whole client area
        case WM_PAINT:
            PaintByFront();
            return 0;
        case WM_DPICHANGED:
            DpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        default:
            break;
        }
        return Win32Control::HandleMessage(message, wParam, lParam);
    }

private:
    // The client area as the window system has it, in 96-dpi screen pixels.
    TRect WindowBounds() const
    {
        RECT r{};
        GetClientRect(FHandle, &r);
        MapWindowPoints(FHandle, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
        return ToLogical(r, FDpi);
    }

    bool OnTop() const
    {
        return FPlaced ? (GetWindowLongW(FHandle, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0 : FOnTop;
    }

    // A window shown without activation does not take it either when the window system offers it:
    // under X the window manager offers the focus to each new window it frames, and Wine would
    // activate the window, only for the main window to take the activation a moment later.
    void SetNoActivate(bool noActivate)
    {
        const LONG exStyle = GetWindowLongW(FHandle, GWL_EXSTYLE);
        const LONG wanted = noActivate ? exStyle | WS_EX_NOACTIVATE : exStyle & ~WS_EX_NOACTIVATE;
        if (wanted != exStyle)
            SetWindowLongW(FHandle, GWL_EXSTYLE, wanted);
    }

    // The first show gives the window its place, its frame and its band in one call.
    void Place()
    {
        if (FPlaced)
            return;
        FPlaced = true;
        RECT r = ToDevice(FPlace, FDpi);
        AdjustWindowRectForDpi(r, FHandle, FDpi);
        SetWindowPos(FHandle, FOnTop ? HWND_TOPMOST : nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOACTIVATE | (FOnTop ? 0 : SWP_NOZORDER) | (FFrameChanged ? SWP_FRAMECHANGED : 0));
    }

    void ShowNow(int command)
    {
        Place();
        StartupMark("windows built");
        const bool wasVisible = IsWindowVisible(FHandle);
        const bool activate = command != SW_SHOWNA;
        ShowWindow(FHandle, command);
        // Showing a hidden window puts it at the top of its band; one already on screen is raised,
        // and so is a maximised one (under Wine it keeps its centred place without the raise).
        if (wasVisible || command == SW_SHOWMAXIMIZED)
            SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | (activate ? 0 : SWP_NOACTIVATE));
        if (activate)
            SetForegroundWindow(FHandle);
        // The main window, just shown, is painted at once with its controls, as a window is by
        // PaintNow: not control by control as the event loop gets to them among its other messages.
        StartupMark(FMainWindow ? "main window shown" : "window shown");
        if (FMainWindow && !wasVisible) {
            UpdateWindow(FHandle);
            StartupMark("main window painted");
        }
    }

    void RestoreFocus()
    {
        const bool usable = FFocus && IsWindow(FFocus) && IsChild(FHandle, FFocus) && IsWindowVisible(FFocus)
            && IsWindowEnabled(FFocus);
        FocusReasonScope reason(frWindowActivated);
        ::SetFocus(usable ? FFocus : FHandle);
    }

    // Moved to a screen of another scale: the suggested place, everything laid out again.
    void DpiChanged(UINT dpi, const RECT& suggested)
    {
        if (dpi == 0)
            return;
        // Every control's bounds in 96-dpi pixels, read at the old dpi before anything moves.
        std::vector<ControlBounds> controls;
        EnumChildWindows(FHandle, CollectBounds, reinterpret_cast<LPARAM>(&controls));
        FDpi = dpi;
        SetWindowPos(FHandle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        for (const ControlBounds& control : controls) {
            control.Peer->SetBounds(control.Place);
            control.Window->Rescaled();
        }
        RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }

    TFormEvents* FFormEvents;  // null once the front object is being destroyed
    // Until its first show a form keeps its place, frame and band to itself: on a top-level
    // window every SetWindowPos costs the window system a round trip (under Wine about 1 ms:
    // the wineserver and the X server, even for a hidden window), and the front sets them
    // several times while it builds a window (size, frame, band, centring).
    bool FPlaced = false;
    TRect FPlace;                 // until then, its client area in 96-dpi screen pixels
    bool FFrameChanged = false;   // until then, whether its styles changed
    bool FOnTop = false;          // until then, whether it goes into the on-top band
    bool FMainWindow = false;
    HWND FFocus = nullptr;
    UINT FDpi = LogicalDpi;
};

} // namespace

std::unique_ptr<TFormPeer> CreateFormPeer(TFormEvents& events)
{
    return std::make_unique<Win32Form>(events);
}
