#pragma once
// Logical and device pixels. The front lays out in 96-dpi pixels, as the forms are
// described; the Win32 backend maps them to the pixels of the window's dpi (the program is
// declared per-monitor dpi aware in its manifest) in a few places only: a peer's bounds,
// the fonts, the canvas, the glyphs (enlarged by the front's PixelArtFactor).

#include "../backend/Peers.h"

#include <windows.h>

constexpr UINT LogicalDpi = 96;

// The dpi of the window's screen (GetDpiForWindow where the system has it, Windows 10
// 1607 and later; the screen's LOGPIXELSY before), and the dpi of the system's screens.
UINT WindowDpi(HWND window);
UINT SystemDpi();

// Logical pixels to the device's and back. Edges map one by one, so neighbours stay neighbours;
// a logical value taken to the device and back is the same value at any dpi from 96 up.
int ToDevice(int logical, UINT dpi);
int ToLogical(int device, UINT dpi);
// Rounded up: a text's logical extent that holds all its device pixels.
int ToLogicalCeil(int device, UINT dpi);
RECT ToDevice(const TRect& logical, UINT dpi);
TRect ToLogical(const RECT& device, UINT dpi);

// The window rectangle around a client rectangle, with the frame the dpi gives it.
void AdjustWindowRectForDpi(RECT& rect, HWND window, UINT dpi);
