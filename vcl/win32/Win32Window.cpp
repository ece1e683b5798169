// The window behind every peer: creation, subclassing, the one window procedure,
// focus bookkeeping and the messages a parent passes on to its children.
#include "Win32Window.h"
#include "Win32Application.h"
#include "Win32Cursor.h"
#include "Win32FormHost.h"
#include "Win32Graphics.h"

#include <stdexcept>

// Create tells our own classes from the system's by comparing these pointers, not the text, so
// callers must pass these very constants. An equal string at another address would count as a
// system class and reach WM_NCCREATE without a peer.
const wchar_t* const FormClass = L"VclForm";
const wchar_t* const ControlClass = L"VclControl";

namespace {

// The key as the front knows it, and the modifiers held with it.
TKey ToKey(WPARAM key, TShiftState& shift)
{
    // GetKeyState is negative while a key is down. It reports the state belonging to the message
    // being handled, not that of the keyboard at this instant.
    shift = (GetKeyState(VK_SHIFT) < 0 ? ssShift : 0) | (GetKeyState(VK_CONTROL) < 0 ? ssCtrl : 0)
        | (GetKeyState(VK_MENU) < 0 ? ssAlt : 0);
    switch (key) {
    case VK_TAB:
        return vkTab;
    case VK_SPACE:
        return vkSpace;
    case VK_ESCAPE:
        return vkEscape;
    case VK_RETURN:
        return vkReturn;
    case VK_LEFT:
        return vkLeft;
    case VK_UP:
        return vkUp;
    case VK_RIGHT:
        return vkRight;
    case VK_DOWN:
        return vkDown;
    default:
        return vkOther;
    }
}

} // namespace

// ---- the window procedure ----------------------------------------------------------

LRESULT CALLBACK WindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_NCCREATE) {
        // Our own classes: the peer comes with CreateWindowEx.
        auto* window = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        window->FHandle = handle;
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    // There is no peer for messages that come before WM_NCCREATE, nor after the destructor has
    // cleared the pointer; these get the default handling.
    Win32Window* window = Win32Window::FromHandle(handle);
    if (!window)
        return DefWindowProcW(handle, message, wParam, lParam);
    return window->HandleMessage(message, wParam, lParam);
}

namespace {

void RegisterClasses()
{
    static const bool registered = [] {
        WNDCLASSEXW form{};
        form.cbSize = sizeof form;
        form.lpfnWndProc = WindowProc;
        form.hInstance = Instance();
        // No class icon: a dialog frame would show it in its caption. The taskbar button and
        // Alt+Tab take the icon of the application's owner window.
        form.hIcon = nullptr;
        form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        form.lpszClassName = FormClass;
        RegisterClassExW(&form);

        WNDCLASSEXW control = form;
        control.style = CS_DBLCLKS;
        control.lpszClassName = ControlClass;
        RegisterClassExW(&control);
        return true;
    }();
    (void)registered;
}

} // namespace

void Win32Window::Create(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent)
{
    RegisterClasses();
    // The front object is still being constructed: no message of the creation may reach it.
    TControlEvents* const events = FEvents;
    FEvents = nullptr;
    const bool ours = className == FormClass || className == ControlClass;
    const HWND handle = CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, parent, nullptr, Instance(),
                                        ours ? this : nullptr);
    if (!handle) {
        FEvents = events;
        throw std::runtime_error("Error creating window");
    }
    if (!ours) {
        FHandle = handle;
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        FSystemProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
    }
    FEvents = events;
}

Win32Window::~Win32Window()
{
    if (!FHandle)
        return;
    // From here on the window's messages reach nobody of ours.
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    // A system control gets its own procedure back before DestroyWindow, so that it can release
    // its own data during the destruction messages.
    if (FSystemProc)
        SetWindowLongPtrW(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FSystemProc));
    DestroyWindow(FHandle);
}

Win32Window* Win32Window::FromHandle(HWND handle)
{
    // WM_COMMAND from a menu carries no window, so null does arrive here.
    if (!handle)
        return nullptr;
    // Only windows of this process carry our pointer.
    DWORD process = 0;
    // If the handle is no window, process stays 0, which matches no running program, and the
    // result is null.
    GetWindowThreadProcessId(handle, &process);
    if (process != GetCurrentProcessId())
        return nullptr;
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

namespace {

// The form a window is in: its root window's, or null (a window of no form of ours). For a
// form's own window its own.
Win32FormHost* FormOf(HWND window)
{
    return dynamic_cast<Win32FormHost*>(Win32Window::FromHandle(GetAncestor(window, GA_ROOT)));
}

// A window inside a form, not the form's own.
bool IsChildOfForm(HWND window)
{
    return GetAncestor(window, GA_ROOT) != window;
}

} // namespace

LRESULT Win32Window::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (FSystemProc)
        return CallWindowProcW(FSystemProc, FHandle, message, wParam, lParam);
    return DefWindowProcW(FHandle, message, wParam, lParam);
}

// False lets the parent's HandleMessage go on to Default; true makes it return the result set
// here.
bool Win32Window::Reflected(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

LRESULT Win32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32Window* child = nullptr;
    switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_COMMAND:
        child = FromHandle(reinterpret_cast<HWND>(lParam));
        break;
    case WM_DRAWITEM:
        child = FromHandle(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem);
        break;
    case WM_SIZE:
        if (FEvents)
            FEvents->Resized();
        break;
    case WM_SETFOCUS:
        if (Win32FormHost* form = FormOf(FHandle); form && IsChildOfForm(FHandle))
            form->Remember(FHandle);
        break;
    case WM_PAINT:
        ApplyFont();
        break;
    case WM_KEYDOWN:
        if (KeyToFront(wParam))
            return 0;
        break;
    case WM_SETCURSOR:
        if (ShowScreenCursor())
            return TRUE;
        break;
    default:
        break;
    }
    if (child && child != this) {
        LRESULT result = 0;
        if (child->Reflected(message, wParam, lParam, result))
            return result;
    }
    return Default(message, wParam, lParam);
}

void Win32Window::ApplyFont()
{
    if (!FSystemProc)
        return;
    const HFONT font = FontOf(FFont, Dpi());
    if (font != FAppliedFont) {
        FAppliedFont = font;
        SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

void Win32Window::PaintByFront()
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(FHandle, &ps);
    if (FEvents)
        PaintWithFront(dc, FFont, Dpi(), *FEvents);
    EndPaint(FHandle, &ps);
}

void Win32Window::Rescaled()
{
    ApplyFont();
    InvalidateRect(FHandle, nullptr, TRUE);
}

bool Win32Window::KeyToFront(WPARAM key)
{
    if (!FEvents)
        return false;
    TShiftState shift = 0;
    const TKey k = ToKey(key, shift);
    return FEvents->KeyPressed(k, shift);
}

UINT Win32Window::Dpi() const
{
    const Win32FormHost* form = FormOf(FHandle);
    return form ? form->FormDpi() : WindowDpi(FHandle);
}

void Win32Window::FocusWindow()
{
    Win32FormHost* form = FormOf(FHandle);
    if (!form)
        return;
    if (IsChildOfForm(FHandle))
        form->Remember(FHandle);
    if (GetActiveWindow() == GetAncestor(FHandle, GA_ROOT))
        ::SetFocus(FHandle);
}

HWND ParentHandle(TControlPeer& parent)
{
    const auto* window = dynamic_cast<const Win32Window*>(&parent);
    return window ? window->Handle() : nullptr;
}
