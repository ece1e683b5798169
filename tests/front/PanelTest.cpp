// The panel: its inner rectangle, the colours of its face and bevels, its caption (centred, cut
// at the inner edges, never wrapped), when a screen reader is told its caption at once, and the
// layout of the children aligned in it.
#include "ExtCtrls.h"
#include "FrontFixture.h"
#include "StdCtrls.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Two nested panels: Outer fills the client area and Panel sits inside it. The nesting lets a test
// hide Panel's parent without hiding the window, and the 40 x 20 size of Panel is what the points
// in the colour test are measured on.
class PanelForm : public TForm {
public:
    PanelForm() : TForm(Application)
    {
        SetClientSize(300, 200);
        Outer = new TPanel(this);
        Outer->SetBounds(0, 0, 300, 200);
        Panel = new TPanel(Outer);
        Panel->SetBounds(10, 10, 40, 20);
    }
    TPanel* Outer;
    TPanel* Panel;
};

// Shows and paints a new form before each test. Some tests replace the form for each case, so
// panel() looks the panel up through the form every time; a pointer kept from an earlier case
// would dangle.
class Panel : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<PanelForm>();
        ShowAndPaint(form.get());
    }
    TPanel* panel() const { return form->Panel; }

    std::unique_ptr<PanelForm> form;
};

