// The fair floor of the Windows start-up benchmark (bench/startup/windows.py): a plain Win32
// program, written straight against the API with no class library, that starts the way
// calbirex.exe does and puts the same windows on screen in the same order:
//   1. the hidden owner window "Calbirex" (the taskbar button), with no size;
//   2. the main window "Trova Numeri Primi" built hidden with its five controls: client 314 x 114,
//      dialog frame, owned by the owner window;
//   3. the borderless always-on-top splash, 223 x 233, shown and painted at once: its picture is
//      the program's own JPEG, decoded with libjpeg at that first paint (float IDCT, 24-bit rows,
//      as the program decodes it) and stretched to the picture area;
//   4. the owner window shown (no size), then the main window shown and painted, the field
//      focused with its text selected;
//   5. 500 ms later the splash is destroyed.
// Started with the argument "framed-splash", the splash is one the window manager frames, as the
// program's is: under Wine a popup with neither caption nor system menu is an override-redirect
// X window, which the window manager neither frames nor keeps in its always-on-top band (no
// _NET_WM_STATE_ABOVE); with the system menu style it is framed and kept there, and, like the
// program's, it takes no activation when the window manager offers it the focus.
// The same resources as the program (icon, pictures, manifest). Built by every Windows build
// with the program's toolchain and flags. Marks its steps like the program when built with
// -DCALBIREX_STARTUP_MARKS=ON (bench/startup/timeline.py).
#include <windows.h>

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdint>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "Win32StartupMarks.h"

namespace {

constexpr int MainWidth = 314, MainHeight = 114;
constexpr int SplashWidth = 223, SplashHeight = 233;
constexpr UINT_PTR SplashTimer = 1;
const wchar_t* const OwnerClass = L"SameStartOwner";
const wchar_t* const FormClass = L"SameStartForm";
const wchar_t* const PanelClass = L"SameStartPanel";
const wchar_t* const HelpClass = L"SameStartHelp";
const wchar_t* const EseguiCaption = L"Esegui";

HFONT boldFont, regularFont, splashFont;
HWND splash, edit;

// ---- pictures ----------------------------------------------------------------------

// A picture as a bottom-up 24-bit DIB.
struct Picture {
    int Width = 0, Height = 0;
    std::vector<unsigned char> Bits;
    BITMAPINFOHEADER Header() const
    {
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = Width;
        h.biHeight = Height;
        h.biPlanes = 1;
        h.biBitCount = 24;
        h.biCompression = BI_RGB;
        return h;
    }
};

Picture splashPicture;

struct JpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

void JpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->Jump, 1);
}

// The splash picture, decoded at full size into 24-bit rows.
bool DecodeSplash()
{
    const HRSRC found = FindResourceW(nullptr, L"SPLASH", MAKEINTRESOURCEW(10));  // RT_RCDATA
    const HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const auto* data = loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
    if (!data)
        return false;
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JpegFailed;
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, SizeofResource(nullptr, found));
    jpeg_read_header(&info, TRUE);
    info.dct_method = JDCT_FLOAT;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    Picture picture;
    picture.Width = static_cast<int>(info.output_width);
    picture.Height = static_cast<int>(info.output_height);
    const std::size_t stride = (static_cast<std::size_t>(picture.Width) * 3 + 3) & ~std::size_t(3);
    picture.Bits.resize(stride * static_cast<std::size_t>(picture.Height));
    while (info.output_scanline < info.output_height) {
        // Bottom-up, blue, green, red.
        unsigned char* row = picture.Bits.data() + stride * (info.output_height - 1 - info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
        for (int x = 0; x < picture.Width; ++x)
            std::swap(row[3 * x], row[3 * x + 2]);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    splashPicture = std::move(picture);
    return true;
}

// A 16 x 16 glyph, the first image of a strip: its colours, and a mask that is white where
// the strip's bottom-left colour makes it transparent.
struct Glyph {
    std::vector<std::uint32_t> Colours, Mask;
};

Glyph LoadGlyph(const wchar_t* name)
{
    Glyph glyph;
    const HRSRC found = FindResourceW(nullptr, name, MAKEINTRESOURCEW(2));  // RT_BITMAP
    const HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const auto* header = loaded ? static_cast<const BITMAPINFOHEADER*>(LockResource(loaded)) : nullptr;
    if (!header || header->biBitCount != 4 || header->biHeight < 16)
        return glyph;
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
    const BYTE* bits = reinterpret_cast<const BYTE*>(table + (header->biClrUsed ? header->biClrUsed : 16));
    const int stride = ((header->biWidth * 4 + 31) / 32) * 4;
    const auto pixel = [&](int x, int y) {  // y from the top
        const BYTE b = bits[(header->biHeight - 1 - y) * stride + x / 2];
        const RGBQUAD& c = table[x % 2 ? b & 0xF : b >> 4];
        return std::uint32_t(c.rgbRed) << 16 | std::uint32_t(c.rgbGreen) << 8 | c.rgbBlue;
    };
    const std::uint32_t transparent = pixel(0, 15);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t c = pixel(x, y);
            glyph.Mask.push_back(c == transparent ? 0xFFFFFFu : 0u);
            glyph.Colours.push_back(c == transparent ? 0u : c);
        }
    return glyph;
}

