/*
 * Adapts shell-style arguments to a single backend call.
 */
#include "ShellApi.h"

#include "backend/Peers.h"

std::intptr_t ShellApi::ShellExecuteA(const void*, const char* operation, const char* file, const char*, const char*,
                                      int showCommand)
{
    // Checked first, so a null file never reaches ShellOpen from here.
    if (!file)
        return shellFileNotFound;
    return ShellOpen(operation ? operation : "open", file, showCommand);
}