TEST_F(Panel, TheInnerRectIsInsideBothBevelsAndTheBand)
{
    // Each bevel other than bvNone takes bevelWidth from every side, and the band takes
    // borderWidth. With both bevels 1 wide and a band of 3 that is 1 + 3 + 1 = 5, so a 100 x 50
    // panel leaves 5, 5 to 95, 45. An absent bevel takes nothing, whatever the width.
    const struct {
        TBevelCut outer, inner;
        int bevelWidth, borderWidth;
        TRect expected;
    } cases[] = {
        {bvRaised, bvNone, 1, 0, {1, 1, 99, 49}},
        {bvNone, bvNone, 1, 0, {0, 0, 100, 50}},
        {bvRaised, bvLowered, 2, 0, {4, 4, 96, 46}},
        {bvRaised, bvLowered, 1, 3, {5, 5, 95, 45}},
        {bvNone, bvLowered, 2, 3, {5, 5, 95, 45}},
    };
    panel()->SetBounds(0, 0, 100, 50);
    for (const auto& c : cases) {
        // One panel serves all the cases, so each sets all four properties and nothing carries
        // over from the case before.
        panel()->SetBevelOuter(c.outer);
        panel()->SetBevelInner(c.inner);
        panel()->SetBevelWidth(c.bevelWidth);
        panel()->SetBorderWidth(c.borderWidth);
        const TRect r = panel()->InnerRect();
        EXPECT_EQ(r, c.expected) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
}

// Which colour each place of a 40 x 20 panel is painted in.
TEST_F(Panel, FaceAndBevelsArePaintedInTheirColours)
{
    constexpr TRGB white = 0xFFFFFF, grey = 0x808080, face = 0xC0C0C0;  // the classic scheme's
    struct Point {
        int x, y;
        TRGB expected;
    };
    // The points follow from the widths. A bevel 2 wide covers pixels 0 and 1, and 38 and 18 at
    // the far edges, so 2, 2 is already face. With a band of 3, the outer bevel is pixel 0, the
    // band 1 to 3 and the inner bevel pixel 4, which on the far side is 35, 15.
    const struct {
        const char* what;
        std::function<void(TPanel&)> arrange;
        std::function<TRGB(TColor)> scheme;
        std::vector<Point> points;
    } cases[] = {
        {"raised: light at the top and left, dark at the bottom and right", [](TPanel&) {}, ClassicScheme,
         {{0, 0, white}, {20, 0, white}, {0, 10, white}, {39, 19, grey}, {20, 19, grey}, {39, 10, grey}, {20, 10, face}}},
        {"lowered: the other way round", [](TPanel& p) { p.SetBevelOuter(bvLowered); }, ClassicScheme,
         {{0, 0, grey}, {20, 0, grey}, {39, 19, white}, {20, 19, white}, {20, 10, face}}},
        {"no bevel", [](TPanel& p) { p.SetBevelOuter(bvNone); }, ClassicScheme, {{0, 0, face}, {39, 19, face}}},
        {"two pixels wide", [](TPanel& p) { p.SetBevelWidth(2); }, ClassicScheme,
         {{1, 1, white}, {38, 18, grey}, {2, 2, face}}},
        {"an inner lowered bevel beyond the band", [](TPanel& p) {
             p.SetBevelInner(bvLowered);
             p.SetBorderWidth(3);
         }, ClassicScheme,
         {{0, 0, white}, {2, 2, face}, {4, 4, grey}, {35, 15, white}, {6, 6, face}}},
        {"the face in the panel's colour", [](TPanel& p) { p.SetColor(clYellow); }, ClassicScheme,
         {{20, 10, 0xFFFF00}, {0, 0, white}}},
        {"a dark highlight is painted white", [](TPanel&) {}, [](TColor c) -> TRGB {
             // Only the highlight is replaced: the dark shadow of the same scheme is painted as
             // given.
             return c == clBtnHighlight ? 0x404040 : c == clBtnShadow ? 0x202020 : ClassicScheme(c);
         }, {{0, 0, white}, {39, 19, 0x202020}}},
        {"a shadow no darker than the highlight is the classic grey", [](TPanel&) {}, [](TColor c) -> TRGB {
             // A shadow of 0xF0F0F0 would hardly show against the white highlight; painted as
             // 0x808080 it keeps the raised edge visible.
             return c == clBtnShadow ? 0xF0F0F0 : ClassicScheme(c);
         }, {{0, 0, white}, {39, 19, grey}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case, since bevels and colours set by one would still be there in
        // the next.
        form = std::make_unique<PanelForm>();
        ShowAndPaint(form.get());
        c.arrange(*panel());
        // Set after the form was first painted, so the Paint() below has to ask for the colours
        // again rather than keep the earlier ones.
        Desktop().Scheme = c.scheme;
        const MemoryPicture& picture = MemoryOf(panel()).Paint();
        for (const Point& p : c.points)
            EXPECT_EQ(picture.PaintedAt(p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
    }
}

TEST_F(Panel, TheCaptionIsCentredCutAtTheInnerEdgesNeverWrapped)
{
    panel()->SetBevelInner(bvLowered);
    panel()->SetBevelWidth(2);
    panel()->SetBounds(0, 0, 80, 30);
    panel()->Font()->SetColor(clRed);
    const TRect inner = panel()->InnerRect();
    // Two bevels of 2 take 4 from each side, leaving 72 x 22 of the 80 x 30. The checks below rest
    // on this, hence ASSERT.
    ASSERT_EQ(inner, Bounds(4, 4, 72, 22));
    // At 7 pixels a character "OK" is 14 wide and fits in 72; the 54 letters are 378 and the
    // sentence 210, so both run over on either side.
    const struct {
        const char* what;
        String caption;
        bool widerThanInner;
    } cases[] = {
        {"short", "OK", false},
        {"long", String(54, 'M'), true},
        {"with spaces, where it could wrap", "SI...97... e un numero primo !", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        panel()->SetCaption(c.caption);
        const MemoryPicture& picture = MemoryOf(panel()).Paint();
        ASSERT_EQ(picture.Texts.size(), 1u) << "one line, the whole caption";
        const MemoryText& text = picture.Texts[0];
        EXPECT_EQ(text.Text, c.caption);
        EXPECT_EQ(text.Clip, inner) << "cut at the inner edges";
        EXPECT_EQ(text.Box.Width(), static_cast<int>(c.caption.size()) * Desktop().CharWidth) << "as wide as the text";
        EXPECT_EQ(text.Box.Top, inner.Top);
        EXPECT_EQ(text.Box.Bottom, inner.Bottom);
        // Comparing left + right compares twice the centre and avoids a division; a difference of
        // 2 is therefore one pixel. The 378 pixel text runs from -149 to 229, whose sum of 80
        // equals that of the inner edges, 4 + 76.
        EXPECT_LE(std::abs((text.Box.Left + text.Box.Right) - (inner.Left + inner.Right)), 2) << "centred, within a pixel";
        EXPECT_EQ(text.Box.Left < inner.Left && text.Box.Right > inner.Right, c.widerThanInner) << "cut on both sides";
        EXPECT_EQ(text.Painted, 0xFF0000u) << "in the font's colour";
    }
    // An empty caption draws no text at all, not an empty one.
    panel()->SetCaption("");
    EXPECT_TRUE(MemoryOf(panel()).Paint().Texts.empty());
}

TEST_F(Panel, ACaptionIsAnnouncedWhenItsPanelAnnouncesIsOnScreenAndNotEmpty)
{
    // The same caption given twice is announced twice, so SetCaption may not skip a text equal to
    // the one before. Hiding the panel, its parent or its window silences it equally.
    const struct {
        const char* what;
        bool announces;
        std::function<void(PanelForm&)> arrange;
        std::vector<String> captions;
        std::vector<String> announced;
    } cases[] = {
        {"on screen", true, [](PanelForm&) {}, {"SI...7..."}, {"SI...7..."}},
        {"the same again", true, [](PanelForm&) {}, {"SI...7...", "SI...7..."}, {"SI...7...", "SI...7..."}},
        {"empty", true, [](PanelForm&) {}, {""}, {}},
        {"the panel hidden", true, [](PanelForm& f) { f.Panel->SetVisible(false); }, {"x"}, {}},
        {"its parent hidden", true, [](PanelForm& f) { f.Outer->SetVisible(false); }, {"x"}, {}},
        {"its window hidden", true, [](PanelForm& f) { f.Hide(); }, {"x"}, {}},
        {"a panel that does not announce", false, [](PanelForm&) {}, {"x"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form = std::make_unique<PanelForm>();
        panel()->SetAnnouncesCaption(c.announces);
        // Checked before the window is shown: the peer has to know of the setting by then.
        EXPECT_EQ(MemoryOf(panel()).AnnouncesText, c.announces);
        ShowAndPaint(form.get());
        // Done after showing, so the hidden cases start from a panel that was on screen.
        c.arrange(*form);
        for (const String& caption : c.captions)
            panel()->SetCaption(caption);
        EXPECT_EQ(MemoryOf(panel()).Announced, c.announced);
        EXPECT_EQ(MemoryOf(panel()).Caption, c.captions.back()) << "what a screen reader reads";
        // This and the caption above hold for every case, also where nothing was announced:
        // silence must not keep the new text from the peer.
        EXPECT_TRUE(MemoryOf(panel()).PaintPending) << "painted again";
    }
}

TEST_F(Panel, AlignedChildrenFillTheInnerRectAndFollowItsSize)
{
    TPanel* p = form->Outer;
    p->SetBounds(0, 0, 200, 50);
    p->SetBevelInner(bvLowered);
    p->SetBorderWidth(3);
    auto* bottom = new TLabel(p);
    // Without this the label would take the height of its caption and not keep the 12 pixels the
    // sums below count on.
    bottom->SetAutoSize(false);
    bottom->SetBounds(0, 0, 10, 12);
    bottom->SetAlign(alBottom);
    auto* client = new TImage(p);
    client->SetAlign(alClient);
    // The raised outer bevel, the band and the inner bevel take 1 + 3 + 1 = 5 from each side,
    // leaving 190 x 40. The label keeps its height and gets the full width, its top at 5 + 40 - 12
    // = 33; the image gets the 28 rows above it.
    EXPECT_EQ(bottom->BoundsRect(), Bounds(5, 33, 190, 12));
    EXPECT_EQ(client->BoundsRect(), Bounds(5, 5, 190, 28));

    p->SetBounds(0, 0, 100, 40);
    EXPECT_EQ(bottom->BoundsRect(), Bounds(5, 23, 90, 12));
    EXPECT_EQ(client->BoundsRect(), Bounds(5, 5, 90, 18));

    // The new size comes from the peer and not through SetBounds, and the children must be laid
    // out again all the same.
    MemoryOf(p).Resize(120, 60);  // by the window system
    EXPECT_EQ(bottom->BoundsRect(), Bounds(5, 43, 110, 12));
    EXPECT_EQ(client->BoundsRect(), Bounds(5, 5, 110, 38));

    // The panel keeps its size of 120 x 60, but only the two bevels are left: the inner rect is
    // 116 x 56, and the label's 12 leave 44 for the image.
    p->SetBorderWidth(0);  // the inner rect changed
    EXPECT_EQ(client->BoundsRect(), Bounds(2, 2, 116, 44));
}

TEST_F(Panel, BottomChildrenStackInTheirOrderAndHiddenOnesTakeNoRoom)
{
    TPanel* p = form->Outer;
    // Without a bevel the inner rect is the whole 100 x 100.
    p->SetBevelOuter(bvNone);
    p->SetBounds(0, 0, 100, 100);
    auto* lowest = new TPanel(p);
    lowest->SetBounds(0, 0, 10, 10);
    lowest->SetAlign(alBottom);
    auto* hidden = new TPanel(p);
    hidden->SetBounds(0, 0, 10, 30);
    // Hidden before it is aligned, so it is never laid out and keeps its bounds. Created between
    // the other two, it would have pushed the next one up by 30 if it took room.
    hidden->SetVisible(false);
    hidden->SetAlign(alBottom);
    auto* above = new TPanel(p);
    above->SetBounds(0, 0, 10, 20);
    above->SetAlign(alBottom);
    auto* client = new TPanel(p);
    client->SetAlign(alClient);
    // The child created first lies lowest, from 90 to 100, the next visible one above it from 70
    // to 90, and the client child takes the 70 rows left.
    EXPECT_EQ(lowest->BoundsRect(), Bounds(0, 90, 100, 10));
    EXPECT_EQ(above->BoundsRect(), Bounds(0, 70, 100, 20));
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 100, 70));
    EXPECT_EQ(hidden->BoundsRect(), Bounds(0, 0, 10, 30)) << "left where it was";
}

} // namespace
