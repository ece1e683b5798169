// The peer of each kind: the agreement's interface, forwarded to what every memory peer keeps
// (MemoryPeer, MemoryWindow).
#include "MemoryBackend.h"

#include <utility>

namespace {

// A peer interface Peer kept by State (MemoryPeer, or MemoryWindow for a window).
template <class Peer, class State = MemoryPeer>
class MemoryControl : public Peer, public State {
public:
    // Hands its arguments on untouched, so one template serves both states: controls pass kind,
    // events and parent, a window only its events.
    template <class... Args>
    explicit MemoryControl(Args&&... args) : State(std::forward<Args>(args)...)
    {
    }

    // The State:: prefix starts the lookup in the state class, MemoryWindow for a form and
    // MemoryPeer for the rest, and not in the peer interface, which is the other base.
    void Detach() override { State::DoDetach(); }
    // The this-> is needed: Name comes from a base that depends on a template parameter, where a
    // bare name would not be looked up.
    void SetName(const String& name) override { this->Name = name; }
    TRect BoundsRect() const override { return this->Rect; }
    void SetBounds(const TRect& bounds) override { State::DoSetBounds(bounds); }
    // The control's own flag only: a visible control in a hidden panel still answers true.
    // OnScreen() is what asks the parents.
    bool Visible() const override { return this->IsVisible; }
    void SetVisible(bool visible) override { State::DoSetVisible(visible); }
    void SetEnabled(bool enabled) override { State::DoSetEnabled(enabled); }
    void SetFont(const TFontData& font) override { State::DoSetFont(font); }
    void SetColor(TColor color) override { State::DoSetColor(color); }
    void Invalidate() override { State::DoInvalidate(); }
    void SetAccessibleName(const String& name) override { this->AccessibleName = name; }
    String Text() const override { return this->Caption; }
    void SetText(const String& text) override { State::DoSetText(text); }
    void SetAnnouncesText(bool announces) override { this->AnnouncesText = announces; }
    void AnnounceText(const String& text) override { State::DoAnnounceText(text); }
};

// Adds the focus members for peers whose interface has them. It serves as it stands for panels,
// and as the base for edits, push buttons and forms.
template <class Peer, class State = MemoryPeer>
class MemoryWinControl : public MemoryControl<Peer, State> {
public:
    using MemoryControl<Peer, State>::MemoryControl;

    bool Focused() const override { return State::DoFocused(); }
    void SetFocus() override { State::DoSetFocus(); }
    // Only stored: setting it neither moves the focus nor asks for a paint.
    void SetTabStop(bool tabStop) override { this->TabStop = tabStop; }
};

class MemoryLabel : public MemoryControl<TLabelPeer> {
public:
    using MemoryControl::MemoryControl;

    void SetAlignment(TAlignment alignment) override { Alignment = alignment; }
    // Naming MemoryPeer directly is enough here, since it is the default State and this class is
    // no template.
    TSize TextExtent(const String& text) const override { return MemoryPeer::DoTextExtent(text); }
};

class MemoryEdit : public MemoryWinControl<TEditPeer> {
public:
    using MemoryWinControl::MemoryWinControl;

    String SelText() const override { return MemoryPeer::DoSelText(); }
    void SelectAll() override { MemoryPeer::DoSelectAll(); }
};

class MemoryBitBtn : public MemoryWinControl<TBitBtnPeer> {
public:
    using MemoryWinControl::MemoryWinControl;

    void SetGlyph(const TGlyph& glyph) override { Glyph = glyph; }
};

// Built on MemoryControl and not MemoryWinControl, so it has no focus members, in keeping with
// Click(), which gives a speed button no focus.
class MemorySpeedButton : public MemoryControl<TSpeedButtonPeer> {
public:
    using MemoryControl::MemoryControl;

    void SetGlyph(const TGlyph& glyph) override { Glyph = glyph; }
};

// The one peer whose State is MemoryWindow, so the forwarding inherited from the templates reaches
// the window's members as well as the general ones.
class MemoryFormPeer : public MemoryWinControl<TFormPeer, MemoryWindow> {
public:
    using MemoryWinControl::MemoryWinControl;

