// The open request: the shell's own.
#include "Win32Peer.h"

#include <shellapi.h>

std::intptr_t ShellOpen(const String& operation, const String& file, int showCommand)
{
    return reinterpret_cast<std::intptr_t>(
        ShellExecuteW(nullptr, Widen(operation).c_str(), Widen(file).c_str(), nullptr, nullptr, showCommand));
}
