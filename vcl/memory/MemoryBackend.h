#pragma once
// The in-memory backend, built for the tests only: peers that keep what the front gives them in
// plain fields, on a window system small enough to follow by hand.
//
// - One window is the active one at a time (or none). Each window keeps its focused control, also
//   while it is hidden or inactive; a control is Focused only while its window is the active one
//   and it and its parents are shown and enabled. Activating a window gives its focused control the
//   focus back (FocusIn(frWindowActivated)); SetFocus in the active window reports FocusIn(frOther)
//   when the focus really moves.
// - The program is the active one from its first activated window until a test deactivates it
//   (Desktop().DeactivateProgram()); hiding windows does not change it.
// - Nothing happens by itself: a test raises what a user or the system would (a click, a key, the
//   focus arriving, a paint, a resize, a close, the program (de)activated, the taskbar's requests),
//   runs the event loop (Desktop().ProcessEvents(): posted calls, then the paints asked for) and lets
//   time pass (Desktop().Advance(ms): the timers fall due in order; Desktop().Busy(ms): inside an
//   event, with none handled).
// - A message box is answered at once, by the next answer a test gave (AnswerNextBox), or from its
//   close box when there is none; every box is recorded with what the front described. Every
//   character of a box's text is CharWidth wide (MessageBoxTextWidth).
//
// A test reaches a control's peer with MemoryPeerOf(control->Peer()), a window's with
// MemoryWindowOf, and everything else through Desktop().

#include "../backend/Peers.h"

#include <atomic>
#include <deque>
#include <map>
#include <set>

// ---- what a paint drew ----------------------------------------------------------------------

// Each colour as the front gave it and as it was painted (through the front's colour rule with
// the desktop's scheme).
struct MemoryFill {
    TRect Rect;
    TColor Color;
    TRGB Painted;
};

struct MemoryText {
    TRect Clip;
    TRect Box;
    String Text;
    TColor Color;
    TRGB Painted;
};

struct MemoryBitmapDrawn {
    TRect Rect;  // at the bitmap's own size for Draw, the given rectangle for StretchDraw
    bool Stretched;
};

struct MemoryPicture {
    std::vector<MemoryFill> Fills;
    std::vector<MemoryText> Texts;
    std::vector<MemoryBitmapDrawn> Bitmaps;

    // What the last fill covering x, y painted there; nothing where no fill reached.
    std::optional<TRGB> PaintedAt(int x, int y) const;
};

// ---- peers -------------------------------------------------------------------------------------

enum MemoryKind { mkWindow, mkLabel, mkEdit, mkBitBtn, mkSpeedButton, mkPanel, mkImage };

class MemoryWindow;

// What every control's peer keeps, and the events a test raises on it. The peers of each kind
// (vcl/memory/MemoryPeers.cpp) forward the agreement's calls to the functions below.
class MemoryPeer {
public:
    MemoryPeer(MemoryKind kind, TControlEvents& events, MemoryPeer* parent);
    virtual ~MemoryPeer();
    MemoryPeer(const MemoryPeer&) = delete;
    MemoryPeer& operator=(const MemoryPeer&) = delete;

    const MemoryKind Kind;
    MemoryPeer* const Parent;  // null for a window
    // The window the control is in (itself for a window); null for a control outside any.
    MemoryWindow* Window() const;

    // ---- what the front gave ----
    String Name;
    String AccessibleName;
    TRect Rect;
    bool IsVisible = false;  // its own visibility, whatever its parents'
    bool IsEnabled = true;
    TFontData Font;
    TColor Color = clBtnFace;
    String Caption;  // a caption, a field's text, or what a screen reader reads of a panel
    bool TabStop = false;
    TAlignment Alignment = taLeftJustify;
    TGlyph Glyph;
    bool AnnouncesText = false;
    std::vector<String> Announced;  // every text given to AnnounceText, in order
    // A field's selection, in bytes of Caption.
    std::size_t SelStart = 0;
    std::size_t SelLength = 0;

    // ---- what happened to it ----
    bool PaintPending = false;  // to be painted by the event loop once on screen
    int Paints = 0;
    MemoryPicture LastPaint;
    std::vector<TKey> NativeKeys;  // the keys the front left to the control's own handling