Glyph eseguiGlyph, helpGlyph;

void DrawGlyph(HDC dc, int x, int y, const Glyph& glyph)
{
    if (glyph.Mask.empty())
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, x, y, 16, 16, 0, 0, 16, 16, glyph.Mask.data(), &info, DIB_RGB_COLORS, SRCAND);
    StretchDIBits(dc, x, y, 16, 16, 0, 0, 16, 16, glyph.Colours.data(), &info, DIB_RGB_COLORS, SRCPAINT);
}

// ---- painting ----------------------------------------------------------------------

void Fill(HDC dc, int left, int top, int width, int height, COLORREF colour)
{
    SetBkColor(dc, colour);
    const RECT r{left, top, left + width, top + height};
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// A bevel of the given width: light on the top and left, dark on the bottom and right (or the
// other way round when lowered).
void Bevel(HDC dc, RECT r, int width, bool raised)
{
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    for (int i = 0; i < width; ++i) {
        const int w = r.right - r.left, h = r.bottom - r.top;
        Fill(dc, r.left, r.top, w, 1, raised ? light : dark);
        Fill(dc, r.left, r.top, 1, h, raised ? light : dark);
        Fill(dc, r.left, r.bottom - 1, w, 1, raised ? dark : light);
        Fill(dc, r.right - 1, r.top, 1, h, raised ? dark : light);
        InflateRect(&r, -1, -1);
    }
}

void PaintSplash(HWND window)
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    // The panel: raised edge, a band of 3 pixels, lowered edge; inside, the picture over the
    // address, yellow on black.
    RECT r{0, 0, SplashWidth, SplashHeight};
    Bevel(dc, r, 1, true);
    InflateRect(&r, -1, -1);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    Fill(dc, r.left, r.top, r.right - r.left, 3, face);
    Fill(dc, r.left, r.bottom - 3, r.right - r.left, 3, face);
    Fill(dc, r.left, r.top, 3, r.bottom - r.top, face);
    Fill(dc, r.right - 3, r.top, 3, r.bottom - r.top, face);
    InflateRect(&r, -3, -3);
    Bevel(dc, r, 1, false);
    InflateRect(&r, -1, -1);
    const int width = r.right - r.left, pictureHeight = r.bottom - r.top - 24;
    if (splashPicture.Bits.empty())
        DecodeSplash();  // once, at the first paint
    if (!splashPicture.Bits.empty()) {
        const BITMAPINFOHEADER header = splashPicture.Header();
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, r.left, r.top, width, pictureHeight, 0, 0, splashPicture.Width, splashPicture.Height,
                      splashPicture.Bits.data(), reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS,
                      SRCCOPY);
    }
    RECT line{r.left, r.bottom - 24, r.right, r.bottom};
    Fill(dc, line.left, line.top, width, 24, RGB(0, 0, 0));
    const HGDIOBJ old = SelectObject(dc, splashFont);
    SetTextColor(dc, RGB(255, 255, 0));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, CALBIREX_AUTHOR_EMAIL, -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(window, &ps);
}

// The result panel: white, raised outer and lowered inner bevels of 2 pixels, no caption yet.
void DrawPanel(HDC dc, RECT r)
{
    Bevel(dc, r, 2, true);
    InflateRect(&r, -2, -2);
    Bevel(dc, r, 2, false);
    InflateRect(&r, -2, -2);
    Fill(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, GetSysColor(COLOR_BTNHIGHLIGHT));
}

// The help button: raised, with its glyph centred.
void DrawHelp(HDC dc, RECT r)
{
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    DrawGlyph(dc, (r.right - 16) / 2, (r.bottom - 16) / 2, helpGlyph);
}

// "Esegui": a push button with its glyph left of the caption, both centred, 4 pixels apart.
void DrawEsegui(const DRAWITEMSTRUCT& item)
{
    const HDC dc = item.hDC;
    RECT r = item.rcItem;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (item.itemState & ODS_FOCUS) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -1, -1);
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (item.itemState & ODS_SELECTED ? DFCS_PUSHED : 0));
    const HGDIOBJ old = SelectObject(dc, boldFont);
    SIZE text{};
    GetTextExtentPoint32W(dc, EseguiCaption, 6, &text);
    const int left = r.left + (r.right - r.left - (16 + 4 + text.cx)) / 2;
    DrawGlyph(dc, left, r.top + (r.bottom - r.top - 16) / 2, eseguiGlyph);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    TextOutW(dc, left + 20, r.top + (r.bottom - r.top - text.cy) / 2, EseguiCaption, 6);
    SelectObject(dc, old);
}

