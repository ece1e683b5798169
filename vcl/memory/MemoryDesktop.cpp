// The memory window system and the peers that live in it: bounds, visibility, the focus within
// a window, paints on a recording canvas; the active window, the program's activation, the event
// loop and its clock, timers, message boxes, resources, screens and the desktop's opener. One unit,
// since the peers and their desktop call each other.
#include "MemoryBackend.h"

#include "../Graphics.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <utility>


// Holds the one in-memory window system that the peers, timers, application and message boxes
// below share. Each of them registers here when built and leaves when destroyed, so that the code
// can ask after an event whether a pointer still names something alive. What a test raises enters
// through a peer or the desktop, reaches the front through its events object, and the front's
// answer comes back through the Do functions, which change fields and mark paints pending.
// ProcessEvents then runs posted calls and pending paints, and Advance adds the clock and the
// timers.
MemoryDesktop& Desktop()
{
    static MemoryDesktop desktop;
    return desktop;
}

// Each value returned has three equal bytes, so the order of red, green and blue in a TRGB makes
// no difference to these colours.
TRGB ClassicScheme(TColor color)
{
    switch (color) {
    case clWindow:
    case clBtnHighlight:
        return 0xFFFFFF;
    case clBtnFace:
        return 0xC0C0C0;
    case clBtnShadow:
    case clGrayText:
        return 0x808080;
    default:
        return 0x000000;  // clWindowText, and any other
    }
}

// ---- the window system ---------------------------------------------------------------------------

void MemoryDesktop::Register(MemoryPeer* peer)
{
    FPeers.push_back(peer);
}

void MemoryDesktop::Unregister(MemoryPeer* peer)
{
    std::erase(FPeers, peer);
}

// Compares addresses only and never looks into the peer, so it can be asked about one that an
// event handler may have destroyed.
bool MemoryDesktop::Exists(const MemoryPeer* peer) const
{
    return std::find(FPeers.begin(), FPeers.end(), peer) != FPeers.end();
}

void MemoryDesktop::Register(MemoryTimer* timer)
{
    FTimers.push_back(timer);
}

void MemoryDesktop::Unregister(MemoryTimer* timer)
{
    std::erase(FTimers, timer);
}

void MemoryDesktop::Register(MemoryApplication* application)
{
    FApplication = application;
}

void MemoryDesktop::Unregister(MemoryApplication* application)
{
    // An application that leaves after another has registered must not take the newer one's place
    // away.
    if (FApplication == application)
        FApplication = nullptr;
}

void MemoryDesktop::ActivateWindow(MemoryWindow* window)
{
    // A hidden or disabled window cannot be activated; an open box keeps the activation.
    if (!window->IsVisible || !window->IsEnabled || FBoxesOpen > 0 || FActive == window)
        return;
    FActive = window;
    // Counted only for a real change: a refused request, or one for the window already active,
    // returns above.
    ++window->Activations;
    if (!FProgramActive) {
        // Set before the report, so that a handler of ActiveChanged which activates a window does
        // not come through here and report the activation a second time.
        FProgramActive = true;
        FActiveBeforeSwitch = nullptr;
        if (FApplication)
            FApplication->FEvents.ActiveChanged(true);
    }
    // The handler of ActiveChanged may have destroyed the window or activated another one; the
    // focus is then not this window's to report.
    if (!Exists(window) || FActive != window)
        return;
    // The focused control is told only if it can hold the focus now and is still attached. One
    // that was hidden or disabled stays silent, and a window without a focused control reports no
    // FocusIn.
    MemoryPeer* focused = window->FocusedPeer;
    if (focused && focused->CanHoldFocus() && focused->FEvents)
        focused->FEvents->FocusIn(frWindowActivated);
}

void MemoryDesktop::WindowGone(MemoryWindow* window, bool destroyed)
{
    if (FActive == window)
        FActive = nullptr;
    // A window that is only hidden stays remembered for ActivateProgram, where ActivateWindow
    // refuses it if it is still hidden. A destroyed one has to be forgotten, or the pointer would
    // outlive it.
    if (destroyed && FActiveBeforeSwitch == window)
        FActiveBeforeSwitch = nullptr;
}

