// The peer of a form: frame, stacking, showing, activation and the focus inside it.
#include "Win32Forms.h"
#include "Win32StartupMarks.h"

Win32Form::Win32Form(TForm& form) : Win32WinControl(form)
{
    // Every form is owned by the application's hidden window: none has a taskbar button
    // of its own, and they go with the program.
    Create(FormClass, WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU,
           WS_EX_DLGMODALFRAME, OwnerWindow());
    FDpi = WindowDpi(FHandle);
}

TRect Win32Form::BoundsRect() const
{
    RECT r{};
    GetClientRect(FHandle, &r);
    MapWindowPoints(FHandle, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    return ToLogical(r, FDpi);
}

void Win32Form::SetBounds(const TRect& bounds)
{
    // The screen too is measured in 96-dpi pixels (ScreenRect), so a centred form stays centred.
    RECT r = ToDevice(bounds, FDpi);
    AdjustWindowRectForDpi(r, FHandle, FDpi);
    SetWindowPos(FHandle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::SetVisible(bool visible)
{
    if (visible)
        Show(true);
    else
        ShowWindow(FHandle, SW_HIDE);
}

void Win32Form::SetWindowStyle(TFormBorderStyle border, TFormStyle formStyle, bool mainWindow)
{
    FMainWindow = mainWindow;
    const LONG oldStyle = GetWindowLongW(FHandle, GWL_STYLE), oldExStyle = GetWindowLongW(FHandle, GWL_EXSTYLE);
    LONG style = (oldStyle & WS_VISIBLE) | WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    LONG exStyle = oldExStyle & WS_EX_TOPMOST;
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
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        SetBounds(client);
    }
    if (border == bsDialog) {
        // The system menu keeps Move and Close.
        const HMENU menu = GetSystemMenu(FHandle, FALSE);
        for (const UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
            DeleteMenu(menu, command, MF_BYCOMMAND);
    }
    if (((exStyle & WS_EX_TOPMOST) != 0) != (formStyle == fsStayOnTop))
        SetStayOnTop(formStyle == fsStayOnTop);
}

void Win32Form::SetClientSize(int width, int height)
{
    const TRect r = BoundsRect();
    SetBounds(Bounds(r.Left, r.Top, width, height));
}

void Win32Form::SetStayOnTop(bool onTop)
{
    SetWindowPos(FHandle, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Form::Show(bool activate)
{
    // The main window follows the show command the program was started with (see
    // Win32Application.cpp); 0 keeps it hidden for now. SW_SHOWNA: on top, not activated.
    if (const int command = FMainWindow ? MainWindowShowCommand() : activate ? SW_SHOW : SW_SHOWNA)
        ShowNow(command);
}

void Win32Form::ShowNow(int command)
{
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
    // The main window, just shown, is painted at once with its controls, as the splash is by
    // PaintNow: not control by control as the event loop gets to them among its other messages.
    StartupMark(FMainWindow ? "main window shown" : "splash shown");
    if (FMainWindow && !wasVisible) {
        UpdateWindow(FHandle);
        StartupMark("main window painted");
    }
}

void Win32Form::Close()
{
    SendMessageW(FHandle, WM_CLOSE, 0, 0);
}

bool Win32Form::Active() const
{
    return GetActiveWindow() == FHandle;
}

void Win32Form::Activate()
{
    // A disabled form (a message box is open) stays as it is; so does a hidden one.
    if (IsWindowVisible(FHandle) && IsWindowEnabled(FHandle))
        SetForegroundWindow(FHandle);
}

TWinControl* Win32Form::FocusedControl() const
{
    if (!FFocus || !IsWindow(FFocus) || !IsChild(FHandle, FFocus))
        return nullptr;
    const Win32Window* window = FromHandle(FFocus);
    return window ? dynamic_cast<TWinControl*>(window->Control()) : nullptr;
}

void Win32Form::PaintNow()
{
    // The event loop may not run yet: paint the window and its children now, handling
    // only paint messages, and hand the pixels to the display (under Wine the look at an
    // empty queue does that: it is when a thread's window pixels go to the X server).
    RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageW(&msg);
    GdiFlush();
    StartupMark("splash painted");
}

Win32AccessibleFacts Win32Form::AccessibleFacts() const
{
    Win32AccessibleFacts facts = Win32Control::AccessibleFacts();
    if (facts.Name.empty())
        facts.Name = Text();
    return facts;
}

void Win32Form::RestoreFocus()
{
    const bool usable = FFocus && IsWindow(FFocus) && IsChild(FHandle, FFocus) && IsWindowVisible(FFocus)
        && IsWindowEnabled(FFocus);
    FocusReasonScope reason(frWindowActivated);
    ::SetFocus(usable ? FFocus : FHandle);
}

void Win32Form::Paint()
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(FHandle, &ps);
    if (FControl) {
        Win32Canvas canvas(dc, *FControl, FDpi);
        FControl->PaintRequested(canvas);
    }
    EndPaint(FHandle, &ps);
}

LRESULT Win32Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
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
        if (FControl)
            Front().Closed();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the front paints the whole client area
    case WM_PAINT:
        Paint();
        return 0;
    case WM_DPICHANGED:
        DpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        break;
    }
    return Win32Control::HandleMessage(message, wParam, lParam);
}

namespace {

using ControlBounds = std::vector<std::pair<TControlPeer*, TRect>>;

BOOL CALLBACK CollectBounds(HWND child, LPARAM list)
{
    if (auto* peer = dynamic_cast<TControlPeer*>(Win32Window::FromHandle(child)))
        reinterpret_cast<ControlBounds*>(list)->emplace_back(peer, peer->BoundsRect());
    return TRUE;
}

} // namespace

void Win32Form::DpiChanged(UINT dpi, const RECT& suggested)
{
    if (dpi == 0)
        return;
    // Every control's bounds in 96-dpi pixels, read at the old dpi before anything moves.
    ControlBounds controls;
    EnumChildWindows(FHandle, CollectBounds, reinterpret_cast<LPARAM>(&controls));
    FDpi = dpi;
    SetWindowPos(FHandle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    for (auto& [peer, bounds] : controls) {
        peer->SetBounds(bounds);
        peer->FontChanged();
    }
    RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

std::unique_ptr<TFormPeer> CreateFormPeer(TForm& form)
{
    return std::make_unique<Win32Form>(form);
}
