// The open request: the shell's own. SHELL32 is loaded when a link is first opened, not at
// start: the start needs nothing of it, and loading it brings more libraries with it (under
// Wine, SHLWAPI and SHCORE too).
#include "Win32SystemLibrary.h"
#include "Win32Text.h"

#include <shellapi.h>  // SE_ERR_DLLNOTFOUND

std::intptr_t ShellOpen(const String& operation, const String& file, int showCommand)
{
    using ShellExecuteWFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    static const auto shellExecute = [] {
        ShellExecuteWFunction function;
        FindFunction(LoadSystemLibrary(L"shell32.dll"), "ShellExecuteW", function);
        return function;
    }();
    if (!shellExecute)
        return SE_ERR_DLLNOTFOUND;
    return reinterpret_cast<std::intptr_t>(
        shellExecute(nullptr, Widen(operation).c_str(), Widen(file).c_str(), nullptr, nullptr, showCommand));
}