bool MemoryDesktop::PressKey(TKey key, TShiftState shift)
{
    MemoryWindow* window = FActive;
    if (!window || FBoxesOpen > 0)
        return false;
    // A focused control that is hidden or disabled gets no keys; they go to the window's own
    // events instead.
    MemoryPeer* target = window->FocusedPeer && window->FocusedPeer->CanHoldFocus() ? window->FocusedPeer : window;
    const bool used = target->FEvents && target->FEvents->KeyPressed(key, shift);
    // KeyPressed may destroy the control, for instance when the key closes its form, so its own
    // handling runs only if it still exists.
    if (!used && Exists(target))
        target->NativeKey(key);
    return used;
}

void MemoryDesktop::DeactivateProgram()
{
    if (!FProgramActive)
        return;
    // Remembered before FActive is cleared, so that ActivateProgram can bring the same window
    // back. The report comes last, when ActiveWindow and ProgramActive already show the new state.
    FActiveBeforeSwitch = FActive;
    FActive = nullptr;
    FProgramActive = false;
    if (FApplication)
        FApplication->FEvents.ActiveChanged(false);
}

void MemoryDesktop::ActivateProgram()
{
    if (FProgramActive)
        return;
    // Taken and cleared in one step, before the handler runs: a handler that switches the program
    // again then works with its own remembered window.
    MemoryWindow* back = std::exchange(FActiveBeforeSwitch, nullptr);
    FProgramActive = true;
    if (FApplication)
        FApplication->FEvents.ActiveChanged(true);
    // The program already counts as active here, so ActivateWindow gives the focus back without a
    // second ActiveChanged. The existence check covers a window destroyed by the handler above.
    if (back && Exists(back))
        ActivateWindow(back);
}

// Without an application there is nobody to ask, and the answer is false, as it is for
// RequestActivate.
bool MemoryDesktop::RequestClose()
{
    return FApplication && FApplication->FEvents.CloseRequested();
}

bool MemoryDesktop::RequestActivate()
{
    return FApplication && FApplication->FEvents.ActivateRequested();
}

// ---- the event loop and its clock ----------------------------------------------------------------

void MemoryDesktop::ProcessEvents()
{
    // Bounded: a paint that asks for another paint each time would loop for ever.
    for (int round = 0; round < 1000; ++round) {
        // Both run in each round, posted calls first, so that a paint shows what those calls
        // changed. The loop ends after a round in which neither had anything to do; a call posted
        // by a paint gets another round.
        const bool ran = FApplication && FApplication->RunPosted();
        const bool painted = PaintDue();
        if (!ran && !painted)
            return;
    }
}

bool MemoryDesktop::PaintDue()
{
    // Collected before the first paint, because a paint handler may create or destroy peers and so
    // change FPeers. A peer that is not on screen keeps its pending paint until it is shown.
    std::vector<MemoryPeer*> due;
    for (MemoryPeer* peer : FPeers)
        if (peer->PaintPending && peer->OnScreen())
            due.push_back(peer);
    // An earlier paint may have destroyed this peer or already painted it, so both conditions are
    // looked at again.
    for (MemoryPeer* peer : due)
        if (Exists(peer) && peer->PaintPending)
            peer->Paint();
    return !due.empty();
}

