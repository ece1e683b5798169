// Where a control is on the screen, as a screen reader finds it through MSAA (oleacc) from another
// process: the end-to-end suite (tests/windows/wine_desktop.py) asks, and clicks there.
// Reads requests on stdin, one a line, fields separated by tabs, and answers each with one line:
//   locate <window title> <accessible name>
//     For the visible top-level window of that title, reads the MSAA object of each child window's
//     client area; answers "x y width height process" (screen pixels from accLocation, and the
//     window's process id) of the first one with that name, or "none" when there is no such window
//     or control.
//   exit <process id> <milliseconds>
//     Waits that long at most for the end of a process a "locate" found; answers its exit code as
//     Windows has it, "running", or "unknown" (no process of that id was found).
// Ends at the end of its input.
// Usage: msaa_locate
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// {618736E0-3C3D-11CF-810C-00AA00389B71}: MinGW's import library's IID_IAccessible gives
// E_NOINTERFACE under Wine, so it is written here.
constexpr GUID AccessibleInterface = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

struct TitleSearch {
    std::wstring Title;
    HWND Found = nullptr;
};

BOOL CALLBACK FindTitled(HWND window, LPARAM search)
{
    auto* s = reinterpret_cast<TitleSearch*>(search);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && s->Title == title) {
        s->Found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK AddChild(HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// The screen rectangle of the window's client-area object when its MSAA name is `name`.
bool Locate(HWND window, const std::wstring& name, RECT& where)
{
    IAccessible* acc = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, AccessibleInterface, reinterpret_cast<void**>(&acc))) || !acc)
        return false;
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    bool named = false;
    if (SUCCEEDED(acc->get_accName(self, &text)) && text)
        named = name == std::wstring(text, SysStringLen(text));
    SysFreeString(text);
    LONG x = 0, y = 0, w = 0, h = 0;
    const bool placed = named && SUCCEEDED(acc->accLocation(&x, &y, &w, &h, self)) && w > 0 && h > 0;
    acc->Release();
    if (placed)
        where = {x, y, x + w, y + h};
    return placed;
}

// The processes "locate" found, opened then: their exit codes stay readable after they end.
std::map<DWORD, HANDLE> processes;

std::string LocateAnswer(const std::wstring& title, const std::wstring& name)
{
    TitleSearch search{title};
    EnumWindows(FindTitled, reinterpret_cast<LPARAM>(&search));
    if (!search.Found)
        return "none";
    DWORD process = 0;
    GetWindowThreadProcessId(search.Found, &process);
    if (!processes.count(process))
        if (HANDLE handle = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process))
            processes[process] = handle;
    std::vector<HWND> children;
    EnumChildWindows(search.Found, AddChild, reinterpret_cast<LPARAM>(&children));
    RECT where{};
    for (HWND child : children)
        if (IsWindowVisible(child) && Locate(child, name, where))
            return std::to_string(where.left) + " " + std::to_string(where.top) + " " +
                   std::to_string(where.right - where.left) + " " + std::to_string(where.bottom - where.top) + " " +
                   std::to_string(process);
    return "none";
}

std::string ExitAnswer(DWORD process, DWORD ms)
{
    const auto found = processes.find(process);
    if (found == processes.end())
        return "unknown";
    if (WaitForSingleObject(found->second, ms) != WAIT_OBJECT_0)
        return "running";
    DWORD code = 0;
    GetExitCodeProcess(found->second, &code);
    CloseHandle(found->second);
    processes.erase(found);
    return std::to_string(code);
}

// The request's fields, separated by tabs.
std::vector<std::string> Fields(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

std::string Answer(const std::vector<std::string>& request)
{
    if (request.size() == 3 && request[0] == "locate")
        return LocateAnswer(Wide(request[1]), Wide(request[2]));
    if (request.size() == 3 && request[0] == "exit")
        return ExitAnswer(static_cast<DWORD>(std::stoul(request[1])), static_cast<DWORD>(std::stoul(request[2])));
    return "unknown request";
}

} // namespace

int main()
{
    CoInitialize(nullptr);
    char line[1024];
    while (std::fgets(line, sizeof line, stdin)) {
        std::printf("%s\n", Answer(Fields(line)).c_str());
        std::fflush(stdout);
    }
    // Ends at once: COM's threads, torn down one by one, can crash the 32-bit loader under
    // qemu-user (see ClientProcess.h).
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}