    // ---- what a test raises ----
    // A left click: activates the window, focuses a field or a push button (frMouse; a field then
    // places its caret, which clears the selection) and clicks a button. Nothing for a control that
    // is not on screen or not enabled, nor while a message box is open.
    void Click();
    // The focus arrives for that reason: the control becomes its window's focused control and is
    // told so, whatever the window's state.
    void FocusArrives(TFocusReason reason);
    // Paints now; returns what was drawn.
    const MemoryPicture& Paint();
    // The user (or the window system) gives it another size.
    void Resize(int width, int height);
    // The font it is shown in changed under it (another screen's scale).
    void ChangeMetrics();
    // Selects length bytes of a field's text from start, as the user would.
    void Select(std::size_t start, std::size_t length);

    // The glyph as the desktop shows it now: on the button's face, in its text colour (the
    // front's GlyphOnFace with the desktop's scheme), as every backend shows its glyphs.
    TGlyph ShownGlyph() const;
    // Shown on screen: it and every parent shown.
    bool OnScreen() const;
    // Able to hold its window's focus: it and its parents inside the window shown and enabled.
    bool CanHoldFocus() const;

    // ---- the agreement's calls, shared by every kind (each kind's peer forwards its override here) ----
    void DoDetach();
    void DoSetBounds(const TRect& bounds);
    void DoSetVisible(bool visible);
    void DoSetEnabled(bool enabled);
    void DoSetFont(const TFontData& font);
    void DoSetColor(TColor color);
    void DoInvalidate();
    void DoSetText(const String& text);
    void DoAnnounceText(const String& text);
    bool DoFocused() const;
    void DoSetFocus();
    String DoSelText() const;
    void DoSelectAll();
    TSize DoTextExtent(const String& text) const;

protected:
    TControlEvents* Events() const;

private:
    friend class MemoryDesktop;
    friend class MemoryWindow;
    // The focus moves to it within its window; told when that is the active one and it did not
    // have the focus.
    void TakeFocus(TFocusReason reason);
    // After it was hidden or disabled: its window's focused control may no longer hold the focus.
    void FocusMayBeLost();
    // The native control's own handling of a key the front left.
    void NativeKey(TKey key);
    void AskPaintWithChildren();
    // Paints it and every child on screen, now.
    void PaintWithChildren();

    TControlEvents* FEvents;  // null once detached
    std::vector<MemoryPeer*> FChildren;
    bool FFontGiven = false;
};

// A top-level window's peer.
class MemoryWindow : public MemoryPeer {
public:
    explicit MemoryWindow(TFormEvents& events);
    ~MemoryWindow() override;

    // ---- what the front gave ----
    TFormBorderStyle Border = bsDialog;
    TFormStyle Style = fsNormal;
    bool MainWindow = false;
    int WindowStyles = 0;  // how often the frame was given (SetWindowStyle)
    bool FixedSize = false;
    bool StayOnTop = false;  // in the always-on-top band now
    // The focused control, kept while the window is hidden or inactive; null when the window
    // itself has the focus.
    MemoryPeer* FocusedPeer = nullptr;

    // ---- what happened to it ----
    std::vector<bool> Shows;  // each Show, with whether it asked to activate
    int Closes = 0;
    int ActivationRequests = 0;  // how often the front asked to activate it
    int Activations = 0;         // how often it became the active window

    bool DoActive() const;

    // ---- the agreement's calls (the window peer forwards its overrides here) ----
    void DoDetach();
    void DoSetWindowStyle(TFormBorderStyle border, TFormStyle style, bool mainWindow);
    void DoSetClientSize(int width, int height);
    void DoShow(bool activate);
    // Closes it as its close box does: hidden, then reported.
    void DoClose();
    // What a test raises: the user closes it from its title bar.
    void CloseFromTitleBar();
    void DoActivate();
    TControlEvents* DoFocusedControl() const;
    void DoPaintNow();

private:
    friend class MemoryDesktop;
    friend class MemoryPeer;
    TFormEvents* FormEvents() const;

    TFormEvents* FFormEvents;  // null once detached
};

