// The application's peer: the hidden owner window and the message loop.
#include "Win32Forms.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

const wchar_t* const ApplicationClass = L"CalbirexApplication";

class Win32Application;
Win32Application* theApplication = nullptr;

// The hidden owner window's messages: activation of the program, and the taskbar
// button's Close and Restore.
LRESULT CALLBACK OwnerWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    Guard(Application, [&] {
        if (!Application)
            return;
        switch (message) {
        case WM_ACTIVATEAPP:
            Application->ActiveChanged(wParam != 0);
            break;
        case WM_CLOSE:
            // Closing the taskbar button closes the main window, which ends the program.
            if (TForm* main = Application->MainForm()) {
                main->Close();
                handled = true;
            }
            break;
        case WM_ACTIVATE:
            // The taskbar button activates the program: the main window takes the activation.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
                TForm* main = Application->MainForm();
                if (auto* form = dynamic_cast<Win32Form*>(Win32Window::Of(main)); form && main->Visible()) {
                    form->Activate();
                    handled = true;
                }
            }
            break;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_RESTORE) {
                DefWindowProcW(handle, message, wParam, lParam);
                ShowPendingMainWindow();
                handled = true;
            }
            break;
        default:
            break;
        }
    });
    return handled ? 0 : DefWindowProcW(handle, message, wParam, lParam);
}

class Win32Application : public TApplicationPeer {
public:
    Win32Application()
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = OwnerWindowProc;
        windowClass.hInstance = Instance();
        windowClass.hIcon = LoadIconW(Instance(), L"MAINICON");
        windowClass.lpszClassName = ApplicationClass;
        RegisterClassExW(&windowClass);
        // No size, at the centre of the screen: it is there only for the taskbar.
        FWindow = CreateWindowExW(0, ApplicationClass, L"",
                                  WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                  GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                                  nullptr, nullptr, Instance(), nullptr);
        if (!FWindow) {
            // No window station to draw on (Wine without an X display, say): one clear line.
            wchar_t path[MAX_PATH] = L"";
            GetModuleFileNameW(nullptr, path, MAX_PATH);
            const wchar_t* name = wcsrchr(path, L'\\') ? wcsrchr(path, L'\\') + 1 : path;
            std::fprintf(stderr, "%s: cannot create windows: no display to show them on\n",
                         Narrow(name).c_str());
            std::exit(1);
        }
        theApplication = this;
    }

    ~Win32Application() override
    {
        if (theApplication == this)
            theApplication = nullptr;
        DestroyWindow(FWindow);
    }

    HWND Window() const { return FWindow; }

    void Initialize() override
    {
        // The icon of the taskbar button and of Alt+Tab.
        if (const HICON icon = LoadIconW(Instance(), L"MAINICON")) {
            SendMessageW(FWindow, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            SendMessageW(FWindow, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
    }

    void SetTitle(const String& title) override { SetWindowTextW(FWindow, Widen(title).c_str()); }

    void Run() override
    {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (Preprocess(msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    void Terminate() override { PostQuitMessage(0); }

private:
    // Tab and Shift+Tab walk the tab stops of the form they are typed in.
    static bool Preprocess(const MSG& msg)
    {
        if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB || GetKeyState(VK_CONTROL) < 0
            || GetKeyState(VK_MENU) < 0)
            return false;
        Win32Window* window = Win32Window::FromHandle(msg.hwnd);
        Win32Form* form = window ? window->Form() : nullptr;
        if (!form)
            return false;
        Guard(form->Control(), [&] { form->TabFrom(msg.hwnd, GetKeyState(VK_SHIFT) >= 0); });
        return true;
    }

    HWND FWindow = nullptr;
};

} // namespace

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

HWND OwnerWindow()
{
    return theApplication ? theApplication->Window() : nullptr;
}

std::optional<TRect> ScreenRect(bool wholeDesktop)
{
    // In 96-dpi pixels, as the forms are placed.
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (wholeDesktop) {
        r.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        r.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        r.right = r.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        r.bottom = r.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    }
    return ToLogical(r, SystemDpi());
}

std::unique_ptr<TApplicationPeer> CreateApplicationPeer(TApplication&, int&, char**)
{
    return std::make_unique<Win32Application>();
}
