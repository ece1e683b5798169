#pragma once
// The common base of every control: bounds, alignment, visibility, font, colour and focus.
//
// A control is a front object holding its properties and rules; the window-system
// object behind it is its peer, made by the backend (backend/Peers.h), which reports to
// the control through its events (TControlEvents). The parent owns its controls and
// destroys them, with their peers, before its own peer.

#include "Classes.h"
#include "Graphics.h"

#include <memory>

class TControlPeer;
class TWinControlPeer;
class TWinControl;

enum TAlign { alNone, alBottom, alClient };

// The keys (TKey, TShiftState) and the focus reasons (TFocusReason) are the agreement's
// (backend/Peers.h): the backends report them.

// The window a control is in, as its controls see it: the topmost of its parents, when that is
// one (a TForm). It decides the focus and the keys there.
class TControlWindow {
public:
    // Gives control, one of this window's, the focus, or fails (see TWinControl::SetFocus).
    virtual void FocusControl(TWinControl& control) = 0;
    // A key pressed in target (null: the window itself), before target handles it; true when
    // the key was used.
    virtual bool KeyPressed(TWinControl* target, TKey key, TShiftState shift) noexcept = 0;

protected:
    ~TControlWindow() = default;
};

class TControl : public TComponent, public virtual TControlEvents {
public:
    ~TControl() override;

    TControl* Parent() const { return FParent; }
    TControlPeer* Peer() const { return FPeer.get(); }

    void SetName(const String& name) override;

    int Left() const { return BoundsRect().Left; }
    int Top() const { return BoundsRect().Top; }
    int Width() const { return BoundsRect().Width(); }
    int Height() const { return BoundsRect().Height(); }
    TRect BoundsRect() const;
    TRect ClientRect() const { return {0, 0, Width(), Height()}; }
    void SetBounds(int left, int top, int width, int height);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);

    bool Visible() const;
    // Virtual: a window's first show (its frame, place and first tab stop) must not be
    // skipped by a call through a TControl*.
    virtual void SetVisible(bool visible);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TFont* Font() { return &FFont; }
    const TFont* Font() const { return &FFont; }

    // What a screen reader announces for the control.
    void SetAccessibleName(const String& name);

    // ---- the peer's events (TControlEvents); never raise ----
    void PaintRequested(TCanvas& canvas) noexcept override;
    void Resized() noexcept override {}
    // To the window the control is in (TForm::KeyPressed).
    bool KeyPressed(TKey key, TShiftState shift) noexcept override;
    void FocusIn(TFocusReason) noexcept override {}
    void Clicked() noexcept override {}
    void MetricsChanged() noexcept override {}

protected:
    // peer is what the backend made for this control (given *this as its events); parent is
    // the control it sits in (none for a form); owner destroys it (the parent, or the
    // application for a form).
    TControl(TComponent* owner, TControl* parent, std::unique_ptr<TControlPeer> peer);
    // Lays the parent's aligned children out again (this one's size or alignment changed).
    void RealignParent();
    // The peer of parent, for making a child's peer in it.
    static TControlPeer& PeerOf(TControl* parent) { return *parent->FPeer; }

    // Paints the control; only controls the backend does not draw itself override it.
    virtual void Paint(TCanvas&) {}

private:
    TControl* FParent;
    std::unique_ptr<TControlPeer> FPeer;
    TAlign FAlign = alNone;
    bool FEnabled = true;
    TColor FColor = clBtnFace;
    TFont FFont;
};

// A control that can take the keyboard focus.
class TWinControl : public TControl {
public:
    // Gives the control the focus, or fails with EInvalidOperation when it cannot have it:
    // it or one of its parents is hidden or disabled, or its window is neither active
    // nor shown and enabled, or it is in no window. Nothing happens when it has the focus in
    // the active window. Otherwise it becomes its window's focused control and the window is
    // asked to activate (its window's FocusControl decides).
    void SetFocus();
    bool Focused() const;
    // False when the control or one of its parents inside its window is hidden or disabled.
    bool CanFocus() const;

    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order) { FTabOrder = order; }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool tabStop);

    // Whether the control uses the key itself (the edit field its caret keys): its window
    // then leaves the key to the control's own handling.
    virtual bool WantsKey(TKey) const { return false; }
    // A key typed in the focused control, offered by its window (TForm::KeyPressed) before
    // the window's own keys; true when it had an effect.
    virtual bool KeyDown(TKey, TShiftState) { return false; }

    // ---- the peer's events; never raise ----
    void Resized() noexcept override;

protected:
    TWinControl(TComponent* owner, TControl* parent, std::unique_ptr<TWinControlPeer> peer);
    TWinControlPeer& WinPeer() const;

    // Called when the control is about to become its window's focused control
    // by the program or the keyboard (not by a mouse click).
    virtual void Entering() {}

    // Lays out the children aligned alBottom and alClient within AlignArea();
    // called whenever the control is resized or a child's alignment changes.
    void Realign();
    virtual TRect AlignArea() const { return ClientRect(); }

private:
    friend class TControl;
    friend class TForm;

    int FTabOrder = 0;
    bool FTabStop = false;
};

// The message of the focus failure.
String CannotFocusMessage();
