// What every memory peer does, and what a window adds: bounds, visibility, the focus within its
// window, paints on a recording canvas.
#include "MemoryBackend.h"

#include "../Graphics.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The characters of a UTF-8 text: every byte but the continuation bytes.
int CharCount(const String& text)
{
    // Masking with 0xC0 leaves 0x80 only for a continuation byte, so "é" (C3 A9) counts once: C3
    // gives 0xC0 and is counted, A9 gives 0x80 and is not.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Records what the control paints.
class MemoryCanvas : public TCanvas {
public:
    explicit MemoryCanvas(MemoryPicture& picture) : FPicture(picture) {}

    void FillRect(const TRect& rect, TColor color) override
    {
        // Both the colour asked for and what the desktop makes of it now are kept, so a later
        // change of the desktop's colours leaves the recorded picture as it was.
        FPicture.Fills.push_back({rect, color, Desktop().Painted(color)});
    }
    int TextWidth(const String& text) override { return CharCount(text) * Desktop().CharWidth; }
    void TextRect(const TRect& clip, const TRect& box, const String& text, TColor color) override
    {
        FPicture.Texts.push_back({clip, box, text, color, Desktop().Painted(color)});
    }
    void Draw(int x, int y, const TBitmap& bitmap) override
    {
        FPicture.Bitmaps.push_back({Bounds(x, y, bitmap.Width(), bitmap.Height()), false});
    }
    void StretchDraw(const TRect& rect, const TBitmap&) override { FPicture.Bitmaps.push_back({rect, true}); }
    int Depth() const override { return Desktop().Depth; }
    TRGB ColorToRGB(TColor color) const override { return Desktop().Painted(color); }

private:
    // Not owned: the picture must outlive the canvas, which is why Paint() declares the picture
    // first.
    MemoryPicture& FPicture;
};

} // namespace

std::optional<TRGB> MemoryPicture::PaintedAt(int x, int y) const
{
    // Later fills cover earlier ones, so the search runs backwards and the first hit is the colour
    // on top. Right and Bottom lie outside: a fill from 0 to 10 holds x = 9 but not x = 10. Texts
    // and bitmaps are not looked at.
    for (auto fill = Fills.rbegin(); fill != Fills.rend(); ++fill)
        if (x >= fill->Rect.Left && x < fill->Rect.Right && y >= fill->Rect.Top && y < fill->Rect.Bottom)
            return fill->Painted;
    return std::nullopt;
}

// ---- MemoryPeer --------------------------------------------------------------------------------

MemoryPeer::MemoryPeer(MemoryKind kind, TControlEvents& events, MemoryPeer* parent)
    : Kind(kind), Parent(parent), FEvents(&events)
{
    // A window passes no parent and so stands at the top of its tree.
    if (Parent)
        Parent->FChildren.push_back(this);
    Desktop().Register(this);
}

MemoryPeer::~MemoryPeer()
{
    Desktop().Unregister(this);
    if (!Parent)
        return;
    // The parent must still be alive here, since its child list is edited and the walk up to the
    // window goes through it.
    std::erase(Parent->FChildren, this);
    if (MemoryWindow* window = Window(); window && window->FocusedPeer == this)
        window->FocusedPeer = nullptr;
}

MemoryWindow* MemoryPeer::Window() const
{
    const MemoryPeer* top = this;
    while (top->Parent)
        top = top->Parent;
    // The cast relies on mkWindow being given only by MemoryWindow's constructor. A tree with
    // anything else at its top has no window, and callers get null.
    return top->Kind == mkWindow ? static_cast<MemoryWindow*>(const_cast<MemoryPeer*>(top)) : nullptr;
}

bool MemoryPeer::OnScreen() const
{
    for (const MemoryPeer* p = this; p; p = p->Parent)
        if (!p->IsVisible)
            return false;
    return true;
}

bool MemoryPeer::CanHoldFocus() const
{
    // The walk stops below the top, so the window's own visibility and enabled state do not count
    // here, unlike in OnScreen(). Focused() asks for the window's state separately.
    for (const MemoryPeer* p = this; p && p->Parent; p = p->Parent)
        if (!p->IsVisible || !p->IsEnabled)
            return false;
    return true;
}

void MemoryPeer::Detach()
{
    // From here on the peer still keeps what it is given but reports nothing, hence the null
    // checks before each use of FEvents.
    FEvents = nullptr;
}

void MemoryPeer::SetBounds(const TRect& bounds)
{
    // A mere move, say Left 0 to 10 and Right 50 to 60, keeps the width at 50: it stores the
    // bounds but asks for no paint and reports nothing.
    const bool resized = bounds.Width() != Rect.Width() || bounds.Height() != Rect.Height();
    Rect = bounds;
    if (!resized)
        return;
    PaintPending = true;
    if (FEvents)
        FEvents->Resized();
}

