#pragma once
// The basic types every unit of the class library uses.

// The values shared with the backends (String, TRect, Bounds, TSize) are the agreement's.
#include "backend/Peers.h"

// A rectangle of the given size centred in area (half a pixel left and up where it cannot be
// exact), moved right or down where it would start at a negative coordinate, so that its title
// bar stays reachable.
inline TRect CentredIn(const TRect& area, TSize size)
{
    const int left = area.Left + (area.Width() - size.cx) / 2;
    const int top = area.Top + (area.Height() - size.cy) / 2;
    return Bounds(left < 0 ? 0 : left, top < 0 ? 0 : top, size.cx, size.cy);
}
