// The main window on a screen that scales (run with QT_SCALE_FACTOR 1, 1.5 and 2): every
// text fits where it is shown, and at whole factors the pixel-art glyphs are enlarged pixel
// by pixel, never smoothed.
#include "MainWindowFixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cmath>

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

TEST_F(HighDpi, GlyphsAreEnlargedPixelByPixelAtWholeFactors)
{
    const qreal ratio = WidgetOf(MainForm)->devicePixelRatioF();
    QWidget* button = WidgetOf(MainForm->Eseguibtn);
    const QImage image = button->grab().toImage();
    ASSERT_EQ(image.width(), std::lround(button->width() * ratio)) << "grabbed at the screen's scale";

    // The arrow head is pure blue: at a whole factor each of its pixels is a full square.
    int blue = 0;
    const int f = int(ratio);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!IsPureBlue(image.pixel(x, y)))
                continue;
            ++blue;
            if (f != ratio)
                continue;
            const int x0 = x - x % f, y0 = y - y % f;
            for (int dy = 0; dy < f; ++dy)
                for (int dx = 0; dx < f; ++dx)
                    ASSERT_TRUE(IsPureBlue(image.pixel(x0 + dx, y0 + dy)))
                        << "blurred glyph near " << x << "," << y << " at scale " << ratio;
        }
    EXPECT_GE(blue, 10 * ratio * ratio) << "the glyph is drawn at full size";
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