// With a timer of 30 ms started at 0, Advance(100) stops the clock at 30, 60 and 90, fires at
// each, and ends at 100 with the next event due at 120.
void MemoryDesktop::Advance(int ms)
{
    const int end = FNow + ms;
    // What is already waiting is handled before any time passes, so Advance(0) also runs the event
    // loop and fires the timers due now.
    ProcessEvents();
    for (;;) {
        // Stays at INT_MAX when no timer is running, which ends the loop below. The search starts
        // afresh each time, since the last events may have started, stopped or destroyed timers.
        int next = INT_MAX;
        for (const MemoryTimer* timer : FTimers)
            if (timer->Running)
                next = std::min(next, timer->DueAt);
        if (next > end)
            break;
        FNow = next;
        // A copy, as a handler may add or remove timers during the walk. Each one is then looked
        // up in FTimers before it is touched, because an earlier handler may have destroyed it.
        const std::vector<MemoryTimer*> timers = FTimers;
        for (MemoryTimer* timer : timers) {
            const bool stillThere = std::find(FTimers.begin(), FTimers.end(), timer) != FTimers.end();
            if (!stillThere || !timer->Running || timer->DueAt > FNow)
                continue;
            // Moved on before the event, so that a handler which restarts its timer has the last
            // word on DueAt. Counting from the old due time keeps the rhythm steady, and the step
            // of at least 1 lets an interval of 0 move on instead of falling due at the same
            // moment for ever.
            timer->DueAt += std::max(timer->Interval, 1);
            timer->Fire();
            ProcessEvents();
        }
    }
    FNow = end;
}

void MemoryDesktop::Busy(int ms)
{
    // With a 10 ms timer due at 10, Busy(35) from 0 moves its due time to 35. The next Advance
    // fires it once there and leaves it due at 45; the events for 20 and 30 are not made up for.
    FNow += ms;
    for (MemoryTimer* timer : FTimers)
        if (timer->Running && timer->DueAt < FNow)
            timer->DueAt = FNow;  // overdue: one event, when the loop turns again
}

MemoryDesktop::MemoryDesktop() : Scheme(ClassicScheme) {}

// The clock, the timers, the posted calls and the registered peers are left alone, so times in a
// later test have to be taken relative to Now().
void MemoryDesktop::Reset()
{
    Screen = Bounds(0, 0, 1024, 768);
    WholeDesktop = Bounds(0, 0, 1024, 768);
    Scheme = ClassicScheme;
    CharWidth = 7;
    Depth = 24;
    TimersAvailable = true;
    Resources.clear();
    BitmapResources.clear();
    ShellResult = 42;
    BoxSize = {300, 100};
    Failing.clear();
    ShellCalls.clear();
    Boxes.clear();
    CursorChanges.clear();
    FCursor = crDefault;
    FAnswers.clear();
    // With a window still active the program must stay active too; otherwise the next activation
    // would report ActiveChanged(true) again. No event is raised for the change made here.
    if (!FActive)
        FProgramActive = false;
}

TRGB MemoryDesktop::Painted(TColor color) const
{
    return ColorToRGB(color, Scheme);
}

TGlyph MemoryPeer::ShownGlyph() const
{
    return GlyphOnFace(Glyph, Desktop().Painted(clBtnFace), Desktop().Painted(Font.Color));
}

void MemoryDesktop::MaybeFail(const char* call) const
{
    // Callers ask this before they change or record anything, so a call made to fail leaves its
    // peer as it was.
    if (Failing.count(call))
        throw std::runtime_error(String(call) + " failed");
}

// ---- message boxes ---------------------------------------------------------------------------------

namespace {

// The open box as the front sees it: what it does is recorded with the box.
class MemoryBoxPeer final : public TMessageBoxPeer {
public:
    // Keeps an index, not a reference: a further box opened meanwhile grows Boxes, which may move
    // its elements.
    explicit MemoryBoxPeer(std::size_t index) : FIndex(index) {}

    bool Minimized() const override { return Desktop().Boxes[FIndex].Minimized; }
    void Restore() override
    {
        Desktop().Boxes[FIndex].Minimized = false;
        ++Desktop().Boxes[FIndex].Restores;
    }
    void Activate() override { ++Desktop().Boxes[FIndex].Activations; }

private:
    std::size_t FIndex;
};

} // namespace

void MemoryDesktop::MinimizeOpenBox()
{
    if (!FOpenBoxes.empty())
        Boxes[FOpenBoxes.back().Index].Minimized = true;
}

