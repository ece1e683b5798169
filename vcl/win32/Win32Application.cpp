// The application's peer: the hidden owner window, the message loop, calls posted for
// later and the show command the program was started with.
#include "Win32Application.h"
#include "Win32Dpi.h"
#include "Win32StartupMarks.h"
#include "Win32Text.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>

namespace {

const wchar_t* const ApplicationClass = L"VclApplication";

// Posted to the owner window with a std::function<void()>* to run (Post).
constexpr UINT WM_POSTED_CALL = WM_APP + 1;

class Win32Application;
Win32Application* theApplication = nullptr;

LRESULT CALLBACK OwnerWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

class Win32Application : public TApplicationPeer {
public:
    explicit Win32Application(TApplicationEvents& events) : FEvents(events)
    {
        StartupMark("program entered");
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
            const String line = Narrow(name) + ": cannot create windows: no display to show them on\n";
            std::fputs(line.c_str(), stderr);
            std::exit(1);
        }
        StartupMark("owner window created");
        // From here on the owner window's messages are reported.
        theApplication = this;
    }

    ~Win32Application() override
    {
        if (theApplication == this)
            theApplication = nullptr;
        // Calls still waiting are dropped.
        MSG msg;
        while (PeekMessageW(&msg, FWindow, WM_POSTED_CALL, WM_POSTED_CALL, PM_REMOVE))
            delete reinterpret_cast<std::function<void()>*>(msg.lParam);
        DestroyWindow(FWindow);
    }

    HWND Window() const { return FWindow; }
    TApplicationEvents& Events() const { return FEvents; }

    void Initialize() override {}

    void SetTitle(const String& title) override { SetWindowTextW(FWindow, Widen(title).c_str()); }

    // The icon of the taskbar button and of Alt+Tab is the owner window's class icon from the
    // start: the system takes it from there, so it is not given to the windows a second time.
    void ShowIcon() override {}

    void Run() override
    {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    void Terminate() override { PostQuitMessage(0); }

    void Post(std::function<void()> call) override
    {
        auto* posted = new std::function<void()>(std::move(call));
        if (!PostMessageW(FWindow, WM_POSTED_CALL, 0, reinterpret_cast<LPARAM>(posted)))
            delete posted;
    }

    int MainWindowShowCommand(TFormPeer& window)
    {
        if (FMainShown) {
            FPendingMain = nullptr;
            return SW_SHOW;
        }
        FMainShown = true;
        // The hidden owner window carries the taskbar button: it is shown, with no size.
        ShowWindow(FWindow, SW_SHOWNOACTIVATE);
        // The show command the program was started with counts for the main window:
        // maximised shows it maximised, minimised minimises the whole program instead
        // (SW_SHOWMINNOACTIVE from a shortcut, SW_SHOWMINIMIZED from "start /min").
        STARTUPINFOW start{};
        start.cb = sizeof start;
        GetStartupInfoW(&start);
        const int command = (start.dwFlags & STARTF_USESHOWWINDOW) ? start.wShowWindow : SW_SHOWNORMAL;
        if (command == SW_SHOWMINNOACTIVE || command == SW_SHOWMINIMIZED || command == SW_MINIMIZE) {
            FPendingMain = &window;
            ShowWindow(FWindow, SW_SHOWMINNOACTIVE);
            return 0;
        }
        return command == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOW;
    }

    void ForgetMainWindow(const TFormPeer& window)
    {
        if (FPendingMain == &window)
            FPendingMain = nullptr;
    }

    // The user restored the program: the main window a minimised start kept hidden is shown.
    void ShowPendingMainWindow()
    {
        if (FPendingMain)
            FPendingMain->Show(true);
    }

private:
    TApplicationEvents& FEvents;
    HWND FWindow = nullptr;
    bool FMainShown = false;            // the main window's first show is over
    TFormPeer* FPendingMain = nullptr;  // the main window, kept hidden by a minimised start
};

// The hidden owner window's messages: calls posted for later, activation of the program,
// and the taskbar button's Close and Restore. The front guards its own events; nothing
// leaves this procedure.
LRESULT CALLBACK OwnerWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_POSTED_CALL) {
        const std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
        (*call)();
        return 0;
    }
    bool handled = false;
    if (theApplication) {
        switch (message) {
        case WM_ACTIVATEAPP:
            theApplication->Events().ActiveChanged(wParam != 0);
            break;
        case WM_CLOSE:
            // Closing the taskbar button: the front closes the main window, which ends the program.
            handled = theApplication->Events().CloseRequested();
            break;
        case WM_ACTIVATE:
            // The taskbar button activates the program: the front hands the activation on.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
                handled = theApplication->Events().ActivateRequested();
            break;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_RESTORE) {
                DefWindowProcW(handle, message, wParam, lParam);
                theApplication->ShowPendingMainWindow();
                handled = true;
            }
            break;
        default:
            break;
        }
    }
    return handled ? 0 : DefWindowProcW(handle, message, wParam, lParam);
}

} // namespace

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

HWND OwnerWindow()
{
    return theApplication ? theApplication->Window() : nullptr;
}

int MainWindowShowCommand(TFormPeer& window)
{
    return theApplication ? theApplication->MainWindowShowCommand(window) : SW_SHOW;
}

void ForgetMainWindow(const TFormPeer& window)
{
    if (theApplication)
        theApplication->ForgetMainWindow(window);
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

std::unique_ptr<TApplicationPeer> CreateApplicationPeer(TApplicationEvents& events, const std::vector<String>&)
{
    return std::make_unique<Win32Application>(events);
}