void MemoryPeer::SetVisible(bool visible)
{
    if (visible == IsVisible)
        return;
    IsVisible = visible;
    if (visible) {
        AskPaintWithChildren();
        return;
    }
    if (Kind == mkWindow)
        Desktop().WindowGone(static_cast<MemoryWindow*>(this), false);
    // Asked for any peer, not just the focused one: hiding a panel also takes the focus from a
    // control inside it.
    FocusMayBeLost();
}

void MemoryPeer::SetEnabled(bool enabled)
{
    IsEnabled = enabled;
    PaintPending = true;
    if (!enabled)
        FocusMayBeLost();
}

void MemoryPeer::SetFont(const TFontData& font)
{
    // The first font comes while the control is being made: no report then.
    const bool changed = FFontGiven && !(font == Font);
    Font = font;
    FFontGiven = true;
    PaintPending = true;
    if (changed && FEvents)
        FEvents->MetricsChanged();
}

void MemoryPeer::SetColor(TColor color)
{
    Color = color;
    PaintPending = true;
}

void MemoryPeer::SetText(const String& text)
{
    Caption = text;
    // A field given a text has its caret at the end. The controls the front paints are not
    // painted again for a text: their captions are the front's.
    SelStart = text.size();
    SelLength = 0;
}

void MemoryPeer::AnnounceText(const String& text)
{
    Announced.push_back(text);
    SetText(text);
}

bool MemoryPeer::Focused() const
{
    const MemoryWindow* window = Window();
    if (!window || !window->Active() || !window->IsEnabled)
        return false;
    if (Kind == mkWindow)
        return window->FocusedPeer == nullptr;
    // A hidden or disabled peer can still be recorded as FocusedPeer, so the record alone is not
    // enough.
    return window->FocusedPeer == this && CanHoldFocus();
}

void MemoryPeer::SetFocus()
{
    MemoryWindow* window = Window();
    if (!window)
        return;
    if (Kind == mkWindow)
        window->FocusedPeer = nullptr;
    else
        TakeFocus(frOther);
}

void MemoryPeer::TakeFocus(TFocusReason reason)
{
    MemoryWindow* window = Window();
    // Read before the record changes, so that a peer that already has the focus gets no second
    // FocusIn. In an inactive window the peer is recorded without a report. The window must exist;
    // both callers check that first.
    const bool hadIt = window->FocusedPeer == this;
    window->FocusedPeer = this;
    if (!hadIt && window->Active() && CanHoldFocus() && FEvents)
        FEvents->FocusIn(reason);
}

void MemoryPeer::FocusMayBeLost()
{
    MemoryWindow* window = Window();
    if (!window || !window->FocusedPeer || window->FocusedPeer->CanHoldFocus())
        return;
    // As a toolkit does, the focus moves on by itself in the active window: the front walks.
    if (window->Active() && window->FormEvents())
        window->FormEvents()->FocusWalked(true);
    // The walk runs front code, which may have moved the focus or destroyed the window, so
    // existence is tested before anything is read through the pointer. If the focus is still on a
    // peer that cannot hold it, it falls back to the window itself.
    if (Desktop().Exists(window) && window->FocusedPeer && !window->FocusedPeer->CanHoldFocus())
        window->FocusedPeer = nullptr;
}

String MemoryPeer::SelText() const
{
    // substr throws when the start lies past the end, so the start is clamped; a length that is
    // too long is simply cut.
    const std::size_t start = std::min(SelStart, Caption.size());
    return Caption.substr(start, SelLength);
}

void MemoryPeer::SelectAll()
{
    // Comes before any change, so a failure thrown here leaves the old selection in place.
    Desktop().MaybeFail("SelectAll");
    SelStart = 0;
    SelLength = Caption.size();
}

void MemoryPeer::Select(std::size_t start, std::size_t length)
{
    // With a caption of 5 bytes, Select(3, 10) gives start 3 and length 2, and Select(9, 1) gives
    // 5 and 0. Clamping the start first keeps the subtraction from wrapping below zero.
    SelStart = std::min(start, Caption.size());
    SelLength = std::min(length, Caption.size() - SelStart);
}

TSize MemoryPeer::TextExtent(const String& text) const
{
    // Font heights may be negative, so a Height of -11 gives 13 here.
    return {CharCount(text) * Desktop().CharWidth, std::abs(Font.Height) + 2};
}