// What a timer's peer keeps (the peer itself, in MemoryPeers.cpp, forwards Start and Stop here).
class MemoryTimer {
public:
    explicit MemoryTimer(TTimerEvents& events);
    virtual ~MemoryTimer();
    MemoryTimer(const MemoryTimer&) = delete;
    MemoryTimer& operator=(const MemoryTimer&) = delete;

    bool Running = false;
    int Interval = 0;
    int Starts = 0;  // how often it was started (or restarted)
    int DueAt = 0;   // on the desktop's clock, while running

    // It is due now: reported whether running or not (Advance fires only running timers).
    void Fire();

    bool DoStart(int interval);
    void DoStop();

private:
    TTimerEvents& FEvents;
};

// What the application's peer keeps (the peer itself, in MemoryPeers.cpp, forwards here).
class MemoryApplication {
public:
    MemoryApplication(TApplicationEvents& events, const std::vector<String>& arguments);
    virtual ~MemoryApplication();
    MemoryApplication(const MemoryApplication&) = delete;
    MemoryApplication& operator=(const MemoryApplication&) = delete;

    std::vector<String> Arguments;
    String Title;
    int Initializations = 0;
    int IconShows = 0;
    int Runs = 0;
    int Terminations = 0;

    // Handles events (and lets time pass, 10 ms at a step) until Terminate, or a minute has passed.
    void DoRun();
    void DoTerminate();
    void DoPost(std::function<void()> call);

private:
    friend class MemoryDesktop;
    // Runs the posted calls, also those they post; false when there were none.
    bool RunPosted();

    TApplicationEvents& FEvents;
    std::deque<std::function<void()>> FPosted;
    bool FQuit = false;
};

// ---- the desktop ---------------------------------------------------------------------------------

// The classic Windows scheme's colours (the desktop's, unless a test sets another).
TRGB ClassicScheme(TColor color);

struct MemoryShellCall {
    String Operation;
    String File;
    int ShowCommand;
};

// How the next message box is answered.
struct MemoryBoxAnswer {
    enum THow { Button, Enter, Escape, CloseBox };
    THow How = CloseBox;
    TModalResult Result = mrNone;  // the button chosen, for Button
    // The box stays open this long first, its event loop running (the timers fall due).
    int HoldMs = 0;
    // Runs while the box is open, just before it is answered.
    std::function<void()> WhileOpen;

    static MemoryBoxAnswer ChooseButton(TModalResult result) { return {Button, result, 0, nullptr}; }
    static MemoryBoxAnswer PressEnter() { return {Enter, mrNone, 0, nullptr}; }
    static MemoryBoxAnswer PressEscape() { return {Escape, mrNone, 0, nullptr}; }
    static MemoryBoxAnswer CloseFromTitleBar() { return {CloseBox, mrNone, 0, nullptr}; }
};

// A message box as it was shown and answered.
struct MemorySeenBox {
    TMessageBox Box;
    TRect Placed;  // where Place put a box of Desktop().BoxSize
    TModalResult Result = mrNone;
    TCursor Cursor = crDefault;  // what the pointer showed over the program while it was open
    bool Minimized = false;  // by the window manager (Desktop().MinimizeOpenBox), until restored
    int Restores = 0;        // how often the front restored it
    int Activations = 0;     // how often the front activated it
};

class MemoryDesktop {
public:
    MemoryDesktop();

    // ---- what a test sets (Reset puts these back) ----
    std::optional<TRect> Screen = Bounds(0, 0, 1024, 768);
    std::optional<TRect> WholeDesktop = Bounds(0, 0, 1024, 768);
    // The desktop's own colour for each system colour; the classic Windows scheme unless set.
    std::function<TRGB(TColor)> Scheme;
    int CharWidth = 7;  // every character of every text, in every font
    int Depth = 24;     // bits per pixel of the screen
    bool TimersAvailable = true;
    std::map<String, std::string> Resources;
    std::map<String, TBitmap> BitmapResources;
    std::intptr_t ShellResult = 42;
    TSize BoxSize = {300, 100};  // the size of every message box, for its Place
    // The calls of the agreement that fail (raise std::runtime_error "<name> failed"): "SelectAll",
    // "Terminate", "AnnounceText".
    std::set<String> Failing;

