#pragma once
// Colours and fonts.

#include <cstdint>

// A colour: either a fixed RGB value (stored as 0x00BBGGRR) or a system colour
// (high bit set), which follows the desktop's colour scheme when painted.
enum TColor : std::uint32_t {
    clBlack = 0x000000,
    clRed = 0x0000FF,
    clYellow = 0x00FFFF,
    clWhite = 0xFFFFFF,
    clWindowText = 0x80000008,
    clBtnFace = 0x8000000F,
    clBtnHighlight = 0x80000014,
};
