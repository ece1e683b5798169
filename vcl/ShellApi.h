#pragma once
// The desktop's open request, under the name and arguments the Windows shell gives it. Its names
// are the layer's own (ShellApi::), so that a file may include <windows.h> beside it.

#include <cstdint>

namespace ShellApi {

// The show command asking for a maximised window (the value of the shell's SW_SHOWMAXIMIZED).
constexpr int ShowMaximized = 3;

// Hands file (a URL such as a mailto: link) to the program the desktop registers for it,
// through the backend (ShellOpen in backend/Peers.h). The class library has no window
// handles to give, so owner is null; parameters and directory are not used. A null
// operation is "open". Returns a value above 32 on success.
std::intptr_t ShellExecuteA(const void* owner, const char* operation, const char* file, const char* parameters,
                            const char* directory, int showCommand);

} // namespace ShellApi
