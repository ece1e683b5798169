#include "Buttons.h"

#include "Guard.h"
#include "backend/Peers.h"

namespace {

// The glyph cut from the bitmap resource; none when there is no such resource.
TGlyph GlyphFromResource(const String& resourceName, int numGlyphs)
{
    TBitmap strip;
    return ReadBitmapResource(resourceName, strip) ? SliceGlyphs(strip, numGlyphs) : TGlyph();
}

} // namespace

// ---- TBitBtn -------------------------------------------------------------------

TBitBtn::TBitBtn(TControl* parent) : TWinControl(parent, parent, CreateBitBtnPeer(*this, PeerOf(parent))) {}

String TBitBtn::Caption() const
{
    return Peer()->Text();
}

void TBitBtn::SetCaption(const String& caption)
{
    Peer()->SetText(caption);
}

void TBitBtn::SetGlyph(const String& resourceName, int numGlyphs)
{
    static_cast<TBitBtnPeer*>(Peer())->SetGlyph(GlyphFromResource(resourceName, numGlyphs));
}

void TBitBtn::Click() noexcept
{
    Guard(this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

bool TBitBtn::KeyDown(TKey key, TShiftState shift)
{
    // Enter clicks the focused button, as Space does (the system's button itself clicks on Space).
    if (key != vkReturn || shift != 0)
        return false;
    Click();
    return true;
}

// ---- TSpeedButton --------------------------------------------------------------

TSpeedButton::TSpeedButton(TControl* parent) : TControl(parent, parent, CreateSpeedButtonPeer(*this, PeerOf(parent))) {}

void TSpeedButton::SetGlyph(const String& resourceName, int numGlyphs)
{
    static_cast<TSpeedButtonPeer*>(Peer())->SetGlyph(GlyphFromResource(resourceName, numGlyphs));
}

void TSpeedButton::Click() noexcept
{
    Guard(this, [this] {
        if (OnClick)
            OnClick(this);
    });
}
