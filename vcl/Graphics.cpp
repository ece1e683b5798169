#include "Graphics.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>

QColor ColorToQColor(TColor color, const QPalette& palette)
{
    switch (color) {
    case clWindowText:
        return palette.color(QPalette::WindowText);
    case clBtnFace:
        return palette.color(QPalette::Button);
    case clBtnHighlight:
        return palette.color(QPalette::Light);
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
        const QImage image = bitmap.copy(i * size, 0, size, bitmap.height());
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1), Qt::MaskInColor));
        icon.addPixmap(pixmap, i == 0 ? QIcon::Normal : QIcon::Disabled);
    }
    return icon;
}
