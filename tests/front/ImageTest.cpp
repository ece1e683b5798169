// The picture control: its JPEG resource is read at once, decoded at the first paint on screen,
// drawn at its size or stretched over the control; a picture that cannot be read or decoded is
// not shown.
#include "../CompressJpeg.h"
#include "ExtCtrls.h"
#include "FrontFixture.h"

#include <string>
#include <vector>

namespace {

// A 40 x 30 ramp of colours, compressed in memory.
std::string SmallJpeg()
{
    constexpr int width = 40, height = 30;
    std::vector<JSAMPLE> samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                samples.push_back(static_cast<JSAMPLE>((x * 6 + y * 2 + c * 20) & 0xFF));
    return CompressJpeg(samples, width, height, false);
}

// The same cut a few bytes into its compressed pixels: the header reads, the pixels do not.
std::string DamagedJpeg()
{
    const std::string whole = SmallJpeg();
    const std::size_t scan = whole.find("\xFF\xDA");
    return whole.substr(0, scan + 20);
}

class Image : public testing::Test {
protected:
    void SetUp() override
    {
        Desktop().Resources["PICTURE"] = SmallJpeg();
        Desktop().Resources["DAMAGED"] = DamagedJpeg();
        form = std::make_unique<PlainForm>();
        image = new TImage(form.get());
        image->SetBounds(0, 0, 80, 60);
    }

    std::unique_ptr<PlainForm> form;
    TImage* image = nullptr;
};

TEST_F(Image, IsDecodedAtItsFirstPaintOnScreen)
{
    image->LoadPicture("PICTURE");
    EXPECT_EQ(image->Picture()->Width(), 40);
    EXPECT_EQ(image->Picture()->Height(), 30);
    EXPECT_FALSE(image->Picture()->Decoded()) << "only the header is read on loading";
    image->SetVisible(false);
    ShowAndPaint(form.get());
    EXPECT_FALSE(image->Picture()->Decoded()) << "not on screen, not painted";
    image->SetVisible(true);
    Desktop().ProcessEvents();
    EXPECT_TRUE(image->Picture()->Decoded());
}

TEST_F(Image, IsDrawnAtItsSizeOrStretchedOverTheControl)
{
    image->LoadPicture("PICTURE");
    ShowAndPaint(form.get());
    const std::vector<MemoryBitmapDrawn>& drawn = MemoryOf(image).LastPaint.Bitmaps;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].Rect, Bounds(0, 0, 40, 30));
    EXPECT_FALSE(drawn[0].Stretched);

    image->SetStretch(true);
    Desktop().ProcessEvents();
    ASSERT_EQ(MemoryOf(image).LastPaint.Bitmaps.size(), 1u);
    EXPECT_EQ(MemoryOf(image).LastPaint.Bitmaps[0].Rect, Bounds(0, 0, 80, 60));
    EXPECT_TRUE(MemoryOf(image).LastPaint.Bitmaps[0].Stretched);
}

TEST_F(Image, APictureThatCannotBeReadOrDecodedIsNotShown)
{
    const struct {
        const char* what;
        const char* resource;
    } cases[] = {
        {"no such resource", "MISSING"},
        {"damaged pixels", "DAMAGED"},
    };
    ShowAndPaint(form.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        image->LoadPicture("PICTURE");
        Desktop().ProcessEvents();
        ASSERT_FALSE(image->Picture()->Empty());
        image->LoadPicture(c.resource);
        Desktop().ProcessEvents();
        EXPECT_TRUE(image->Picture()->Empty());
        EXPECT_TRUE(MemoryOf(image).LastPaint.Bitmaps.empty());
        Desktop().ProcessEvents();
        MemoryOf(image).Paint();  // and again, without failing again
        EXPECT_TRUE(MemoryOf(image).LastPaint.Bitmaps.empty());
    }
}

} // namespace
