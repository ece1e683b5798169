/*
 * Joins each control to a peer that does the showing: setters pass their value on, while bounds
 * and visibility are read back from the peer, so the control keeps no copy of them. Peer events
 * come back through noexcept methods, and painting and realigning run inside Guard. Layout goes
 * from parent to children in Realign. Keys and focus go the other way, up the parent chain to the
 * TControlWindow at its top, which decides.
 */
#include "Controls.h"

#include "Guard.h"
#include "SysUtils.h"
#include "backend/Peers.h"

#include <algorithm>

TControl::TControl(TComponent* owner, TControl* parent, std::unique_ptr<TControlPeer> peer)
    : TComponent(owner), FParent(parent), FPeer(std::move(peer))
{
    if (parent) {
        FFont.Assign(parent->FFont);
        FColor = parent->FColor;
    }
    // The peer starts with the font and colour the control has (its parent's).
    FPeer->SetFont(FFont.Data());
    FPeer->SetColor(FColor);
    // Set only after the parent's font is assigned and handed over above, so from here on a later
    // change to the font reaches the peer by itself.
    FFont.OnChange = [this] { FPeer->SetFont(FFont.Data()); };
    if (parent)
        FPeer->SetVisible(true);  // controls are visible unless hidden
}

TControl::~TControl()
{
    // The children and their peers go before this control's peer, which holds theirs.
    FPeer->Detach();
    // Left to the base destructor, this would come too late: FPeer is a member of this class and
    // is gone before ~TComponent runs.
    DestroyComponents();
}

void TControl::SetName(const String& name)
{
    TComponent::SetName(name);
    FPeer->SetName(name);
}

TRect TControl::BoundsRect() const
{
    return FPeer->BoundsRect();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    FPeer->SetBounds(Bounds(left, top, width, height));
}

void TControl::SetAlign(TAlign align)
{
    FAlign = align;
    RealignParent();
}

void TControl::RealignParent()
{
    if (auto* parent = dynamic_cast<TWinControl*>(FParent))
        parent->Realign();
}

bool TControl::Visible() const
{
    return FPeer->Visible();
}

void TControl::SetVisible(bool visible)
{
    FPeer->SetVisible(visible);
}

void TControl::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    FPeer->SetEnabled(enabled);
}

void TControl::SetColor(TColor color)
{
    FColor = color;
    FPeer->SetColor(color);  // and paints again: controls paint their background with Color
}

void TControl::SetAccessibleName(const String& name)
{
    FPeer->SetAccessibleName(name);
}

void TControl::PaintRequested(TCanvas& canvas) noexcept
{
    Guard(this, [&] { Paint(canvas); });
}

// ---- TWinControl -------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner, TControl* parent, std::unique_ptr<TWinControlPeer> peer)
    : TControl(owner, parent, std::move(peer))
{
    SetTabStop(false);
}

TWinControlPeer& TWinControl::WinPeer() const
{
    return static_cast<TWinControlPeer&>(*Peer());
}

void TWinControl::SetTabStop(bool tabStop)
{
    FTabStop = tabStop;
    WinPeer().SetTabStop(tabStop);
}

bool TWinControl::Focused() const
{
    return WinPeer().Focused();
}

void TWinControl::Resized() noexcept
{
    Guard(this, [this] { Realign(); });
}

// Bottom controls stack upwards in component order. In an area 200 high, heights 20 and 30 get
// tops 180 and 150, and a client control gets the remaining 150.
void TWinControl::Realign()
{
    TRect rest = AlignArea();
    for (TComponent* component : Components()) {
        auto* control = dynamic_cast<TControl*>(component);
        if (control && control->Align() == alBottom && control->Visible()) {
            const int height = control->Height();
            control->SetBounds(rest.Left, rest.Bottom - height, rest.Width(), height);
            rest.Bottom -= height;
        }
    }
    // A second pass, because a client control may come before a bottom one in the list and needs
    // the final rest. Several client controls would all get the same rectangle.
    for (TComponent* component : Components()) {
        auto* control = dynamic_cast<TControl*>(component);
        if (control && control->Align() == alClient && control->Visible())
            control->SetBounds(rest.Left, rest.Top, rest.Width(), rest.Height());
    }
}

// ---- a control within its window ----------------------------------------------------

namespace {

// The window a control is in: its topmost parent (itself when it has none), when that is one.
TControlWindow* WindowOf(const TControl* control, const TControl*& root)
{
    root = control;
    while (root->Parent())
        root = root->Parent();
    return dynamic_cast<TControlWindow*>(const_cast<TControl*>(root));
}

} // namespace

bool TControl::KeyPressed(TKey key, TShiftState shift) noexcept
{
    const TControl* root = nullptr;
    TControlWindow* window = WindowOf(this, root);
    if (!window)
        return false;
    // The window gets null for the control when the key came to the window itself, or to a control
    // that is no TWinControl.
    return window->KeyPressed(root == this ? nullptr : dynamic_cast<TWinControl*>(this), key, shift);
}

bool TWinControl::CanFocus() const
{
    // The loop ends before the topmost control, so that one's own visibility and enabled state
    // don't count here.
    for (const TControl* c = this; c->Parent(); c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus()
{
    if (Focused())
        return;
    const TControl* root = nullptr;
    TControlWindow* window = WindowOf(this, root);
    if (!window)
        throw EInvalidOperation(CannotFocusMessage());
    window->FocusControl(*this);
}

String CannotFocusMessage()
{
    return "Cannot focus a disabled or invisible window";
}