    void SetWindowStyle(TFormBorderStyle border, TFormStyle style, bool mainWindow) override
    {
        MemoryWindow::DoSetWindowStyle(border, style, mainWindow);
    }
    void SetClientSize(int width, int height) override { MemoryWindow::DoSetClientSize(width, height); }
    // Changes this flag alone; the stored Style stays as it was given, so the two may differ
    // afterwards.
    void SetStayOnTop(bool onTop) override { StayOnTop = onTop; }
    void Show(bool activate) override { MemoryWindow::DoShow(activate); }
    void Close() override { MemoryWindow::DoClose(); }
    bool Active() const override { return MemoryWindow::DoActive(); }
    void Activate() override { MemoryWindow::DoActivate(); }
    TControlEvents* FocusedControl() const override { return MemoryWindow::DoFocusedControl(); }
    void PaintNow() override { MemoryWindow::DoPaintNow(); }
};

// Like the controls, joins an interface to the class that keeps the state, but without a template,
// as there is one kind only.
class MemoryTimerPeer : public TTimerPeer, public MemoryTimer {
public:
    using MemoryTimer::MemoryTimer;

    bool Start(int interval) override { return DoStart(interval); }
    void Stop() override { DoStop(); }
};

class MemoryApplicationPeer : public TApplicationPeer, public MemoryApplication {
public:
    using MemoryApplication::MemoryApplication;

    // Only counted, as is ShowIcon(): nothing else happens on the call.
    void Initialize() override { ++Initializations; }
    void SetTitle(const String& title) override { Title = title; }
    void ShowIcon() override { ++IconShows; }
    void Run() override { DoRun(); }
    void Terminate() override { DoTerminate(); }
    // The call arrives by value and is moved on, which spares copying whatever the function has
    // captured.
    void Post(std::function<void()> call) override { DoPost(std::move(call)); }
};

} // namespace

MemoryPeer* MemoryPeerOf(TControlPeer* peer)
{
    // The interface and the state are separate bases of the same object, so only a dynamic cast
    // gets from one to the other. It gives null for a null pointer or a peer that is not a memory
    // peer.
    return dynamic_cast<MemoryPeer*>(peer);
}

MemoryWindow* MemoryWindowOf(TControlPeer* peer)
{
    // Null also for a memory peer that is not a window.
    return dynamic_cast<MemoryWindow*>(peer);
}

std::unique_ptr<TFormPeer> CreateFormPeer(TFormEvents& events)
{
    // No kind and no parent are passed: MemoryWindow's constructor sets mkWindow and a null parent
    // itself.
    return std::make_unique<MemoryFormPeer>(events);
}

std::unique_ptr<TLabelPeer> CreateLabelPeer(TControlEvents& events, TControlPeer& parent)
{
    // The parent only gets a pointer to the new peer in its child list; the caller owns the peer
    // and must destroy it before the parent, because its destructor edits that list.
    return std::make_unique<MemoryLabel>(mkLabel, events, MemoryPeerOf(&parent));
}

std::unique_ptr<TEditPeer> CreateEditPeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<MemoryEdit>(mkEdit, events, MemoryPeerOf(&parent));
}

std::unique_ptr<TBitBtnPeer> CreateBitBtnPeer(TControlEvents& events, TControlPeer& parent)
{
    // The kind must match the class made here: Click() and NativeKey() go by Kind, not by the C++
    // type, when they decide whether a button was pressed.
    return std::make_unique<MemoryBitBtn>(mkBitBtn, events, MemoryPeerOf(&parent));
}

std::unique_ptr<TSpeedButtonPeer> CreateSpeedButtonPeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<MemorySpeedButton>(mkSpeedButton, events, MemoryPeerOf(&parent));
}

std::unique_ptr<TWinControlPeer> CreatePanelPeer(TControlEvents& events, TControlPeer& parent)
{
    // A panel adds nothing to the shared members, so the template itself is the peer.
    return std::make_unique<MemoryWinControl<TWinControlPeer>>(mkPanel, events, MemoryPeerOf(&parent));
}

std::unique_ptr<TControlPeer> CreateImagePeer(TControlEvents& events, TControlPeer& parent)
{
    // Without the focus members, as an image's interface is the plain TControlPeer.
    return std::make_unique<MemoryControl<TControlPeer>>(mkImage, events, MemoryPeerOf(&parent));
}

std::unique_ptr<TTimerPeer> CreateTimerPeer(TTimerEvents& events)
{
    return std::make_unique<MemoryTimerPeer>(events);
}

std::unique_ptr<TApplicationPeer> CreateApplicationPeer(TApplicationEvents& events, const std::vector<String>& arguments)
{
    return std::make_unique<MemoryApplicationPeer>(events, arguments);
}
