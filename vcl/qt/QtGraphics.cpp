// Colours, fonts, glyphs, pictures and resources for Qt, and the canvas the front paints on.
#include "QtControl.h"
#include "QtIcons.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

// Turns the front's colours, fonts, glyphs, bitmaps and resource names into Qt objects, and paints
// with them through QtCanvas. Colours all pass through ColorToQColor, which resolves system
// colours in whichever palette the caller passes. Pictures found by ResourcePath are either copied
// into a TBitmap or left to the icon engines of QtIcons. A QtCanvas keeps one painter open on its
// widget from construction on, so its drawing calls share that painter's origin and font.
TControlEvents* EventsOf(const QWidget* widget)
{
    // The cast of a null pointer is null, so a null widget gets the same answer as a foreign one.
    const auto* peer = dynamic_cast<const QtControlBase*>(widget);
    return peer ? peer->Events() : nullptr;
}

QColor ColorToQColor(TColor color, const QPalette& palette)
{
    // Palette entries carry alpha in their top byte, which the mask strips to leave a plain TRGB.
    // A system colour without a case of its own takes the button colour.
    const TRGB rgb = ColorToRGB(color, [&palette](TColor system) {
        switch (system) {
        case clWindowText:
            return palette.color(QPalette::WindowText).rgb() & 0xFFFFFFu;
        case clWindow:
            return palette.color(QPalette::Base).rgb() & 0xFFFFFFu;
        case clGrayText:
            return palette.color(QPalette::Disabled, QPalette::WindowText).rgb() & 0xFFFFFFu;
        case clBtnShadow:
            return palette.color(QPalette::Dark).rgb() & 0xFFFFFFu;
        case clBtnHighlight:
            return palette.color(QPalette::Light).rgb() & 0xFFFFFFu;
        default:
            return palette.color(QPalette::Button).rgb() & 0xFFFFFFu;
        }
    });
    return QColor(QRgb(0xFF000000u | rgb));
}

QFont ToQFont(const TFontData& font)
{
    QFont result(ToQString(font.Name));
    // The sign of Height is dropped: -13 and 13 both give 13 pixels.
    result.setPixelSize(font.Height < 0 ? -font.Height : font.Height);
    result.setBold(font.Bold);
    return result;
}

void ApplyFont(QWidget* widget, const TFontData& font)
{
    widget->setFont(ToQFont(font));
    QPalette palette = widget->palette();
    // Resolved in the application's palette, not the widget's: an earlier call has already
    // overwritten the widget's WindowText, so clWindowText would give back the previous font's
    // colour.
    const QColor text = ColorToQColor(font.Color, QGuiApplication::palette());
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    widget->setPalette(palette);
}

// Each resource is compiled in under its own name (vcl_add_resources in CMake).
QString ResourcePath(const String& name)
{
    return QStringLiteral(":/") + ToQString(name);
}

bool ReadResource(const String& name, std::string& data)
{
    QFile file(ResourcePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll().toStdString();
    return true;
}

std::optional<TRect> ScreenRect(bool wholeDesktop)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const QRect area = wholeDesktop ? screen->virtualGeometry() : screen->geometry();
    return Bounds(area.x(), area.y(), area.width(), area.height());
}

bool ReadBitmapResource(const String& name, TBitmap& bitmap)
{
    // Converting a null image gives a null image, so the one check below also covers a failed
    // read.
    const QImage image = ReadPicture(ResourcePath(name), "bmp").convertToFormat(QImage::Format_RGB888);
    if (image.isNull())
        return false;
    bitmap = TBitmap(image.width(), image.height(), pf24bit);
    // Copied row by row because QImage pads its rows to four bytes: a row 5 pixels wide has 15
    // bytes of colour in 16.
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), 3 * image.width(), bitmap.ScanLine(y));
    return true;
}

QIcon GlyphIcon(const TGlyph& glyph)
{
    // A glyph with a single image leaves the second null, and the style then greys the first.
    QImage images[2];
    for (std::size_t i = 0; i < glyph.Images.size() && i < 2; ++i) {
        const TGlyphImage& ready = glyph.Images[i];
        QImage image(ready.Width, ready.Height, QImage::Format_ARGB32);
        for (int y = 0; y < ready.Height; ++y)
            for (int x = 0; x < ready.Width; ++x)
                image.setPixel(x, y, ready.Transparent(x, y) ? qRgba(0, 0, 0, 0) : 0xFF000000u | ready.Pixel(x, y));
        images[i] = image;
    }
    return PixelArtIcon(images[0], images[1]);
}

QIcon LoadWindowIcon(const String& name)
{
    QStringList pictures{ResourcePath(name)};
    // A name without such a directory lists no files, leaving just the main picture.
    const QDir sizes(ResourcePath(name) + QStringLiteral("-sizes"));
    for (const QString& file : sizes.entryList(QDir::Files))
        pictures << sizes.filePath(file);
    return IconFromPictures(pictures);
}

namespace {

// The bitmap's pixels seen as a QImage, without copying them.
QImage ToQImage(const TBitmap& bitmap)
{
    // The image borrows the bitmap's memory, so the bitmap must outlive it, and callers rule out
    // an empty bitmap first.
    QImage image(bitmap.ScanLine(0), bitmap.Width(), bitmap.Height(), bitmap.ScanLineSize(),
                 bitmap.PixelFormat() == pf8bit ? QImage::Format_Indexed8 : QImage::Format_RGB888);
    if (bitmap.PixelFormat() == pf8bit) {
        QList<QRgb> table;
        for (std::uint32_t colour : bitmap.Palette)
            table.append(0xFF000000u | colour);
        image.setColorTable(table);
    }
    return image;
}

} // namespace

QtCanvas::QtCanvas(QWidget* widget, QPoint origin) : FWidget(widget), FPainter(widget)
{
    FPainter.translate(origin);
    FPainter.setFont(widget->font());
}

void QtCanvas::FillRect(const TRect& rect, TColor color)
{
    FPainter.fillRect(ToQRect(rect), ColorToQColor(color, FWidget->palette()));
}

int QtCanvas::TextWidth(const String& text)
{
    return FPainter.fontMetrics().horizontalAdvance(ToQString(text));
}

void QtCanvas::TextRect(const TRect& clip, const TRect& box, const String& text, TColor color)
{
    FPainter.save();
    // Text is centred in `box` but cut off at `clip`; the restore keeps this clip from later
    // drawing.
    FPainter.setClipRect(ToQRect(clip));
    FPainter.setPen(ColorToQColor(color, FWidget->palette()));
    FPainter.drawText(ToQRect(box), Qt::AlignCenter | Qt::TextSingleLine, ToQString(text));
    FPainter.restore();
}

void QtCanvas::Draw(int x, int y, const TBitmap& bitmap)
{
    if (!bitmap.Empty())
        FPainter.drawImage(x, y, ToQImage(bitmap));
}

void QtCanvas::StretchDraw(const TRect& rect, const TBitmap& bitmap)
{
    if (bitmap.Empty())
        return;
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    FPainter.drawImage(ToQRect(rect), ToQImage(bitmap));
}

int QtCanvas::Depth() const
{
    return FWidget->depth();
}

TRGB QtCanvas::ColorToRGB(TColor color) const
{
    return ColorToQColor(color, FWidget->palette()).rgb() & 0xFFFFFFu;
}
