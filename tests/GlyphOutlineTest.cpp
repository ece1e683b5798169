// A glyph's black outline stays visible on a button face of any scheme.
#include "Graphics.h"

#include <gtest/gtest.h>

// Only pure black pixels are candidates for the swap, and the face decides whether it happens: the
// text colour replaces black where the face has too little contrast with it.
TEST(GlyphPixel, TheOutlineTakesTheTextColourOnlyWhereBlackWouldVanish)
{
    struct Case {
        const char* scheme;
        TRGB face, text, pixel, painted;
    };
    // By the WCAG ratio, 0x404040 is about 2.0:1 against black and 0x808080 about 5.3:1, so the
    // two greys fall on either side of the 3:1 limit.
    const Case cases[] = {
        {"classic grey face: black stays", 0xC0C0C0, 0x000000, 0x000000, 0x000000},
        {"white-on-black: the outline turns white", 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF},
        {"yellow-on-black: the outline turns yellow", 0x000000, 0xFFFF00, 0x000000, 0xFFFF00},
        {"dark grey face (under 3:1 with black)", 0x404040, 0xF0F0F0, 0x000000, 0xF0F0F0},
        {"mid grey face (3:1 or more with black): black stays", 0x808080, 0xFFFFFF, 0x000000, 0x000000},
        {"other colours never change", 0x000000, 0xFFFFFF, 0xFFFF00, 0xFFFF00},
        {"nor does dark grey", 0x000000, 0xFFFFFF, 0x808080, 0x808080},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphPixel(c.pixel, c.face, c.text), c.painted) << c.scheme;
}
