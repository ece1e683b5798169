#include "ExtCtrls.h"

#include "Guard.h"
#include "backend/Peers.h"

#include <cstdio>

// ---- TPanel --------------------------------------------------------------------

TPanel::TPanel(TControl* parent) : TWinControl(parent, parent, CreatePanelPeer(*this, PeerOf(parent))) {}

namespace {

bool OnScreen(const TControl& control)
{
    for (const TControl* c = &control; c; c = c->Parent())
        if (!c->Visible())
            return false;
    return true;
}

} // namespace

void TPanel::SetCaption(const String& caption)
{
    FCaption = caption;
    // What a screen reader reads out, and, for a panel that announces, speaks at once.
    if (FAnnouncesCaption && !caption.empty() && OnScreen(*this))
        Peer()->AnnounceText(caption);
    else
        Peer()->SetText(caption);
    Peer()->Invalidate();
}

void TPanel::SetAnnouncesCaption(bool announces)
{
    FAnnouncesCaption = announces;
    Peer()->SetAnnouncesText(announces);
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
    // Bevels and border change AlignArea, so the children must be laid out again.
    Realign();
    Peer()->Invalidate();
}

TRect TPanel::InnerRect() const
{
    // A border of 2 and two bevels of width 1 give 2 + 1 + 1 = 4 pixels on each side; the defaults
    // give 1.
    int inset = FBorderWidth;
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    const TRect r = ClientRect();
    return {r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
}

namespace {

// Draws width nested one-pixel frames; a raised one is light at top-left, dark at bottom-right.
// The light edge is clBtnHighlight, which stays light in every scheme, so raised looks raised.
TRect DrawBevel(TCanvas& canvas, TRect r, TBevelCut cut, int width)
{
    if (cut == bvNone)
        return r;
    const TRGB highlight = canvas.ColorToRGB(clBtnHighlight);
    const TColor light = RGBToColor(highlight);
    const TColor dark = RGBToColor(BevelShadow(canvas.ColorToRGB(clBtnShadow), highlight));
    const TColor topLeft = cut == bvRaised ? light : dark;
    const TColor bottomRight = cut == bvRaised ? dark : light;
    // The bottom and right edges come last and so own the top-right and bottom-left corners. Each
    // turn shrinks the frame by one pixel a side: width 2 turns 0, 0, 10, 10 into 2, 2, 8, 8.
    for (int i = 0; i < width; ++i) {
        canvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1}, topLeft);
        canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, topLeft);
        canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
        canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
        r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
    return r;
}

} // namespace

void TPanel::Paint(TCanvas& canvas)
{
    canvas.FillRect(ClientRect(), Color());
    TRect r = DrawBevel(canvas, ClientRect(), FBevelOuter, FBevelWidth);
    r = {r.Left + FBorderWidth, r.Top + FBorderWidth, r.Right - FBorderWidth, r.Bottom - FBorderWidth};
    r = DrawBevel(canvas, r, FBevelInner, FBevelWidth);

    if (FCaption.empty())
        return;
    // A centred box as wide as the text, so that a long caption is cut on both sides.
    const int textWidth = canvas.TextWidth(FCaption);
    // Right is exclusive, hence the - 1. With r from 1 to 99 the centre is 49: a text 40 wide
    // starts at 29, one 120 wide at -11.
    const int centre = (r.Left + r.Right - 1) / 2;
    const TRect box = Bounds(centre - textWidth / 2, r.Top, textWidth, r.Height());
    canvas.TextRect(r, box, FCaption, Font()->Color());
}

// ---- TImage --------------------------------------------------------------------

TImage::TImage(TControl* parent) : TControl(parent, parent, CreateImagePeer(*this, PeerOf(parent))) {}

void TImage::LoadPicture(const String& resourceName)
{
    try {
        FPicture.LoadFromResourceName(resourceName);
    } catch (const EJPEG& e) {
        PictureFailed(e);
    }
    Peer()->Invalidate();
}

void TImage::SetStretch(bool stretch)
{
    FStretch = stretch;
    Peer()->Invalidate();
}

void TImage::PictureFailed(const EJPEG& e)
{
    std::fputs("picture not shown: ", stderr);
    std::fputs(e.what(), stderr);
    std::fputc('\n', stderr);
    // Paint returns early on an empty picture, so a broken one is not reported again at every
    // paint.
    FPicture = TJPEGImage();
}

void TImage::Paint(TCanvas& canvas)
{
    if (FPicture.Empty())
        return;
    try {
        const TBitmap& bitmap = FPicture.Bitmap(canvas.Depth());  // decoded on the first paint only
        if (FStretch)
            canvas.StretchDraw(ClientRect(), bitmap);
        else
            canvas.Draw(0, 0, bitmap);
    } catch (const EJPEG& e) {
        PictureFailed(e);
    }
}

// ---- TTimer --------------------------------------------------------------------

TTimer::TTimer(TComponent* owner) : TComponent(owner), FPeer(CreateTimerPeer(*this))
{
    // A new timer runs, as its Enabled says, when the system has one; making it never raises (a
    // window that disables its timer at once must still be made): enabling it, or setting its
    // interval, does.
    FPeer->Start(FInterval);
}

// Defined here because unique_ptr needs the complete TTimerPeer to delete it.
TTimer::~TTimer() = default;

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
    // An interval of zero or less leaves the timer stopped, though Enabled still reads true.
    FPeer->Stop();
    if (!FEnabled || FInterval <= 0)
        return;
    // Thrown from the constructor, this still runs the base destructor, which takes the timer off
    // its owner's list.
    if (!FPeer->Start(FInterval))
        throw EOutOfResources("Not enough timers available");
}

void TTimer::Timer() noexcept
{
    Guard(this, [this] {
        if (OnTimer)
            OnTimer(this);
    });
}
