#pragma once
// Labels and edit fields.

#include "Controls.h"

class TLabelPeer;
class TEditPeer;

// A line of text on its Color. With AutoSize (the default) its size follows its text;
// an aligned label keeps the width its parent gives it and only takes its height.
class TLabel : public TControl {
public:
    explicit TLabel(TControl* parent);

    String Caption() const;
    void SetCaption(const String& caption);
    void SetAlignment(TAlignment alignment);
    void SetAutoSize(bool autoSize);

    // Takes the size of the caption, unless AutoSize is off.
    void AdjustBounds() noexcept;

    // ---- the peer's events; never raise ----
    // The font the text is shown in changed: the caption's size again.
    void MetricsChanged() noexcept override { AdjustBounds(); }

private:
    TLabelPeer& LabelPeer() const;

    bool FAutoSize = true;
};

// A one-line edit field. It selects its whole text whenever it becomes its window's
// focused control by the keyboard or by the program, not by a mouse click, and not
// when its window is merely activated again. It holds text of any length.
class TEdit : public TWinControl {
public:
    explicit TEdit(TControl* parent);

    String Text() const;
    void SetText(const String& text);
    String SelText() const;

    // The caret keys stay in the field.
    bool WantsKey(TKey key) const override { return key == vkLeft || key == vkRight || key == vkUp || key == vkDown; }

    // ---- the peer's events; never raise ----
    void FocusIn(TFocusReason reason) noexcept override;

protected:
    void Entering() override { FSelectOnFocus = true; }

private:
    TEditPeer& EditPeer() const;

    bool FSelectOnFocus = false;
};