void MemoryPeer::Click()
{
    if (Desktop().BoxOpen() || !OnScreen())
        return;
    // Unlike CanHoldFocus(), this goes up to and including the window: a disabled window takes no
    // clicks.
    for (const MemoryPeer* p = this; p; p = p->Parent)
        if (!p->IsEnabled)
            return;
    MemoryWindow* window = Window();
    if (!window)
        return;
    Desktop().Activate(window);  // a click activates its window
    // Activation can run front code that destroys this peer, so nothing of it may be touched
    // before this test.
    if (!Desktop().Exists(this))
        return;
    // A speed button is left out: it clicks without taking the focus, while the other kinds not
    // named here only have their window activated.
    if (Kind == mkEdit || Kind == mkBitBtn) {
        TakeFocus(frMouse);
        if (Kind == mkEdit) {  // the caret goes where the click was
            SelStart = Caption.size();
            SelLength = 0;
        }
    }
    if ((Kind == mkBitBtn || Kind == mkSpeedButton) && FEvents)
        FEvents->Clicked();
}

void MemoryPeer::FocusArrives(TFocusReason reason)
{
    // Unlike TakeFocus(), this reports FocusIn unconditionally, even if the peer already had the
    // focus or its window is inactive.
    if (MemoryWindow* window = Window())
        window->FocusedPeer = Kind == mkWindow ? nullptr : this;
    if (FEvents)
        FEvents->FocusIn(reason);
}

const MemoryPicture& MemoryPeer::Paint()
{
    MemoryPicture picture;
    MemoryCanvas canvas(picture);
    ++Paints;
    // Cleared before the front paints, so a repaint asked for during the painting stays pending.
    PaintPending = false;
    if (FEvents)
        FEvents->PaintRequested(canvas);
    // The new picture replaces the old only once complete. The returned reference is to this
    // member, so the next Paint() changes what it shows. A detached peer records an empty picture.
    LastPaint = std::move(picture);
    return LastPaint;
}

void MemoryPeer::PaintWithChildren()
{
    Paint();
    // Works on a copy, since painting may add or destroy children; each is checked for existence
    // before it is used.
    const std::vector<MemoryPeer*> children = FChildren;
    for (MemoryPeer* child : children)
        if (Desktop().Exists(child) && child->IsVisible)
            child->PaintWithChildren();
}

void MemoryPeer::AskPaintWithChildren()
{
    PaintPending = true;
    // Hidden children are marked too, while PaintWithChildren() skips them.
    for (MemoryPeer* child : FChildren)
        child->AskPaintWithChildren();
}

void MemoryPeer::Resize(int width, int height)
{
    SetBounds(Bounds(Rect.Left, Rect.Top, width, height));
}

void MemoryPeer::ChangeMetrics()
{
    if (FEvents)
        FEvents->MetricsChanged();
}

void MemoryPeer::NativeKey(TKey key)
{
    NativeKeys.push_back(key);
    // A push button clicks on Space by itself.
    if (Kind == mkBitBtn && key == vkSpace && IsEnabled && FEvents)
        FEvents->Clicked();
}

// ---- MemoryWindow ------------------------------------------------------------------------------

MemoryWindow::MemoryWindow(TFormEvents& events) : MemoryPeer(mkWindow, events, nullptr), FFormEvents(&events) {}

MemoryWindow::~MemoryWindow()
{
    // Runs while the peer is still registered, as the base destructor unregisters it afterwards.
    // The true marks destruction; hiding a window passes false.
    Desktop().WindowGone(this, true);
}

bool MemoryWindow::Active() const
{
    return Desktop().ActiveWindow() == this;
}

void MemoryWindow::Detach()
{
    // The same events object is held twice, as form events here and as control events in the base,
    // so both pointers must be cleared.
    FFormEvents = nullptr;
    MemoryPeer::Detach();
}

void MemoryWindow::SetWindowStyle(TFormBorderStyle border, TFormStyle style, bool mainWindow)
{
    Border = border;
    Style = style;
    MainWindow = mainWindow;
    StayOnTop = style == fsStayOnTop;
    ++WindowStyles;
}

void MemoryWindow::SetClientSize(int width, int height)
{
    FixedSize = true;
    SetBounds(Bounds(Rect.Left, Rect.Top, width, height));
}

void MemoryWindow::Show(bool activate)
{
    Shows.push_back(activate);
    // Made visible before it is activated. For a window already showing this does nothing, yet the
    // call is still recorded in Shows.
    SetVisible(true);
    if (activate)
        Activate();
}

void MemoryWindow::Close()
{
    ++Closes;
    // Hidden before Closed is reported, so the front finds the window already invisible. The
    // report also comes when the window was hidden before.
    SetVisible(false);
    if (FFormEvents)
        FFormEvents->Closed();
}

void MemoryWindow::Activate()
{
    ++ActivationRequests;
    Desktop().Activate(this);
}

TControlEvents* MemoryWindow::FocusedControl() const
{
    // Null when the window itself has the focus, and also when the focused peer has been detached.
    return FocusedPeer ? FocusedPeer->FEvents : nullptr;
}

void MemoryWindow::PaintNow()
{
    // Paints the whole visible tree at once, whether or not a paint is pending.
    if (IsVisible)
        PaintWithChildren();
}
