#include "StdCtrls.h"

#include "Guard.h"
#include "backend/Peers.h"

// ---- TLabel --------------------------------------------------------------------

TLabel::TLabel(TControl* parent) : TControl(parent, parent, CreateLabelPeer(*this, PeerOf(parent))) {}

// The cast holds because the constructor takes its peer from CreateLabelPeer.
TLabelPeer& TLabel::LabelPeer() const
{
    return static_cast<TLabelPeer&>(*Peer());
}

String TLabel::Caption() const
{
    return Peer()->Text();
}

void TLabel::SetCaption(const String& caption)
{
    Peer()->SetText(caption);
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    LabelPeer().SetAlignment(alignment);
}

void TLabel::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    AdjustBounds();
}

void TLabel::AdjustBounds() noexcept
{
    if (!FAutoSize)
        return;
    Guard(this, [this] {
        const TSize size = LabelPeer().TextExtent(Caption());
        // An aligned label keeps the width its parent gives it and only takes its height; its
        // parent then places it again (an alBottom label stays at the bottom).
        SetBounds(Left(), Top(), Align() == alNone ? size.cx : Width(), size.cy);
        if (Align() != alNone)
            RealignParent();
    });
}

// ---- TEdit ---------------------------------------------------------------------

TEdit::TEdit(TControl* parent) : TWinControl(parent, parent, CreateEditPeer(*this, PeerOf(parent)))
{
    SetTabStop(true);
}

TEditPeer& TEdit::EditPeer() const
{
    return static_cast<TEditPeer&>(*Peer());
}

String TEdit::Text() const
{
    return Peer()->Text();
}

void TEdit::SetText(const String& text)
{
    Peer()->SetText(text);
}

String TEdit::SelText() const
{
    return EditPeer().SelText();
}

void TEdit::FocusIn(TFocusReason reason) noexcept
{
    Guard(this, [this, reason] {
        switch (reason) {
        case frMouse:
            break;
        case frWindowActivated:
            // The window came back: select only if the field became its focused control meanwhile.
            if (FSelectOnFocus)
                EditPeer().SelectAll();
            break;
        case frOther:
            EditPeer().SelectAll();
            break;
        }
    });
    FSelectOnFocus = false;
}
