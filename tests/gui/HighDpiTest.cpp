// The main window on a screen that scales (run with QT_SCALE_FACTOR 1, 1.5 and 2): every
// text fits where it is shown, and the pixel-art glyphs are enlarged pixel by pixel by the
// largest whole factor not above the scale, never smoothed.
#include "MainWindowFixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using HighDpi = MainWindowFixture;

int TextWidth(QWidget* w, const QString& text)
{
    return QFontMetrics(w->font()).horizontalAdvance(text);
}

TEST_F(HighDpi, EveryTextFits)
{
    QWidget* window = WidgetOf(MainForm);
    SCOPED_TRACE(window->devicePixelRatioF());
    QLabel* label = WidgetAs<QLabel>(MainForm->Label1);
    EXPECT_LE(TextWidth(label, label->text()), label->width());
    EXPECT_LE(label->geometry().right(), window->width() - 1);

    // The caption and the glyph side by side, 4 pixels apart, inside the button's frame.
    QAbstractButton* button = WidgetAs<QAbstractButton>(MainForm->Eseguibtn);
    EXPECT_LE(TextWidth(button, button->text()) + button->iconSize().width() + 4 + 8, button->width());

    // The longest verdicts of the search's range fit between the panel's bevels.
    for (const char* verdict : {"SI...2147483647... è un numero primo !", "NO...2000000000... non è numero primo !"})
        EXPECT_LE(TextWidth(WidgetOf(MainForm->Pannello), QString::fromUtf8(verdict)),
                  MainForm->Pannello->InnerRect().Width())
            << verdict;

    // The field's number, at the top of the field.
    QWidget* field = WidgetOf(MainForm->Edit1);
    EXPECT_LE(QFontMetrics(field->font()).height(), field->height() - 4);
}

bool IsPureBlue(QRgb p)
{
    return qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 255;
}

// The arrow head of the "Esegui" glyph: its pure blue pixels in the 16 x 16 picture.
constexpr int arrowBlue = 30;

TEST_F(HighDpi, GlyphsAreEnlargedPixelByPixelByTheLargestWholeFactor)
{
    const qreal ratio = WidgetOf(MainForm)->devicePixelRatioF();
    // The pictures are pixel art: between whole factors they stay at the lower one, sharp.
    const std::map<qreal, int> factors = {{1.0, 1}, {1.5, 1}, {2.0, 2}};
    ASSERT_TRUE(factors.count(ratio)) << "no expectation for scale " << ratio;
    const int f = factors.at(ratio);
    QWidget* button = WidgetOf(MainForm->Eseguibtn);
    const QImage image = button->grab().toImage();
    ASSERT_EQ(image.width(), std::lround(button->width() * ratio)) << "grabbed at the screen's scale";

    // Each pixel of the arrow head is a full f x f square of pure blue, none smoothed away.
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!IsPureBlue(image.pixel(x, y)))
                continue;
            ++blue;
            const int x0 = x - x % f, y0 = y - y % f;
            for (int dy = 0; dy < f; ++dy)
                for (int dx = 0; dx < f; ++dx)
                    ASSERT_TRUE(IsPureBlue(image.pixel(x0 + dx, y0 + dy)))
                        << "blurred glyph near " << x << "," << y << " at scale " << ratio;
        }
    EXPECT_EQ(blue, arrowBlue * f * f) << "the arrow head at scale " << ratio;
}

// The icon reaches the windows once the main window has painted (see the fixture).
TEST_F(HighDpi, TheWindowIconComesInEverySizeTheDesktopAsksFor)
{
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::windowIcon().isNull(); }, 2000));
    EXPECT_FALSE(WidgetOf(MainForm)->windowIcon().isNull()) << "the main window shows it";
    const QIcon icon = QApplication::windowIcon();
    // The sizes the window system is handed go up to 128 pixels; 256 is drawn when asked for.
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
    EXPECT_EQ(icon.pixmap(QSize(256, 256), 1.0).size(), QSize(256, 256));
    // The 32 x 32 picture is the program's own icon, MAINICON, pixel for pixel.
    EXPECT_EQ(icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
              QImage(ResourcePath("MAINICON")).convertToFormat(QImage::Format_ARGB32));
    // A screen at twice the scale gets the 64-pixel picture, not an enlargement.
    EXPECT_EQ(icon.pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64));
}

} // namespace
