// The main window under the colour schemes people use: the verdict keeps its fixed black and
// red, so the panel under it must stay light; every other text follows the scheme and must
// stay readable; the panel's bevels must still look raised outside and lowered inside.
#include "MainWindowFixture.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// WCAG relative luminance and contrast ratio, written out here so the test does not lean on
// the layer's own arithmetic.
double Luminance(QRgb p)
{
    auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(p)) + 0.7152 * linear(qGreen(p)) + 0.0722 * linear(qBlue(p));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Reading {
    QRgb background = 0;
    double ink = 0;  // the contrast the strongest tenth of the text's pixels reaches
};

// What a reader sees in a picture of some text: its commonest colour is the background.
Reading Read(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    Reading r;
    r.background = std::max_element(counts.begin(), counts.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    std::vector<std::pair<double, int>> inks;
    int rest = 0;
    for (const auto& [colour, n] : counts) {
        if (colour == r.background)
            continue;
        inks.emplace_back(Contrast(colour, r.background), n);
        rest += n;
    }
    std::sort(inks.rbegin(), inks.rend());
    int seen = 0;
    for (const auto& [ratio, n] : inks) {
        seen += n;
        if (seen * 10 >= rest) {
            r.ink = ratio;
            break;
        }
    }
    return r;
}

QImage Grab(QWidget* w, const QRect& area = {})
{
    return w->grab(area.isNull() ? w->rect() : area).toImage().convertToFormat(QImage::Format_RGB32);
}

struct Scheme {
    const char* name;
    QPalette palette;
};

QPalette FromRoles(std::initializer_list<std::pair<QPalette::ColorRole, QColor>> roles, QPalette p = {})
{
    for (const auto& [role, colour] : roles)
        p.setColor(role, colour);
    return p;
}

// qt6ct's colour files list the roles in this order.
QPalette FromQt6ct(const char* colours)
{
    const QPalette::ColorRole order[] = {
        QPalette::WindowText, QPalette::Button, QPalette::Light, QPalette::Midlight, QPalette::Dark,
        QPalette::Mid, QPalette::Text, QPalette::BrightText, QPalette::ButtonText, QPalette::Base,
        QPalette::Window, QPalette::Shadow, QPalette::Highlight, QPalette::HighlightedText,
        QPalette::Link, QPalette::LinkVisited, QPalette::AlternateBase, QPalette::NoRole,
        QPalette::ToolTipBase, QPalette::ToolTipText, QPalette::PlaceholderText};
    QPalette p;
    const QStringList list = QString::fromLatin1(colours).split(QLatin1String(", "));
    for (int i = 0; i < list.size() && i < int(std::size(order)); ++i)
        p.setColor(order[i], QColor::fromString(list[i]));
    return p;
}

// Breeze Dark's colours as Qt's KDE theme turns them into a palette: with a dark button
// colour its Light comes out darker than the button and its Dark lighter.
QPalette BreezeDark()
{
    const QColor button(49, 54, 59), text(239, 240, 241);
    return FromRoles({{QPalette::Window, button}, {QPalette::Button, button}, {QPalette::Base, QColor(35, 38, 41)},
                      {QPalette::WindowText, text}, {QPalette::ButtonText, text}, {QPalette::Text, text},
                      {QPalette::Light, button.lighter(50)}, {QPalette::Dark, button.darker(50)},
                      {QPalette::Midlight, button.lighter(75)}, {QPalette::Mid, button.darker(75)},
                      {QPalette::Shadow, Qt::black}, {QPalette::Highlight, QColor(61, 174, 233)},
                      {QPalette::HighlightedText, text}});
}

std::vector<Scheme> AllSchemes(const QPalette& light)
{
    return {
        {"light", light},
        // GTK's Adwaita-dark through the gtk3 platform theme: a palette built from its grey.
        {"adwaita-dark", QPalette(QColor(50, 50, 50))},
        {"breeze-dark", BreezeDark()},
        {"qt6ct-darker",
         FromQt6ct("#ffffffff, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ffffffff, #ffffffff, "
                   "#ffffffff, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #fff9f9f9, #ff0986d3, #ffa70b06, "
                   "#ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff")},
        // White on black, every edge white.
        {"high-contrast",
         FromRoles({{QPalette::Window, Qt::black}, {QPalette::Button, Qt::black}, {QPalette::Base, Qt::black},
                    {QPalette::WindowText, Qt::white}, {QPalette::ButtonText, Qt::white}, {QPalette::Text, Qt::white},
                    {QPalette::Light, Qt::white}, {QPalette::Midlight, Qt::white}, {QPalette::Dark, Qt::white},
                    {QPalette::Mid, Qt::white}, {QPalette::Shadow, Qt::white}, {QPalette::Highlight, Qt::cyan},
                    {QPalette::HighlightedText, Qt::black}})},
    };
}

class Schemes : public MainWindowFixture {
protected:
    void SetUp() override {}  // the window is made under each scheme in turn
    void TearDown() override
    {
        DestroyWindows();
        QApplication::setPalette(original);
    }

    const QPalette original = QApplication::palette();
};

TEST_F(Schemes, VerdictAndTextsStayReadableAndBevelsKeepTheirShape)
{
    for (const Scheme& scheme : AllSchemes(original)) {
        SCOPED_TRACE(scheme.name);
        QApplication::setPalette(scheme.palette);
        MainWindowFixture::SetUp();

        // The label on the window, and the field with a number typed (not selected).
        EXPECT_GE(Read(Grab(WidgetOf(MainForm->Label1))).ink, 4.5) << "label";
        MainForm->Edit1->SetText("97");
        QLineEdit* field = WidgetAs<QLineEdit>(MainForm->Edit1);
        field->deselect();
        EXPECT_GE(Read(Grab(field, field->rect().adjusted(4, 4, -4, -4))).ink, 4.5) << "field";

        QWidget* panel = WidgetOf(MainForm->Pannello);
        const TRect inner = MainForm->Pannello->InnerRect();
        QRgb face = 0;
        for (const auto& [typed, least] : {std::pair{"97", 15.0}, std::pair{"4", 3.9}}) {
            Check(typed);
            const Reading verdict = Read(Grab(panel, QRect(inner.Left, inner.Top, inner.Width(), inner.Height())));
            EXPECT_GE(verdict.ink, least) << "verdict for " << typed << " on " << std::hex << verdict.background;
            face = verdict.background;
        }

        // Raised outside: light at top-left, dark at bottom-right; lowered inside: the reverse.
        const QImage p = Grab(panel);
        const int r = p.width() - 1, b = p.height() - 1;
        EXPECT_GE(Contrast(p.pixel(0, 0), p.pixel(r, b)), 1.5) << "outer bevel";
        EXPECT_GT(Luminance(p.pixel(0, 0)), Luminance(p.pixel(r, b))) << "outer bevel raised";
        EXPECT_GT(Luminance(p.pixel(r - 2, b - 2)), Luminance(p.pixel(2, 2))) << "inner bevel lowered";
        EXPECT_GE(Luminance(p.pixel(0, 0)), Luminance(face)) << "the light edge is not darker than the panel";

        DestroyWindows();
    }
}

// A scheme whose own highlight would leave the verdict unreadable, and whose shadow is no
// darker than the highlight: what the panel and the label paint is what the front's colour
// rule says (ColorToRGB, BevelShadow), not the scheme's raw colours.
TEST_F(Schemes, PaintedColoursComeThroughTheFrontsRule)
{
    const QColor face(0x20, 0x30, 0x40);
    QApplication::setPalette(FromRoles({{QPalette::Window, face}, {QPalette::Button, face},
                                        {QPalette::Light, QColor(0x40, 0x40, 0x40)},
                                        {QPalette::Dark, QColor(0xF0, 0xF0, 0xF0)},
                                        {QPalette::WindowText, QColor(0x30, 0x40, 0x50)}}));
    MainWindowFixture::SetUp();

    const QImage panel = Grab(WidgetOf(MainForm->Pannello));
    const int r = panel.width() - 1, b = panel.height() - 1;
    EXPECT_EQ(panel.pixel(0, 0), qRgb(0xFF, 0xFF, 0xFF)) << "the highlight stays white";
    EXPECT_EQ(panel.pixel(panel.width() / 2, panel.height() / 2), qRgb(0xFF, 0xFF, 0xFF)) << "the panel's face";
    EXPECT_EQ(panel.pixel(r, b), qRgb(0x80, 0x80, 0x80)) << "a shadow not darker than white becomes classic grey";
    // The label's own colour is clBtnFace: the scheme's face as it is.
    EXPECT_EQ(Read(Grab(WidgetOf(MainForm->Label1))).background, face.rgb());
}

// The "?" glyph's black outline, where black would vanish into the button's face (a
// high-contrast scheme's black), takes the button's text colour; elsewhere it stays black.
TEST_F(Schemes, TheGlyphsOutlineStaysVisibleOnTheButtonsFace)
{
    TBitmap strip;
    ASSERT_TRUE(ReadBitmapResource("HELP", strip));
    const TGlyphImage glyph = SliceGlyphs(strip, 2).Images.at(0);
    std::vector<QPoint> outline;
    QRect disc;  // the yellow disc inside the outline
    for (int y = 0; y < glyph.Height; ++y)
        for (int x = 0; x < glyph.Width; ++x) {
            if (glyph.Transparent(x, y))
                continue;
            if (glyph.Pixel(x, y) == 0x000000)
                outline.emplace_back(x, y);
            else if (glyph.Pixel(x, y) == 0xFFFF00)
                disc |= QRect(x, y, 1, 1);
        }
    ASSERT_GE(outline.size(), 30u);

    const struct {
        const char* name;
        QPalette palette;
        QRgb outline;
    } cases[] = {
        {"light", original, qRgb(0, 0, 0)},
        {"high-contrast", AllSchemes(original).back().palette, qRgb(0xFF, 0xFF, 0xFF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setPalette(c.palette);
        MainWindowFixture::SetUp();
        const QImage button = Grab(WidgetOf(MainForm->HelpBtn));
        // Where the glyph is drawn: its disc's yellow, found in the picture.
        QRect seen;
        for (int y = 0; y < button.height(); ++y)
            for (int x = 0; x < button.width(); ++x)
                if (button.pixel(x, y) == qRgb(0xFF, 0xFF, 0))
                    seen |= QRect(x, y, 1, 1);
        ASSERT_EQ(seen.size(), disc.size()) << "the glyph at its own size, unsmoothed";
        const QPoint origin = seen.topLeft() - disc.topLeft();
        int wrong = 0;
        for (const QPoint& p : outline)
            if (button.pixel(origin + p) != c.outline)
                ++wrong;
        EXPECT_EQ(wrong, 0) << "of " << outline.size() << " outline pixels";
        DestroyWindows();
    }
}

} // namespace
