#include "Graphics.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// Relative luminance of a colour as WCAG defines it, 0 for black to 1 for white.
double Luminance(const QColor& color)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// Programs paint fixed black and red text on clBtnHighlight (the verdict does), which works
// because the 3-D highlight is white or nearly so in every Windows scheme. A dark scheme's
// Light role is dark or mid grey: there the highlight is white. On white, black reads at
// 21:1 and pure red at 4.0:1; a Light colour that keeps them at 15:1 and 3.9:1 is kept.
QColor ButtonHighlight(const QPalette& palette)
{
    const QColor light = palette.color(QPalette::Light);
    const bool readable = ContrastRatio(light, Qt::black) >= 15.0 && ContrastRatio(light, Qt::red) >= 3.9;
    return readable ? light : QColor(Qt::white);
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ColorToQColor(TColor color, const QPalette& palette)
{
    switch (color) {
    case clWindowText:
        return palette.color(QPalette::WindowText);
    case clBtnFace:
        return palette.color(QPalette::Button);
    case clBtnHighlight:
        return ButtonHighlight(palette);
    default:
        // Fixed colours are stored blue-green-red, lowest byte red.
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    }
}

void TFont::SetName(const QString& name)
{
    FName = name;
    Changed();
}

void TFont::SetHeight(int height)
{
    FHeight = height;
    Changed();
}

void TFont::SetBold(bool bold)
{
    FBold = bold;
    Changed();
}

void TFont::SetColor(TColor color)
{
    FColor = color;
    Changed();
}

void TFont::Assign(const TFont& source)
{
    FName = source.FName;
    FHeight = source.FHeight;
    FBold = source.FBold;
    FColor = source.FColor;
    Changed();
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

QFont TFont::ToQFont() const
{
    QFont font(FName);
    font.setPixelSize(FHeight < 0 ? -FHeight : FHeight);
    font.setBold(FBold);
    return font;
}

QIcon LoadGlyph(const QString& path, int numGlyphs)
{
    const QImage bitmap(path);
    QIcon icon;
    if (bitmap.isNull() || numGlyphs < 1)
        return icon;
    const int size = bitmap.width() / numGlyphs;
    for (int i = 0; i < numGlyphs && i < 2; ++i) {
        QImage image = bitmap.copy(i * size, 0, size, bitmap.height()).convertToFormat(QImage::Format_ARGB32);
        const QRgb transparent = image.pixel(0, image.height() - 1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == transparent)
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
        // Pixel art is enlarged by whole factors without smoothing. On a screen that scales
        // by 1.5 the icon reduces the 2x image to the size asked for.
        for (int factor = 1; factor <= 4; ++factor)
            icon.addPixmap(QPixmap::fromImage(image.scaled(image.size() * factor, Qt::IgnoreAspectRatio,
                                                           Qt::FastTransformation)),
                           i == 0 ? QIcon::Normal : QIcon::Disabled);
    }
    return icon;
}

QIcon LoadWindowIcon(const QString& path)
{
    // Pictures are read by their suffix or content: a name without suffix given to QIcon
    // would load the MIME database only to learn its type.
    QIcon icon;
    const QPixmap main(path);
    if (!main.isNull())
        icon.addPixmap(main);
    const QDir sizes(path + QStringLiteral("-sizes"));
    for (const QString& name : sizes.entryList(QDir::Files))
        icon.addPixmap(QPixmap(sizes.filePath(name)));
    return icon;
}
