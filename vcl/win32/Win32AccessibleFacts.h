#pragma once
// What a peer tells a screen reader about its window (read by Win32Accessible.cpp and
// Win32Automation.cpp); an empty field keeps the system's answer.

#include "../backend/Peers.h"

#include <windows.h>

struct Win32AccessibleFacts {
    long Role = 0;  // ROLE_SYSTEM_...; 0: the system's
    String Name;
    bool HasValue = false;
    String Value;
    String DefaultAction;  // what a screen reader's press does; empty: the system's
};

// Posted to a button by a screen reader's press (Win32Window::DoDefaultAction).
constexpr UINT WM_DEFAULT_ACTION = WM_APP + 2;