// ---- windows -----------------------------------------------------------------------

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        if (window == splash) {
            PaintSplash(window);
            return 0;
        }
        break;
    case WM_ACTIVATE:
        if (window != splash && LOWORD(wParam) != WA_INACTIVE && edit) {
            SetFocus(edit);
            return 0;
        }
        break;
    case WM_DRAWITEM:
        DrawEsegui(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_TIMER:
        if (wParam == SplashTimer) {
            KillTimer(window, SplashTimer);
            splash = nullptr;
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_CLOSE:
        if (window != splash) {
            PostQuitMessage(0);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A child window of ours that Draw paints whole, given its client rectangle.
template <void (*Draw)(HDC, RECT)>
LRESULT CALLBACK PaintedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    Draw(dc, r);
    EndPaint(window, &ps);
    return 0;
}

void Register(const wchar_t* name, WNDPROC procedure, HICON icon)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

HFONT Font(int height, bool bold)
{
    return CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       L"MS Sans Serif");
}

HWND Child(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int left, int top, int width,
           int height, HWND parent, HFONT font)
{
    const HWND child = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, left, top, width,
                                       height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (font)
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

// A top-level window of the given client size, centred on the screen, owned by owner.
HWND TopLevel(const wchar_t* title, DWORD style, DWORD exStyle, int width, int height, HWND owner)
{
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    return CreateWindowExW(exStyle, FormClass, title, style, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                           (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, owner, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int)
{
    const bool framedSplash = std::strstr(arguments, "framed-splash") != nullptr;
    StartupMark("program entered");
    // 1. The owner window: the taskbar button, with the program's icon, no size.
    Register(OwnerClass, OwnerProc, LoadIconW(instance, L"MAINICON"));
    Register(FormClass, FormProc, nullptr);
    Register(PanelClass, PaintedProc<DrawPanel>, nullptr);
    Register(HelpClass, PaintedProc<DrawHelp>, nullptr);
    const HWND owner = CreateWindowExW(0, OwnerClass, L"Calbirex",
                                       WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                       GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                                       nullptr, nullptr, instance, nullptr);
    if (!owner)
        return 1;
    StartupMark("owner window created");

    // 2. The main window, hidden, with its controls.
    boldFont = Font(-11, true);
    regularFont = Font(-11, false);
    splashFont = Font(-19, false);
    eseguiGlyph = LoadGlyph(L"ESEGUI");
    helpGlyph = LoadGlyph(L"HELP");
    const HWND main = TopLevel(L"Trova Numeri Primi", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                               WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE, MainWidth, MainHeight, owner);
    if (!main)
        return 1;
    const HMENU menu = GetSystemMenu(main, FALSE);
    for (const UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
        DeleteMenu(menu, command, MF_BYCOMMAND);
    Child(L"STATIC", L"Esegue la ricerca dei numeri primi da 1 a 2.000.000.000 ", SS_LEFTNOWORDWRAP | SS_NOPREFIX,
          0, 8, 8, 265, 13, main, regularFont);
    Child(HelpClass, L"", 0, 0, 280, 32, 23, 73, main, nullptr);
    Child(L"BUTTON", EseguiCaption, BS_OWNERDRAW, 0, 24, 34, 107, 30, main, boldFont);
    Child(PanelClass, L"", 0, 0, 16, 74, 249, 30, main, nullptr);
    edit = Child(L"EDIT", L"1", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 152, 34, 113, 30, main,
                 boldFont);
    SendMessageW(edit, EM_SETSEL, 0, -1);

    // 3. The splash, on top, shown and painted at once.
    splash = TopLevel(L"SplashF", WS_POPUP | WS_CLIPCHILDREN | (framedSplash ? WS_SYSMENU : 0),
                      WS_EX_TOPMOST | (framedSplash ? WS_EX_NOACTIVATE : 0), SplashWidth, SplashHeight, owner);
    if (!splash)
        return 1;
    StartupMark("windows built");
    ShowWindow(splash, SW_SHOWNOACTIVATE);
    StartupMark("window shown");
    UpdateWindow(splash);
    // Painted is not yet on screen: Wine hands a window's pixels to the X server when the
    // thread finds its queue empty. The splash must be seen before the main window is shown,
    // so the queue is looked at once, as the program's paint at once does.
    MSG message;
    PeekMessageW(&message, splash, WM_PAINT, WM_PAINT, PM_REMOVE);
    StartupMark("window painted at once");
    SetTimer(splash, SplashTimer, 500, nullptr);

    // 4. The taskbar button, then the main window under the splash.
    ShowWindow(owner, SW_SHOWNOACTIVATE);
    ShowWindow(main, SW_SHOW);
    StartupMark("main window shown");
    UpdateWindow(main);  // the window and its controls
    StartupMark("main window painted");

    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
