// Windows and message boxes are centred on their screen (or the whole desktop), and never
// start at a negative coordinate, where their title bar could not be reached.
#include "System.h"

#include <gtest/gtest.h>

namespace {

TEST(Placement, CentredAndNeverAtANegativeCoordinate)
{
    const struct {
        TRect area;
        TSize size;
        TRect placed;
    } cases[] = {
        {Bounds(0, 0, 1024, 768), {300, 100}, Bounds(362, 334, 300, 100)},
        {Bounds(0, 0, 1024, 768), {301, 101}, Bounds(361, 333, 301, 101)},  // half a pixel left and up
        {Bounds(1920, 0, 1280, 1024), {200, 100}, Bounds(2460, 462, 200, 100)},  // a screen right of the first
        {Bounds(0, 0, 640, 480), {800, 600}, Bounds(0, 0, 800, 600)},  // larger than the screen: at 0, not -80
        {Bounds(0, 0, 1024, 768), {400, 900}, Bounds(312, 0, 400, 900)},  // too tall only
        {Bounds(-1280, 0, 2560, 1024), {300, 100}, Bounds(0, 462, 300, 100)},  // a desktop reaching left of 0
    };
    for (const auto& c : cases) {
        const TRect r = CentredIn(c.area, c.size);
        EXPECT_EQ(r, c.placed) << r.Left << "," << r.Top << " in " << c.area.Left << "," << c.area.Top << " "
                               << c.area.Width() << "x" << c.area.Height();
    }
}

} // namespace
