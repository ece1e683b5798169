#pragma once
// The desktop's open request.

#ifdef _WIN32
// Windows: the shell's own ShellExecuteA.
#include <windows.h>
#include <shellapi.h>
#else
// Elsewhere the backend provides it.

using HWND = void*;
using HINSTANCE = long;

constexpr int SW_SHOWMAXIMIZED = 3;

// Hands file (a URL such as a mailto: link) to the program the desktop registers for it.
// Only the verb "open" is known. Never runs a shell: the URL goes to the desktop's
// opener as it is, percent-encoded where needed. Returns a value above 32 on success.
// The show command is a wish the desktop may ignore.
HINSTANCE ShellExecuteA(HWND owner, const char* operation, const char* file, const char* parameters,
                        const char* directory, int showCommand);
#endif
