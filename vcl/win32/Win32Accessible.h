#pragma once
// What screen readers read through Windows' accessibility interface (MSAA): each window of
// ours answers WM_GETOBJECT with the system's own accessible object for its class, with the
// name, role and value its peer gives (Win32Window::AccessibleFacts) in place of the
// system's guesses.

#include <windows.h>

// The answer to WM_GETOBJECT for the window's client area; false when there is none of ours
// to give (not the client area, or no accessibility library), so the system answers.
bool AnswerAccessibilityRequest(HWND window, WPARAM wParam, LPARAM lParam, LRESULT& result);

// Tells listening screen readers that the window's client area changed its value.
void NotifyValueChanged(HWND window);