void MemoryDesktop::UseBlockedWindow()
{
    if (FOpenBoxes.empty())
        return;
    // Copied, since the front's handler may open another box and so make FOpenBoxes move its
    // elements. The box peer lives only for this call.
    const OpenBox open = FOpenBoxes.back();
    MemoryBoxPeer peer(open.Index);
    open.Events->BlockedWindowUsed(peer);
}

// Runs a box from opening to answer within one call, as a modal box blocks its caller. A handler
// run meanwhile may open a further box, which nests: it is answered and closed before this one
// goes on.
TModalResult MemoryDesktop::RunBox(const TMessageBox& box, TMessageBoxEvents& events)
{
    // The place of this box in Boxes, needed again at the end to store the result, when the record
    // may have moved in memory.
    const std::size_t index = Boxes.size();
    Boxes.push_back({box, box.Place ? box.Place(BoxSize) : Bounds(0, 0, BoxSize.cx, BoxSize.cy), mrNone, FCursor});
    FOpenBoxes.push_back({index, &events});
    // The answer is taken before the event loop runs, so a box opened by a posted call or a timer
    // gets the following answer and not this one.
    MemoryBoxAnswer answer = MemoryBoxAnswer::CloseFromTitleBar();
    if (!FAnswers.empty()) {
        answer = std::move(FAnswers.front());
        FAnswers.pop_front();
    }

    // The box is the active window while it is open, its event loop running.
    ++FBoxesOpen;
    // While FBoxesOpen is above 0, ActivateWindow, PressKey and Click do nothing, so no window can
    // become active behind the box.
    FActive = nullptr;
    ProcessEvents();
    if (answer.HoldMs > 0)
        Advance(answer.HoldMs);
    if (answer.WhileOpen)
        answer.WhileOpen();

    TModalResult result = mrCancel;
    switch (answer.How) {
    case MemoryBoxAnswer::Button: {
        const auto chosen = std::find_if(box.Buttons.begin(), box.Buttons.end(),
                                         [&](const TMessageButton& b) { return b.Result == answer.Result; });
        // A result that none of the box's buttons has gives mrNone, so a test asking for an absent
        // button does not get its choice back as if it had been pressed.
        result = chosen != box.Buttons.end() ? chosen->Result : mrNone;  // no such button to press
        break;
    }
    case MemoryBoxAnswer::Enter:
        result = box.Buttons.empty() ? mrCancel : box.Buttons.front().Result;  // the focused button
        break;
    case MemoryBoxAnswer::Escape:
        result = box.EscapeResult;
        break;
    case MemoryBoxAnswer::CloseBox:
        result = mrCancel;
        break;
    }
    // Closed: the window system activates nothing by itself; the program gives the focus back.
    --FBoxesOpen;
    FOpenBoxes.pop_back();
    // Written only after the box has closed; a WhileOpen function that looks at the record still
    // finds mrNone there.
    Boxes[index].Result = result;
    return result;
}

TModalResult RunMessageBox(const TMessageBox& box, TMessageBoxEvents& events)
{
    return Desktop().RunBox(box, events);
}

// ---- the cursor ------------------------------------------------------------------------------------

void MemoryDesktop::SetCursor(TCursor cursor)
{
    // Recorded even when the cursor stays the same, so a test sees each call and not only the
    // changes.
    CursorChanges.push_back(cursor);
    FCursor = cursor;
}

void SetScreenCursor(TCursor cursor)
{
    Desktop().SetCursor(cursor);
}

// ---- timers and the application -------------------------------------------------------------------

MemoryTimer::MemoryTimer(TTimerEvents& events) : FEvents(events)
{
    Desktop().Register(this);
}

MemoryTimer::~MemoryTimer()
{
    Desktop().Unregister(this);
}

