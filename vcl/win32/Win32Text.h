#pragma once
// Text as the layer holds it (UTF-8) and as the W functions take it (UTF-16).

#include "../backend/Peers.h"

#include <windows.h>

#include <string>

std::wstring Widen(const String& text);
String Narrow(const std::wstring& text);
// A window's caption or text.
String WindowText(HWND window);
