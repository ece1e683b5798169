#include "ExtCtrls.h"

#include "Forms.h"

#include <QPainter>
#include <QTimerEvent>

#include <cstdio>

// ---- TPanel --------------------------------------------------------------------

TPanel::TPanel(TControl* parent) : QFrame(parent->Widget()), TWinControl(this, parent)
{
    setFocusPolicy(Qt::NoFocus);  // reached only by the arrow keys, and shows no sign of it
}

void TPanel::SetCaption(const QString& caption)
{
    FCaption = caption;
    setAccessibleDescription(caption);  // what a screen reader reads out
    update();
}

void TPanel::SetBevelOuter(TBevelCut cut)
{
    FBevelOuter = cut;
    Changed();
}

void TPanel::SetBevelInner(TBevelCut cut)
{
    FBevelInner = cut;
    Changed();
}

void TPanel::SetBevelWidth(int width)
{
    FBevelWidth = width;
    Changed();
}

void TPanel::SetBorderWidth(int width)
{
    FBorderWidth = width;
    Changed();
}

void TPanel::Changed()
{
    Realign();
    update();
}

QRect TPanel::InnerRect() const
{
    int inset = FBorderWidth;
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    return rect().adjusted(inset, inset, -inset, -inset);
}

namespace {

// The shadow edge of a bevel: the scheme's Dark, unless that is not clearly darker than the
// highlight edge (a high-contrast scheme may make both white); then the classic shadow grey.
QColor BevelShadow(const QPalette& palette, const QColor& highlight)
{
    const QColor dark = palette.color(QPalette::Dark);
    if (dark.lightness() < highlight.lightness() && ContrastRatio(dark, highlight) >= 2.0)
        return dark;
    return QColor(128, 128, 128);
}

// Draws width nested one-pixel frames; a raised one is light at top-left, dark at bottom-right.
// The light edge is clBtnHighlight, which stays light in every scheme, so raised looks raised.
QRect DrawBevel(QPainter& painter, QRect r, TBevelCut cut, int width, const QPalette& palette)
{
    if (cut == bvNone)
        return r;
    const QColor light = ColorToQColor(clBtnHighlight, palette);
    const QColor dark = BevelShadow(palette, light);
    const QColor topLeft = cut == bvRaised ? light : dark;
    const QColor bottomRight = cut == bvRaised ? dark : light;
    for (int i = 0; i < width; ++i) {
        painter.fillRect(r.left(), r.top(), r.width(), 1, topLeft);
        painter.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
        painter.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
        painter.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
    return r;
}

} // namespace

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(Color(), palette()));
    QRect r = DrawBevel(painter, rect(), FBevelOuter, FBevelWidth, palette());
    r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    r = DrawBevel(painter, r, FBevelInner, FBevelWidth, palette());

    if (FCaption.isEmpty())
        return;
    painter.setClipRect(r);
    painter.setFont(font());
    painter.setPen(ColorToQColor(Font()->Color(), palette()));
    // A centred rectangle as wide as the text, so that a long caption is cut on both sides.
    const int textWidth = painter.fontMetrics().horizontalAdvance(FCaption);
    const QRect textRect(r.center().x() - textWidth / 2, r.top(), textWidth, r.height());
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, FCaption);
}

void TPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    Realign();
}

// ---- TImage --------------------------------------------------------------------

TImage::TImage(TControl* parent) : QWidget(parent->Widget()), TControl(this, parent) {}

void TImage::LoadPicture(const QString& path)
{
    try {
        FPicture.LoadFromFile(path);
    } catch (const EJPEG& e) {
        PictureFailed(e);
    }
    update();
}

void TImage::SetStretch(bool stretch)
{
    FStretch = stretch;
    update();
}

void TImage::PictureFailed(const EJPEG& e)
{
    std::fprintf(stderr, "picture not shown: %s\n", e.what());
    FPicture = TJPEGImage();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FPicture.Empty())
        return;
    try {
        const QImage& bitmap = FPicture.Bitmap(depth());  // decoded on the first paint only
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (FStretch)
            painter.drawImage(rect(), bitmap);
        else
            painter.drawImage(0, 0, bitmap);
    } catch (const EJPEG& e) {
        PictureFailed(e);
    }
}

// ---- TTimer --------------------------------------------------------------------

TTimer::TTimer(TControl* owner) : QObject(owner->Widget())
{
    UpdateTimer();  // a new timer runs, as its Enabled says
}

void TTimer::SetInterval(int interval)
{
    FInterval = interval;
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    if (FTimerId != 0) {
        killTimer(FTimerId);
        FTimerId = 0;
    }
    if (!FEnabled || FInterval <= 0)
        return;
    FTimerId = startTimer(FInterval);
    if (FTimerId == 0)
        throw EOutOfResources(QStringLiteral("Not enough timers available"));
}

void TTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != FTimerId)
        return;
    Guard(this, [this] {
        if (OnTimer)
            OnTimer(this);
    });
}
