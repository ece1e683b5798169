// Windows' own DLLs from Windows' own folder (see Win32SystemLibrary.h).
#include "Win32SystemLibrary.h"

#include <string>

namespace {

// Since Windows 8, and on Windows 7 with update KB2533623: the LOAD_LIBRARY_SEARCH_* flags and
// SetDefaultDllDirectories, which KERNEL32 has only there, so they are looked up.
using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

SetDefaultDllDirectoriesFunction SetDefaultDirectories()
{
    SetDefaultDllDirectoriesFunction function;
    FindFunction(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories", function);
    return function;
}

// Before any other code of the program runs (the first priority a program may take, ahead of
// every other static constructor and of main): from here on a DLL loaded by name, and every DLL
// a system DLL loads by name in turn, comes from the system folder; the current folder is never
// searched, nor is it for SearchPath; and a damaged heap ends the process instead of running on.
__attribute__((constructor(101))) void RestrictLibrarySearch()
{
    if (const SetDefaultDllDirectoriesFunction setDefault = SetDefaultDirectories())
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L"");
    SetSearchPathMode(BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE | BASE_SEARCH_PATH_PERMANENT);
    HeapSetInformation(nullptr, HeapEnableTerminationOnCorruption, nullptr, 0);
}

} // namespace

HMODULE LoadSystemLibrary(const wchar_t* name)
{
    static const bool searchFlags = SetDefaultDirectories() != nullptr;
    if (searchFlags)
        return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Without the flags: the full path in the system folder, never the bare name.
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\" + name;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