bool MemoryTimer::DoStart(int interval)
{
    // Stopped first, so a restart that fails for lack of timers leaves the timer stopped and not
    // running on its old interval.
    Running = false;
    if (!Desktop().TimersAvailable)
        return false;
    Running = true;
    Interval = interval;
    // A restart counts a whole interval from now, whatever was left of the old one. An interval of
    // 0 or less falls due 1 ms later.
    DueAt = Desktop().Now() + std::max(interval, 1);
    ++Starts;
    return true;
}

void MemoryTimer::DoStop()
{
    Running = false;
}

void MemoryTimer::Fire()
{
    FEvents.Timer();
}

MemoryApplication::MemoryApplication(TApplicationEvents& events, const std::vector<String>& arguments)
    : Arguments(arguments), FEvents(events)
{
    Desktop().Register(this);
}

MemoryApplication::~MemoryApplication()
{
    Desktop().Unregister(this);
}

void MemoryApplication::DoRun()
{
    ++Runs;
    // A DoTerminate from before the run is forgotten here; only one that comes during the run ends
    // it.
    FQuit = false;
    const int end = Desktop().Now() + 60000;
    Desktop().ProcessEvents();
    // FQuit is looked at between steps only: after a DoTerminate in a timer's event, the rest of
    // that 10 ms step still passes, with the timers due in it.
    while (!FQuit && Desktop().Now() < end)
        Desktop().Advance(10);
}

void MemoryApplication::DoTerminate()
{
    Desktop().MaybeFail("Terminate");
    ++Terminations;
    FQuit = true;
}

void MemoryApplication::DoPost(std::function<void()> call)
{
    FPosted.push_back(std::move(call));
}

bool MemoryApplication::RunPosted()
{
    bool ran = false;
    // Bounded: a call that posts itself again would loop for ever.
    for (int i = 0; i < 10000 && !FPosted.empty(); ++i) {
        // Taken out of the queue before it is called. The call may open a message box, whose event
        // loop comes back into this function and would otherwise run the same call again.
        const std::function<void()> call = std::move(FPosted.front());
        FPosted.pop_front();
        ran = true;
        call();
    }
    return ran;
}

// ---- resources, screens, the desktop's opener -----------------------------------------------------

bool ReadResource(const String& name, std::string& data)
{
    // A name that a test has not set leaves data untouched and gives false; ReadBitmapResource
    // does the same.
    const auto found = Desktop().Resources.find(name);
    if (found == Desktop().Resources.end())
        return false;
    data = found->second;
    return true;
}

bool ReadBitmapResource(const String& name, TBitmap& bitmap)
{
    const auto found = Desktop().BitmapResources.find(name);
    if (found == Desktop().BitmapResources.end())
        return false;
    bitmap = found->second;
    return true;
}

std::optional<TRect> ScreenRect(bool wholeDesktop)
{
    return wholeDesktop ? Desktop().WholeDesktop : Desktop().Screen;
}

// Opens nothing: the request is recorded and the result the test chose is returned.
std::intptr_t ShellOpen(const String& operation, const String& file, int showCommand)
{
    Desktop().ShellCalls.push_back({operation, file, showCommand});
    return Desktop().ShellResult;
}

// ---- the peers ------------------------------------------------------------------------------


