#pragma once
// What a backend provides: the window-system objects behind the front's controls
// (their peers), the event loop, message boxes, screens and timers.
//
// Keys: a peer hands every key pressed in a window (Tab, Shift+Tab, the arrows, Enter,
// Space, Esc, any other, with the modifiers held) to the window's TForm::KeyPressed before
// its native control sees it, once, and drops it when that returns true. It neither walks
// the focus nor knows the arrow keys itself.
//
// The front (vcl/*.cpp) keeps every rule and calls only these functions and classes;
// a backend is one folder of .cpp files implementing them (vcl/qt/ for Qt 6 Widgets).
// A peer calls back into its front object only through the functions marked
// "called by the backend" in the front's headers, and never after Detach.

#include "../Buttons.h"
#include "../Dialogs.h"
#include "../ExtCtrls.h"
#include "../Forms.h"
#include "../StdCtrls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// ---- peers ---------------------------------------------------------------------

// A window or a child control of one. Bounds are relative to the parent's client
// area (to the screen's for a window, whose bounds are those of its client area).
class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    // The front object is being destroyed: from now on the peer must not call it.
    virtual void Detach() = 0;

    virtual void SetName(const String& name) = 0;  // for tests and accessibility tools
    virtual TRect BoundsRect() const = 0;
    virtual void SetBounds(const TRect& bounds) = 0;
    // The control's own visibility, whatever its parents'.
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // The front's Font() (name, height, boldness and colour) changed.
    virtual void FontChanged() = 0;
    // Paints the control again soon (its Color, say, changed).
    virtual void Invalidate() = 0;
    virtual void SetAccessibleName(const String& name) = 0;
    // The caption of a window, label or button, the text of an edit field; for a panel,
    // which paints its caption itself, what a screen reader reads out.
    virtual String Text() const = 0;
    virtual void SetText(const String& text) = 0;
    // A control whose text a screen reader is to speak at once, though the focus is elsewhere (a
    // panel's result); set before the control is first shown. AnnounceText then sets the text as
    // SetText does and has it spoken, each time, the same text again too; the front decides when
    // (never an empty text, never off screen). A backend without such means keeps these defaults.
    virtual void SetAnnouncesText(bool) {}
    virtual void AnnounceText(const String& text) { SetText(text); }
};

// A control that can have the keyboard focus (a TWinControl: window, edit field, TBitBtn, panel).
class TWinControlPeer : public TControlPeer {
public:
    // True when the control is its window's focused control and the window is active.
    virtual bool Focused() const = 0;
    // Makes the control its window's focused control (the focus itself when active).
    virtual void SetFocus() = 0;
    // Whether the control is a tab stop. The front walks Tab itself; a backend keeps it only
    // where its toolkit's own focus rules ask (a panel and a window are never tab stops).
    virtual void SetTabStop(bool tabStop) = 0;
};

// A native one-line label with its Color behind the text.
class TLabelPeer : public TControlPeer {
public:
    virtual void SetAlignment(TAlignment alignment) = 0;
    // The size the text takes in the label's font.
    virtual TSize TextExtent(const String& text) const = 0;
};

// A native one-line edit field, text at its top left, holding text of any length (a paste
// is never cut short). On getting the focus it calls the front's FocusIn with the reason.
class TEditPeer : public TWinControlPeer {
public:
    virtual String SelText() const = 0;
    virtual void SelectAll() = 0;
};

// A push button with its glyph left of the caption. A click calls the front's Click.
class TBitBtnPeer : public TWinControlPeer {
public:
    // Shows the glyph's normal image, or its disabled one while the button is disabled,
    // drawn where its mask says it is not transparent; an empty glyph shows none. The front
    // has cut it from its strip (SliceGlyphs); the backend only draws it.
    virtual void SetGlyph(const TGlyph& glyph) = 0;
};

// A flat button that is never focused, its glyph only (as TBitBtnPeer's). A click calls
// the front's Click.
class TSpeedButtonPeer : public TControlPeer {
public:
    virtual void SetGlyph(const TGlyph& glyph) = 0;
};

// A top-level window. It calls the front's PaintRequested to paint its background,
// Resized, and Closed once the user (or Close) has closed it, which hides it.
class TFormPeer : public TWinControlPeer {
public:
    // The frame for the border style (a fixed dialog frame with a close box only, or
    // none); windows other than the main window get no taskbar button; fsStayOnTop puts
    // the window in the always-on-top band. Called while the window is hidden.
    virtual void SetWindowStyle(TFormBorderStyle border, TFormStyle style, bool mainWindow) = 0;
    // A fixed size: the user cannot resize the window.
    virtual void SetClientSize(int width, int height) = 0;
    // Puts a shown window into, or takes it out of, the always-on-top band.
    virtual void SetStayOnTop(bool onTop) = 0;
    // Shows the window and raises it; asks to activate it when activate is true.
    virtual void Show(bool activate) = 0;
    virtual void Close() = 0;
    virtual bool Active() const = 0;
    virtual void Activate() = 0;
    // The control that has, or gets, the focus when the window is active, or null.
    virtual TWinControl* FocusedControl() const = 0;
    // Paints the window at once: waits until it is really on screen, without handling
    // user input (the event loop may not run yet).
    virtual void PaintNow() = 0;
};

