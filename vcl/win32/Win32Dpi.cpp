// Logical and device pixels (see Win32Dpi.h).
#include "Win32Dpi.h"

namespace {

// Functions of newer systems, found at run time so that the program still starts on Windows 7.
template <class Function>
Function User32Function(const char* name)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // The step through void* keeps compilers from warning about a cast between unrelated function
    // types.
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

UINT ScreenDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : LogicalDpi;
}

} // namespace

UINT WindowDpi(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Looked up on the first call only; a null result is kept as well.
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    // 0 covers a missing function, a null window and a handle the system rejects; each falls back
    // to SystemDpi.
    const UINT dpi = getDpiForWindow && window ? getDpiForWindow(window) : 0;
    return dpi ? dpi : SystemDpi();
}

UINT SystemDpi()
{
    using GetDpiForSystemFunction = UINT(WINAPI*)();
    static const auto getDpiForSystem = User32Function<GetDpiForSystemFunction>("GetDpiForSystem");
    const UINT dpi = getDpiForSystem ? getDpiForSystem() : 0;
    return dpi ? dpi : ScreenDpi();
}

int ToDevice(int logical, UINT dpi)
{
    // MulDiv rounds to nearest with a 64-bit product: at 144 dpi 5 gives 7.5, so 8, and ToLogical
    // turns 8 (5.33) back into 5.
    return MulDiv(logical, static_cast<int>(dpi), LogicalDpi);
}

int ToLogical(int device, UINT dpi)
{
    return MulDiv(device, LogicalDpi, static_cast<int>(dpi));
}

int ToLogicalCeil(int device, UINT dpi)
{
    const long long scaled = static_cast<long long>(device) * LogicalDpi;
    // At 144 dpi 8 device pixels make 768 / 144 = 5.33: (768 + 143) / 144 gives 6, where ToLogical
    // gives 5. The dpi must not be 0.
    return static_cast<int>((scaled + dpi - 1) / dpi);
}

RECT ToDevice(const TRect& r, UINT dpi)
{
    // Widths may differ by a pixel: at 144 dpi 0..5 and 5..10 become 0..8 and 8..15.
    return {ToDevice(r.Left, dpi), ToDevice(r.Top, dpi), ToDevice(r.Right, dpi), ToDevice(r.Bottom, dpi)};
}

TRect ToLogical(const RECT& r, UINT dpi)
{
    return {ToLogical(r.left, dpi), ToLogical(r.top, dpi), ToLogical(r.right, dpi), ToLogical(r.bottom, dpi)};
}

void AdjustWindowRectForDpi(RECT& rect, HWND window, UINT dpi)
{
    using AdjustFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = User32Function<AdjustFunction>("AdjustWindowRectExForDpi");
    // The styles are read from the window, so new ones must be set before this call.
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}
