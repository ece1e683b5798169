// Where a control is on the screen, as a screen reader finds it through MSAA (oleacc) from another
// process: the end-to-end suite (tests/windows/wine_desktop.py) asks, and clicks there.
// Reads requests on stdin, one a line: "<window title>\t<accessible name>". For the visible top-level
// window of that title, it reads the MSAA object of each child window's client area and answers
// with one line: "x y width height" (screen pixels, accLocation) of the first one with that
// name, or "none" when there is no such window or control. Ends at the end of its input.
// Usage: msaa_locate
#include "MsaaObject.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace msaa;

namespace {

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
    IAccessible* acc = ObjectOf(window);
    if (!acc)
        return false;
    const VARIANT self = Self();
    BSTR text = nullptr;
    const bool named = SUCCEEDED(acc->get_accName(self, &text)) && name == Take(text);
    LONG x = 0, y = 0, w = 0, h = 0;
    const bool placed = named && SUCCEEDED(acc->accLocation(&x, &y, &w, &h, self)) && w > 0 && h > 0;
    acc->Release();
    if (placed)
        where = {x, y, x + w, y + h};
    return placed;
}

std::string Answer(const std::wstring& title, const std::wstring& name)
{
    TitleSearch search{title};
    EnumWindows(FindTitled, reinterpret_cast<LPARAM>(&search));
    if (!search.Found)
        return "none";
    std::vector<HWND> children;
    EnumChildWindows(search.Found, AddChild, reinterpret_cast<LPARAM>(&children));
    RECT where{};
    for (HWND child : children)
        if (IsWindowVisible(child) && Locate(child, name, where))
            return std::to_string(where.left) + " " + std::to_string(where.top) + " " +
                   std::to_string(where.right - where.left) + " " + std::to_string(where.bottom - where.top);
    return "none";
}

} // namespace

int main()
{
    CoInitialize(nullptr);
    char line[1024];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string request(line);
        while (!request.empty() && (request.back() == '\n' || request.back() == '\r'))
            request.pop_back();
        const std::size_t tab = request.find('\t');
        const std::string answer = tab == std::string::npos
                                       ? "none"
                                       : Answer(Wide(request.substr(0, tab)), Wide(request.substr(tab + 1)));
        std::printf("%s\n", answer.c_str());
        std::fflush(stdout);
    }
    // Ends at once: COM's threads, torn down one by one, can crash the 32-bit loader under
    // qemu-user (see ClientProcess.h).
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}