// A timer. When it is due it calls the front's Timer.
class TTimerPeer {
public:
    virtual ~TTimerPeer() = default;
    // Starts (or restarts) it every interval milliseconds; false when the system has no timer.
    virtual bool Start(int interval) = 0;
    virtual void Stop() = 0;
};

// The toolkit itself. It calls the front application's ActiveChanged when the program
// becomes the active one or stops being it.
class TApplicationPeer {
public:
    virtual ~TApplicationPeer() = default;
    // Starts the toolkit; the program's icon is the resource "MAINICON".
    virtual void Initialize() = 0;
    // The program's name for the desktop.
    virtual void SetTitle(const String& title) = 0;
    // Handles events until Terminate.
    virtual void Run() = 0;
    virtual void Terminate() = 0;
    // Runs call from the event loop once the event being handled is over, also in a nested
    // loop (a message box's). call never throws. Calls not yet run when the peer goes are dropped.
    virtual void Post(std::function<void()> call) = 0;
};

// arguments: the program's name, then its command line.
std::unique_ptr<TApplicationPeer> CreateApplicationPeer(TApplication& application, const std::vector<String>& arguments);
std::unique_ptr<TFormPeer> CreateFormPeer(TForm& form);
std::unique_ptr<TLabelPeer> CreateLabelPeer(TLabel& label, TControl& parent);
std::unique_ptr<TEditPeer> CreateEditPeer(TEdit& edit, TControl& parent);
std::unique_ptr<TBitBtnPeer> CreateBitBtnPeer(TBitBtn& button, TControl& parent);
std::unique_ptr<TSpeedButtonPeer> CreateSpeedButtonPeer(TSpeedButton& button, TControl& parent);
// Panels and images are drawn by the front (PaintRequested); a panel can have the focus
// from the program or the arrow keys, never from Tab or a click, and shows no sign of it.
std::unique_ptr<TWinControlPeer> CreatePanelPeer(TPanel& panel, TControl& parent);
std::unique_ptr<TControlPeer> CreateImagePeer(TImage& image, TControl& parent);
std::unique_ptr<TTimerPeer> CreateTimerPeer(TTimer& timer);

// ---- resources and screens ------------------------------------------------------------

// The bytes of the program's data resource of that name; false when there is none.
bool ReadResource(const String& name, std::string& data);

// The pixels of the program's bitmap resource of that name, as a pf24bit TBitmap; false
// when there is none.
bool ReadBitmapResource(const String& name, TBitmap& bitmap);

// The primary screen, or the whole desktop over every screen; nothing when there is none.
std::optional<TRect> ScreenRect(bool wholeDesktop);

// ---- the desktop --------------------------------------------------------------------

// What the shell's open request returns when it fails: no such file (or no valid URL), or
// nothing registered for it (or it failed). Success is any value above 32.
constexpr std::intptr_t shellFileNotFound = 2;
constexpr std::intptr_t shellNoAssociation = 31;

// Hands file (a URL such as a mailto: link) to the program the desktop registers for it, with
// the verb operation ("open" is the one every backend knows; any other gives shellFileNotFound
// where the desktop has no verbs). Never runs a command interpreter: the URL goes to the
// desktop's opener as it is. The show command (SW_SHOWMAXIMIZED) is a wish the
// desktop may ignore. Returns a value above 32 on success.
std::intptr_t ShellOpen(const String& operation, const String& file, int showCommand);

// ---- message boxes ---------------------------------------------------------------------

// A modal message box, described by the front. A backend offers exactly two rows of
// buttons, the two the program uses: OK alone, or Yes and No.
enum TMessageBoxButtons { mbxOK, mbxYesNo };
struct TMessageButton {
    String Caption;  // "&Yes": the letter after & chooses it, also without Alt
    String Name;     // "Yes", for tests and accessibility tools
    TModalResult Result;
};
// The buttons of each row, left to right: "OK"; "&Yes", "&No". The first is the default and
// has the focus; Esc chooses the last (OK, or No). The front's (Dialogs.cpp).
std::vector<TMessageButton> MessageButtons(TMessageBoxButtons buttons);
// Where a box of that size goes: centred on the primary screen, never at a negative
// coordinate. The front's (Dialogs.cpp); never raises.
TRect MessageBoxBounds(TSize size) noexcept;
struct TMessageBox {
    String Title;
    String Text;  // lines broken at '\n'; plain text, never markup
    TMsgDlgType Type;  // the system's error or information icon
    TMessageBoxButtons Buttons;
};

// Shows the box modal to the whole program (the event loop runs meanwhile), wrapping lines
// wider than half the screen at word boundaries, where MessageBoxBounds puts a box of its
// size (the size of the window as the backend moves it), and returns the result of the
// button chosen, or mrCancel when the box was closed from its title bar. The front gives
// the focus back afterwards.
TModalResult RunMessageBox(const TMessageBox& box);
