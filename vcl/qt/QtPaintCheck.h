#pragma once
// Whether Qt can paint on the display it started on: the Qt backend's 8-bit check.

// True when Qt can paint a window on the display: it asks Qt for a window's paint buffer,
// without showing the window. Qt paints only into buffers of 16 bits per pixel or more;
// on an X display of 8 bits it gets none, and every widget would paint through a null engine.
bool WindowsCanBePainted();

// On a screen of 8 bits per pixel or fewer where Qt cannot paint, says so in one line on
// stderr and ends the program with exit code 1. Deeper screens are not asked (no cost).
void RequirePaintableDisplay();
