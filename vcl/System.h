#pragma once
// The basic types every unit of the class library uses.

#include <string>

// Text: UTF-8 in a std::string, in every unit and in the program's sources (è, ò).
// A backend converts it where it meets its toolkit: into Qt's UTF-16 strings
// (vcl/qt/QtPeer.h), or with MultiByteToWideChar(CP_UTF8) for Win32's W functions.
using String = std::string;

// A rectangle in pixels; Right and Bottom lie just outside it.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

inline TRect Bounds(int left, int top, int width, int height)
{
    return {left, top, left + width, top + height};
}

struct TSize {
    int cx = 0;
    int cy = 0;
};

// A rectangle of the given size centred in area (half a pixel left and up where it cannot be
// exact), moved right or down where it would start at a negative coordinate, so that its title
// bar stays reachable.
inline TRect CentredIn(const TRect& area, TSize size)
{
    const int left = area.Left + (area.Width() - size.cx) / 2;
    const int top = area.Top + (area.Height() - size.cy) / 2;
    return Bounds(left < 0 ? 0 : left, top < 0 ? 0 : top, size.cx, size.cy);
}
