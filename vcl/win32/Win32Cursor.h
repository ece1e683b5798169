#pragma once
// The screen's cursor (SetScreenCursor, in Win32Cursor.cpp) over the windows of ours.

// Answers WM_SETCURSOR for a window of ours: while the screen's cursor is set it shows that one
// and returns true; false when the window shows its own.
bool ShowScreenCursor();
