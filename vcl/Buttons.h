#pragma once
// Buttons with glyphs.

#include "Controls.h"


// A push button with a glyph left of its caption. It clicks on Space and on Enter
// while it has the focus; the arrow keys move the focus on in tab order.
class TBitBtn : public TWinControl {
public:
    explicit TBitBtn(TControl* parent);

    String Caption() const;
    void SetCaption(const String& caption);
    // The glyph from the bitmap resource resourceName, numGlyphs images side by side (see
    // SliceGlyphs); an unknown name shows none.
    void SetGlyph(const String& resourceName, int numGlyphs = 2);

    TNotifyEvent OnClick;

    bool KeyDown(TKey key, TShiftState shift) override;

    // Runs OnClick inside the guard.
    void Click() noexcept;

    // ---- the peer's events; never raise ----
    void Clicked() noexcept override { Click(); }
};

// A button that never takes the keyboard focus.
class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TControl* parent);

    void SetGlyph(const String& resourceName, int numGlyphs = 2);

    TNotifyEvent OnClick;

    // Runs OnClick inside the guard.
    void Click() noexcept;

    // ---- the peer's events; never raise ----
    void Clicked() noexcept override { Click(); }
};
