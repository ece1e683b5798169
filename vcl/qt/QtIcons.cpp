#include "QtIcons.h"

#include "../Graphics.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <vector>

QImage ReadPicture(const QString& path, const char* format)
{
    // Guessing the format, even with the format named, would load every image plugin Qt
    // has, the SVG one with the Svg library too.
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

namespace {

// A picture reduced, never enlarged, to fit `size`, as Qt's own icons do.
QPixmap FitInto(const QPixmap& picture, const QSize& size)
{
    if (picture.isNull() || (picture.width() <= size.width() && picture.height() <= size.height()))
        return picture;
    return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The size a picture of `available` size is shown at when `size` is asked for.
QSize FittedSize(QSize available, const QSize& size)
{
    if (available.width() > size.width() || available.height() > size.height())
        available.scale(size, Qt::KeepAspectRatio);
    return available;
}

// The greyed picture the style makes for a disabled control, where the icon has none.
QPixmap Greyed(const QPixmap& picture)
{
    QStyleOption option;
    option.palette = QGuiApplication::palette();
    return QApplication::style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
}

// Pixel art at the front's whole factor (PixelArtFactor) for the size asked for: a screen at
// 150 % asks for 24 pixels and gets the picture at its own 16, sharp, centred in a transparent 24.
class PixelArtEngine : public QIconEngine {
public:
    PixelArtEngine(const QImage& normal, const QImage& disabled) : FNormal(normal), FDisabled(disabled) {}

    // The enlargement centred in the size asked for, or, asked for less than the picture's own
    // size, the picture reduced to fit.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const QSize enlarged = FNormal.size() * Factor(size);
        return Fits(enlarged, size) ? size : FittedSize(enlarged, size);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const bool greyed = mode == QIcon::Disabled && FDisabled.isNull();
        const bool useDisabled = mode == QIcon::Disabled && !greyed;
        const quint64 key = (quint64(size.width()) << 32) | (quint64(size.height()) << 2) | (greyed << 1) | useDisabled;
        const auto cached = FPictures.constFind(key);
        if (cached != FPictures.cend())
            return *cached;
        const QImage& image = useDisabled ? FDisabled : FNormal;
        const QImage enlarged = image.scaled(image.size() * Factor(size), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QPixmap picture;
        if (enlarged.size() == size) {
            picture = QPixmap::fromImage(enlarged);
        } else if (Fits(enlarged.size(), size)) {
            QImage room(size, QImage::Format_ARGB32_Premultiplied);
            room.fill(Qt::transparent);
            QPainter painter(&room);
            painter.drawImage((room.width() - enlarged.width()) / 2, (room.height() - enlarged.height()) / 2, enlarged);
            painter.end();
            picture = QPixmap::fromImage(room);
        } else {
            picture = FitInto(QPixmap::fromImage(enlarged), size);  // a size below the picture's own
        }
        if (greyed)
            picture = Greyed(picture);
        FPictures.insert(key, picture);
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {FNormal.size()}; }
    QString key() const override { return QStringLiteral("PixelArtEngine"); }
    QIconEngine* clone() const override { return new PixelArtEngine(FNormal, FDisabled); }

private:
    static bool Fits(const QSize& inner, const QSize& outer)
    {
        return inner.width() <= outer.width() && inner.height() <= outer.height();
    }

    int Factor(const QSize& size) const
    {
        return std::min(PixelArtFactor(size.width(), FNormal.width()), PixelArtFactor(size.height(), FNormal.height()));
    }

    QImage FNormal, FDisabled;
    QHash<quint64, QPixmap> FPictures;  // what was asked for, by size and kind
};

class PicturesEngine : public QIconEngine {
public:
    struct TPicture {
        QSize Size;
        QString Path;
    };

    explicit PicturesEngine(std::vector<TPicture> pictures) : FPictures(std::move(pictures))
    {
        std::sort(FPictures.begin(), FPictures.end(), [](const TPicture& a, const TPicture& b) {
            return qint64(a.Size.width()) * a.Size.height() < qint64(b.Size.width()) * b.Size.height();
        });
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const TPicture* best = BestFor(size);
        return best ? FittedSize(best->Size, size) : QSize();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const TPicture* best = BestFor(size);
        if (!best)
            return {};
        // Kept as read (not premultiplied), the picture is handed to the window system without
        // another copy; the largest comes first (see availableSizes).
        const QPixmap picture =
            FitInto(QPixmap::fromImage(ReadPicture(best->Path, "png"), Qt::NoFormatConversion), size);
        return mode == QIcon::Disabled ? Greyed(picture) : picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    // The sizes a window hands to the window system: on X11 Qt copies each into the window's
    // icon property, which the window manager reads back. Up to 128 pixels, which covers a
    // 64-pixel icon on a screen at twice the scale; larger pictures are drawn when asked for,
    // and the desktop takes its largest icons from the installed icon theme. Largest first:
    // while the largest picture is held, the property's block is still small.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (auto picture = FPictures.rbegin(); picture != FPictures.rend(); ++picture)
            if (picture->Size.width() <= MaxHandedSize && picture->Size.height() <= MaxHandedSize)
                sizes << picture->Size;
        return sizes;
    }

    QString key() const override { return QStringLiteral("PicturesEngine"); }
    QIconEngine* clone() const override { return new PicturesEngine(FPictures); }

private:
    // The smallest picture that covers `size`, else the largest.
    const TPicture* BestFor(const QSize& size) const
    {
        if (FPictures.empty())
            return nullptr;
        for (const TPicture& picture : FPictures)
            if (picture.Size.width() >= size.width() && picture.Size.height() >= size.height())
                return &picture;
        return &FPictures.back();
    }

    static constexpr int MaxHandedSize = 128;
    std::vector<TPicture> FPictures;
};

} // namespace

QIcon PixelArtIcon(const QImage& normal, const QImage& disabled)
{
    if (normal.isNull())
        return {};
    return QIcon(new PixelArtEngine(normal, disabled));
}

QIcon IconFromPictures(const QStringList& paths)
{
    std::vector<PicturesEngine::TPicture> pictures;
    for (const QString& path : paths) {
        QImageReader reader(path, "png");  // reads only the header
        reader.setAutoDetectImageFormat(false);
        if (reader.size().isValid())
            pictures.push_back({reader.size(), path});
    }
    if (pictures.empty())
        return {};
    return QIcon(new PicturesEngine(std::move(pictures)));
}