namespace {

// The characters of a UTF-8 text: every byte but the continuation bytes.
int CharCount(const String& text)
{
    // An "é" is the bytes C3 A9: C3 masked with C0 gives C0 and counts, A9 gives 80 and does not,
    // so it is one character. The mask gives the same result whether char is signed or not.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Records what the control paints.
class MemoryCanvas : public TCanvas {
public:
    explicit MemoryCanvas(MemoryPicture& picture) : FPicture(picture) {}

    void FillRect(const TRect& rect, TColor color) override
    {
        // The painted colour is worked out now, so a scheme changed later does not alter what this
        // paint recorded.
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
    MemoryPicture& FPicture;
};

} // namespace

std::optional<TRGB> MemoryPicture::PaintedAt(int x, int y) const
{
    // Searched from the last fill back, since later fills cover earlier ones. Right and Bottom lie
    // outside the rectangle: a fill from 0 to 10 covers x = 9 but not x = 10.
    for (auto fill = Fills.rbegin(); fill != Fills.rend(); ++fill)
        if (x >= fill->Rect.Left && x < fill->Rect.Right && y >= fill->Rect.Top && y < fill->Rect.Bottom)
            return fill->Painted;
    return std::nullopt;
}

// ---- MemoryPeer --------------------------------------------------------------------------------

MemoryPeer::MemoryPeer(MemoryKind kind, TControlEvents& events, MemoryPeer* parent)
    : Kind(kind), Parent(parent), FEvents(&events)
{
    if (Parent)
        Parent->FChildren.push_back(this);
    Desktop().Register(this);
}

// A control has to be destroyed before its parent, whose list and window are still used here. Its
// window forgets it as focused control without any event, so that FocusedPeer never points to a
// destroyed peer.
MemoryPeer::~MemoryPeer()
{
    Desktop().Unregister(this);
    if (!Parent)
        return;
    std::erase(Parent->FChildren, this);
    if (MemoryWindow* window = Window(); window && window->FocusedPeer == this)
        window->FocusedPeer = nullptr;
}

MemoryWindow* MemoryPeer::Window() const
{
    const MemoryPeer* top = this;
    while (top->Parent)
        top = top->Parent;
    // The cast rests on the kind: a peer made with mkWindow has to be a MemoryWindow, as the
    // constructor of MemoryWindow sees to.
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
    // Stops below the window itself, so a control in a hidden or disabled window can still be the
    // one that gets the focus back later.
    for (const MemoryPeer* p = this; p && p->Parent; p = p->Parent)
        if (!p->IsVisible || !p->IsEnabled)
            return false;
    return true;
}

void MemoryPeer::DoDetach()
{
    FEvents = nullptr;
}

void MemoryPeer::DoSetBounds(const TRect& bounds)
{
    // A move alone is neither reported nor painted; only a new width or height is. Rect is already
    // set when Resized is raised, so a handler reads the new size.
    const bool resized = bounds.Width() != Rect.Width() || bounds.Height() != Rect.Height();
    Rect = bounds;
    if (!resized)
        return;
    PaintPending = true;
    if (FEvents)
        FEvents->Resized();
}

void MemoryPeer::DoSetVisible(bool visible)
{
    // Showing what is already shown asks for no paint, and hiding twice does not look at the focus
    // again.
    if (visible == IsVisible)
        return;
    IsVisible = visible;
    if (visible) {
        AskPaintWithChildren();
        return;
    }
    // The window stops being the active one before the focus is looked at, so hiding a window does
    // not make the focus walk inside it.
    if (Kind == mkWindow)
        Desktop().WindowGone(static_cast<MemoryWindow*>(this), false);
    FocusMayBeLost();
}

void MemoryPeer::DoSetEnabled(bool enabled)
{
    IsEnabled = enabled;
    PaintPending = true;
    if (!enabled)
        FocusMayBeLost();
}

void MemoryPeer::DoSetFont(const TFontData& font)
{
    // The first font comes while the control is being made: no report then.
    const bool changed = FFontGiven && !(font == Font);
    Font = font;
    FFontGiven = true;
    PaintPending = true;
    if (changed && FEvents)
        FEvents->MetricsChanged();
}

void MemoryPeer::DoSetColor(TColor color)
{
    Color = color;
    PaintPending = true;
}

TControlEvents* MemoryPeer::Events() const
{
    return FEvents;
}

void MemoryPeer::DoInvalidate()
{
    PaintPending = true;
}

void MemoryPeer::DoSetText(const String& text)
{
    Caption = text;
    // A field given a text has its caret at the end. The controls the front paints are not
    // painted again for a text: their captions are the front's.
    SelStart = text.size();
    SelLength = 0;
}

void MemoryPeer::DoAnnounceText(const String& text)
{
    Desktop().MaybeFail("AnnounceText");
    Announced.push_back(text);
    DoSetText(text);
}

bool MemoryPeer::DoFocused() const
{
    const MemoryWindow* window = Window();
    if (!window || !window->DoActive() || !window->IsEnabled)
        return false;
    // The window itself has the focus only while none of its controls is recorded as focused, even
    // if the recorded one cannot hold it now.
    if (Kind == mkWindow)
        return window->FocusedPeer == nullptr;
    return window->FocusedPeer == this && CanHoldFocus();
}

void MemoryPeer::DoSetFocus()
{
    MemoryWindow* window = Window();
    if (!window)
        return;
    if (Kind == mkWindow)
        window->FocusedPeer = nullptr;
    else
        TakeFocus(frOther);
}

// Needs a control inside a window, which both callers have checked. In an inactive window the
// control is only recorded, and ActivateWindow tells it later; a control that already had the
// focus is not told again.
void MemoryPeer::TakeFocus(TFocusReason reason)
{
    MemoryWindow* window = Window();
    const bool hadIt = window->FocusedPeer == this;
    window->FocusedPeer = this;
    if (!hadIt && window->DoActive() && CanHoldFocus() && FEvents)
        FEvents->FocusIn(reason);
}

void MemoryPeer::FocusMayBeLost()
{
    MemoryWindow* window = Window();
    if (!window || !window->FocusedPeer || window->FocusedPeer->CanHoldFocus())
        return;
    // As a toolkit does, the focus moves on by itself in the active window: the front walks.
    if (window->DoActive() && window->FormEvents())
        window->FormEvents()->FocusWalked(true);
    // The walk may have destroyed the window or moved the focus to another control. Only a focused
    // control that still cannot hold the focus is dropped, which leaves the focus with the window
    // itself.
    if (Desktop().Exists(window) && window->FocusedPeer && !window->FocusedPeer->CanHoldFocus())
        window->FocusedPeer = nullptr;
}

String MemoryPeer::DoSelText() const
{
    // The selection is limited to the text here because Caption can be set without it; substr
    // would throw for a start beyond the end.
    const std::size_t start = std::min(SelStart, Caption.size());
    return Caption.substr(start, SelLength);
}

void MemoryPeer::DoSelectAll()
{
    Desktop().MaybeFail("SelectAll");
    SelStart = 0;
    SelLength = Caption.size();
}

void MemoryPeer::Select(std::size_t start, std::size_t length)
{
    SelStart = std::min(start, Caption.size());
    // The length is limited to what follows the start: with a text of 5 bytes, Select(3, 10)
    // selects 2 and Select(9, 1) selects nothing, at the end.
    SelLength = std::min(length, Caption.size() - SelStart);
}

TSize MemoryPeer::DoTextExtent(const String& text) const
{
    // With the width of 7, "abc" in a font of height -11 measures 21 by 13; the sign of the height
    // does not matter.
    return {CharCount(text) * Desktop().CharWidth, std::abs(Font.Height) + 2};
}

void MemoryPeer::Click()
{
    if (Desktop().BoxOpen() || !OnScreen())
        return;
    for (const MemoryPeer* p = this; p; p = p->Parent)
        if (!p->IsEnabled)
            return;
    MemoryWindow* window = Window();
    if (!window)
        return;
    Desktop().ActivateWindow(window);  // a click activates its window
    // Activating the window raises events, and a handler may have destroyed this control.
    if (!Desktop().Exists(this))
        return;
    if (Kind == mkEdit || Kind == mkBitBtn) {
        TakeFocus(frMouse);
        if (Kind == mkEdit) {  // the caret goes where the click was
            SelStart = Caption.size();
            SelLength = 0;
        }
    }
    // A speed button clicks without taking the focus, so the control that had it keeps it.
    if ((Kind == mkBitBtn || Kind == mkSpeedButton) && FEvents)
        FEvents->Clicked();
}

void MemoryPeer::FocusArrives(TFocusReason reason)
{
    if (MemoryWindow* window = Window())
        window->FocusedPeer = Kind == mkWindow ? nullptr : this;
    if (FEvents)
        FEvents->FocusIn(reason);
}

const MemoryPicture& MemoryPeer::Paint()
{
    // Drawn into a picture of its own, so LastPaint still holds the paint before until this one is
    // complete. A detached peer gets an empty picture.
    MemoryPicture picture;
    MemoryCanvas canvas(picture);
    ++Paints;
    // Cleared before the front paints: a DoInvalidate during the paint then asks for one more
    // paint instead of being lost.
    PaintPending = false;
    if (FEvents)
        FEvents->PaintRequested(canvas);
    LastPaint = std::move(picture);
    return LastPaint;
}

void MemoryPeer::PaintWithChildren()
{
    Paint();
    // A copy, since a paint handler may add or remove children. Only a child's own visibility is
    // asked, as the walk gets here through parents that are shown.
    const std::vector<MemoryPeer*> children = FChildren;
    for (MemoryPeer* child : children)
        if (Desktop().Exists(child) && child->IsVisible)
            child->PaintWithChildren();
}

void MemoryPeer::AskPaintWithChildren()
{
    PaintPending = true;
    // Hidden children are marked too; PaintDue leaves them waiting until they are on screen.
    for (MemoryPeer* child : FChildren)
        child->AskPaintWithChildren();
}

void MemoryPeer::Resize(int width, int height)
{
    DoSetBounds(Bounds(Rect.Left, Rect.Top, width, height));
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

// Runs before the base destructor takes the window out of the desktop's list, and clears both
// places where the desktop may still point to it.
MemoryWindow::~MemoryWindow()
{
    Desktop().WindowGone(this, true);
}

bool MemoryWindow::DoActive() const
{
    return Desktop().ActiveWindow() == this;
}

void MemoryWindow::DoDetach()
{
    // Both pointers lead to the same front object, so both have to go; otherwise DoClose could
    // still report to a front that has let go.
    FFormEvents = nullptr;
    MemoryPeer::DoDetach();
}

void MemoryWindow::DoSetWindowStyle(TFormBorderStyle border, TFormStyle style, bool mainWindow)
{
    Border = border;
    Style = style;
    MainWindow = mainWindow;
    StayOnTop = style == fsStayOnTop;
    ++WindowStyles;
}

void MemoryWindow::DoSetClientSize(int width, int height)
{
    FixedSize = true;
    DoSetBounds(Bounds(Rect.Left, Rect.Top, width, height));
}

void MemoryWindow::DoShow(bool activate)
{
    Shows.push_back(activate);
    // Shown first, because ActivateWindow refuses a hidden window.
    DoSetVisible(true);
    if (activate)
        DoActivate();
}

void MemoryWindow::DoClose()
{
    ++Closes;
    DoSetVisible(false);
    // Reported last, with the window already hidden and inactive, and nothing here uses the window
    // afterwards.
    if (FFormEvents)
        FFormEvents->Closed();
}

TFormEvents* MemoryWindow::FormEvents() const
{
    return FFormEvents;
}

void MemoryWindow::CloseFromTitleBar()
{
    DoClose();
}

void MemoryWindow::DoActivate()
{
    ++ActivationRequests;
    Desktop().ActivateWindow(this);
}

TControlEvents* MemoryWindow::DoFocusedControl() const
{
    // Gives null for a detached control as well as for a window that holds the focus itself.
    return FocusedPeer ? FocusedPeer->FEvents : nullptr;
}

void MemoryWindow::DoPaintNow()
{
    // Paints at once, without the event loop and whether or not a paint was pending; a hidden
    // window is left alone.
    if (IsVisible)
        PaintWithChildren();
}

// Every character of a box's text as wide as every other, as in every other text here.
int MessageBoxTextWidth(const String& line)
{
    return CharCount(line) * Desktop().CharWidth;
}