    // ---- what the front did ----
    std::vector<MemoryShellCall> ShellCalls;
    std::vector<MemorySeenBox> Boxes;
    std::vector<TCursor> CursorChanges;  // every cursor set (SetScreenCursor), in order

    // ---- the window system ----
    MemoryWindow* ActiveWindow() const { return FActive; }
    bool ProgramActive() const { return FProgramActive; }
    bool BoxOpen() const { return FBoxesOpen > 0; }
    MemoryApplication* ApplicationPeer() const { return FApplication; }
    // Every timer there is, oldest first.
    const std::vector<MemoryTimer*>& Timers() const { return FTimers; }
    int Now() const { return FNow; }
    // What the pointer shows over the program's windows. A test's second thread may watch it
    // while a handler keeps the event loop waiting.
    TCursor Cursor() const { return FCursor; }

    // ---- what a test raises ----
    // A key typed: to the focused control of the active window (the window's own events when it
    // has none), then, when the front leaves it, to the control's own handling (Space clicks a push
    // button). True when the front used it; nothing happens without an active window.
    bool PressKey(TKey key, TShiftState shift = 0);
    // Another program becomes the active one, and this one again (its last active window with it).
    void DeactivateProgram();
    void ActivateProgram();
    // The taskbar button's Close and activation; what the front answered.
    bool RequestClose();
    bool RequestActivate();
    // The event loop until nothing is left: the posted calls, then the paints asked for.
    void ProcessEvents();
    // Time passes: the running timers fall due in order, the event loop running between.
    void Advance(int ms);
    // The program is busy for ms inside an event (a long computation in a handler): the clock
    // moves on and no event is handled. A timer that falls due meanwhile is overdue: it fires
    // once, at the next turn of the event loop (Advance), however many intervals went by.
    void Busy(int ms);
    // How the next message box that opens is answered (in the order given).
    void AnswerNextBox(MemoryBoxAnswer answer) { FAnswers.push_back(std::move(answer)); }
    // While a box is open (MemoryBoxAnswer::WhileOpen): the window manager minimises it; the user
    // clicks a window it blocks. Each acts on the innermost open box; nothing when none is open.
    void MinimizeOpenBox();
    void UseBlockedWindow();

    // What a test set and what was recorded back to the start; the windows and peers stay.
    void Reset();

    // ---- for the peers ----
    void Register(MemoryPeer* peer);
    void Unregister(MemoryPeer* peer);
    bool Exists(const MemoryPeer* peer) const;
    void Register(MemoryTimer* timer);
    void Unregister(MemoryTimer* timer);
    void Register(MemoryApplication* application);
    void Unregister(MemoryApplication* application);
    void ActivateWindow(MemoryWindow* window);
    // The window is hidden or going: it is no longer the active one.
    void WindowGone(MemoryWindow* window, bool destroyed);
    TRGB Painted(TColor color) const;
    // Raises std::runtime_error when a test made that call fail.
    void MaybeFail(const char* call) const;
    TModalResult RunBox(const TMessageBox& box, TMessageBoxEvents& events);
    void SetCursor(TCursor cursor);

private:
    bool PaintDue();

    std::vector<MemoryPeer*> FPeers;
    std::vector<MemoryTimer*> FTimers;
    MemoryApplication* FApplication = nullptr;
    MemoryWindow* FActive = nullptr;
    MemoryWindow* FActiveBeforeSwitch = nullptr;  // while another program is active
    bool FProgramActive = false;
    int FBoxesOpen = 0;
    int FNow = 0;
    std::deque<MemoryBoxAnswer> FAnswers;
    std::atomic<TCursor> FCursor = crDefault;
    struct OpenBox {
        std::size_t Index;  // in Boxes
        TMessageBoxEvents* Events;
    };
    std::vector<OpenBox> FOpenBoxes;  // the innermost last
};

MemoryDesktop& Desktop();

// The memory peer behind a front control's peer (control->Peer()); null for any other.
MemoryPeer* MemoryPeerOf(TControlPeer* peer);
MemoryWindow* MemoryWindowOf(TControlPeer* peer);
