// Carries the program's Windows resources (icon, version record) until the program itself
// builds for Windows, so that they are checked from the first Windows build on.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return 0;
}
