// The label takes the size of its caption in its font (unless AutoSize is off), again whenever
// the font it is shown in changes; an aligned label keeps the width its parent gives it.
#include "FrontFixture.h"
#include "StdCtrls.h"

#include <functional>

namespace {

TEST(Label, TakesTheSizeOfItsCaptionAgainWhenItsFontChanges)
{
    // The memory desktop's text: CharWidth (7) pixels a character, the font's height + 2 a line.
    const struct {
        const char* what;
        std::function<void(TLabel&)> change;
        TRect bounds;
    } cases[] = {
        {"its caption", [](TLabel& l) { l.SetCaption("Hello"); }, Bounds(5, 6, 35, 13)},
        {"its font given anew", [](TLabel& l) {
             l.SetCaption("Hello");
             l.Font()->SetHeight(-20);
         }, Bounds(5, 6, 35, 22)},
        {"a screen of another scale", [](TLabel& l) {
             l.SetCaption("Hello");
             Desktop().CharWidth = 10;
             MemoryOf(&l).ChangeMetrics();
         }, Bounds(5, 6, 50, 13)},
        {"AutoSize off", [](TLabel& l) {
             l.SetAutoSize(false);
             l.SetCaption("Hello");
         }, Bounds(5, 6, 80, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desktop().CharWidth = 7;
        PlainForm form;
        auto* label = new TLabel(&form);
        label->SetBounds(5, 6, 80, 40);
        c.change(*label);
        EXPECT_EQ(label->BoundsRect(), c.bounds);
    }
}

TEST(Label, AlignedItKeepsTheWidthItsParentGivesAndTakesOnlyTheHeight)
{
    PlainForm form;
    auto* label = new TLabel(&form);
    label->SetAlign(alBottom);
    label->SetCaption("Hello");
    EXPECT_EQ(label->Width(), 200);
    EXPECT_EQ(label->Height(), 13);
    EXPECT_EQ(label->BoundsRect().Bottom, form.ClientRect().Bottom) << "still at the bottom";
    label->Font()->SetHeight(-20);
    EXPECT_EQ(label->Height(), 22);
    EXPECT_EQ(label->BoundsRect().Bottom, form.ClientRect().Bottom) << "still at the bottom, taller";
}

} // namespace
