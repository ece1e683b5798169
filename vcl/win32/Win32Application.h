#pragma once
// What the application's peer (Win32Application.cpp) gives the rest of the backend: the
// program's module, its hidden owner window and the main window's first show.

#include "../backend/Peers.h"

#include <windows.h>

// The program's module, which holds its resources.
HINSTANCE Instance();

// The application's hidden owner window: captioned with the title, it owns every form and
// gives the program its one taskbar button. Null while there is no application peer.
HWND OwnerWindow();

// How to show the main window now: the first time, the show command the program was
// started with (maximised; minimised minimises the whole program and returns 0: the window
// stays hidden until the user restores the program, and the application then shows it with
// window.Show(true)); SW_SHOW afterwards.
int MainWindowShowCommand(TFormPeer& window);
// The window is going: a restore of the program no longer shows it.
void ForgetMainWindow(const TFormPeer& window);
