#pragma once
// Windows' own DLLs, from Windows' own folder only. The program needs nothing installed, so it
// is run from wherever it was saved (a Downloads folder, say); a DLL loaded by bare name would be
// looked for in that folder first, and whoever can put a file beside the program would run code
// inside it. So every DLL the backend loads at run time goes through LoadSystemLibrary, and the
// process's own search is restricted before anything else runs (Win32SystemLibrary.cpp).
#include <windows.h>

// The system DLL of that name ("oleacc.dll") from the system folder, or null.
HMODULE LoadSystemLibrary(const wchar_t* name);

// A function of a loaded module, or null (a null module gives null).
template <class Function>
void FindFunction(HMODULE module, const char* name, Function& function)
{
    function = module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}
