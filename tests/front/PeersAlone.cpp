// The agreement between the front and a backend compiles on its own: this file includes
// backend/Peers.h and nothing of the front, and uses a few of its values.
#include "backend/Peers.h"

#include <gtest/gtest.h>

namespace {

TEST(PeersAlone, ItsValuesWorkWithoutTheFront)
{
    const TRect r = Bounds(10, 20, 30, 40);
    EXPECT_EQ(r, (TRect{10, 20, 40, 60}));
    EXPECT_EQ(r.Width(), 30);
    EXPECT_EQ(r.Height(), 40);

    EXPECT_EQ(TBitmap(5, 1, pf24bit).ScanLineSize(), 16) << "rows start at a multiple of four bytes";
    EXPECT_EQ(TBitmap(5, 1, pf8bit).ScanLineSize(), 8);

    TGlyph glyph;
    glyph.Images.resize(1);
    glyph.Images[0].Width = 1;
    EXPECT_EQ(&glyph.Image(true), &glyph.Images[0]) << "the normal image where there is no disabled one";
    glyph.Images.resize(2);
    EXPECT_EQ(&glyph.Image(true), &glyph.Images[1]);
    EXPECT_EQ(&glyph.Image(false), &glyph.Images[0]);
}

} // namespace
