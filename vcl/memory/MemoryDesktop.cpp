// The memory window system: the active window, the program's activation, the event loop and its
// clock, timers, message boxes, resources, screens and the desktop's opener.
#include "MemoryBackend.h"

#include "../Graphics.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <utility>

MemoryDesktop& Desktop()
{
    static MemoryDesktop desktop;
    return desktop;
}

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
    if (FApplication == application)
        FApplication = nullptr;
}

void MemoryDesktop::Activate(MemoryWindow* window)
{
    // A hidden or disabled window cannot be activated; an open box keeps the activation.
    if (!window->IsVisible || !window->IsEnabled || FBoxesOpen > 0 || FActive == window)
        return;
    FActive = window;
    ++window->Activations;
    if (!FProgramActive) {
        FProgramActive = true;
        FActiveBeforeSwitch = nullptr;
        if (FApplication)
            FApplication->FEvents.ActiveChanged(true);
    }
    if (!Exists(window) || FActive != window)
        return;
    MemoryPeer* focused = window->FocusedPeer;
    if (focused && focused->CanHoldFocus() && focused->FEvents)
        focused->FEvents->FocusIn(frWindowActivated);
}

void MemoryDesktop::WindowGone(MemoryWindow* window, bool destroyed)
{
    if (FActive == window)
        FActive = nullptr;
    if (destroyed && FActiveBeforeSwitch == window)
        FActiveBeforeSwitch = nullptr;
}

bool MemoryDesktop::PressKey(TKey key, TShiftState shift)
{
    MemoryWindow* window = FActive;
    if (!window || FBoxesOpen > 0)
        return false;
    MemoryPeer* target = window->FocusedPeer && window->FocusedPeer->CanHoldFocus() ? window->FocusedPeer : window;
    const bool used = target->FEvents && target->FEvents->KeyPressed(key, shift);
    if (!used && Exists(target))
        target->NativeKey(key);
    return used;
}

void MemoryDesktop::DeactivateProgram()
{
    if (!FProgramActive)
        return;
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
    MemoryWindow* back = std::exchange(FActiveBeforeSwitch, nullptr);
    FProgramActive = true;
    if (FApplication)
        FApplication->FEvents.ActiveChanged(true);
    if (back && Exists(back))
        Activate(back);
}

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
        const bool ran = FApplication && FApplication->RunPosted();
        const bool painted = PaintDue();
        if (!ran && !painted)
            return;
    }
}

bool MemoryDesktop::PaintDue()
{
    std::vector<MemoryPeer*> due;
    for (MemoryPeer* peer : FPeers)
        if (peer->PaintPending && peer->OnScreen())
            due.push_back(peer);
    for (MemoryPeer* peer : due)
        if (Exists(peer) && peer->PaintPending)
            peer->Paint();
    return !due.empty();
}

void MemoryDesktop::Advance(int ms)
{
    const int end = FNow + ms;
    ProcessEvents();
    for (;;) {
        int next = INT_MAX;
        for (const MemoryTimer* timer : FTimers)
            if (timer->Running)
                next = std::min(next, timer->DueAt);
        if (next > end)
            break;
        FNow = next;
        const std::vector<MemoryTimer*> timers = FTimers;
        for (MemoryTimer* timer : timers) {
            const bool stillThere = std::find(FTimers.begin(), FTimers.end(), timer) != FTimers.end();
            if (!stillThere || !timer->Running || timer->DueAt > FNow)
                continue;
            timer->DueAt += std::max(timer->Interval, 1);
            timer->Fire();
            ProcessEvents();
        }
    }
    FNow = end;
}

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
    FAnswers.clear();
    if (!FActive)
        FProgramActive = false;
}

TRGB MemoryDesktop::Painted(TColor color) const
{
    return ColorToRGB(color, Scheme);
}

void MemoryDesktop::MaybeFail(const char* call) const
{
    if (Failing.count(call))
        throw std::runtime_error(String(call) + " failed");
}

// ---- message boxes ---------------------------------------------------------------------------------

TModalResult MemoryDesktop::RunBox(const TMessageBox& box)
{
    const std::size_t index = Boxes.size();
    Boxes.push_back({box, box.Place ? box.Place(BoxSize) : Bounds(0, 0, BoxSize.cx, BoxSize.cy), mrNone});
    MemoryBoxAnswer answer = MemoryBoxAnswer::CloseFromTitleBar();
    if (!FAnswers.empty()) {
        answer = std::move(FAnswers.front());
        FAnswers.pop_front();
    }

    // The box is the active window while it is open, its event loop running.
    ++FBoxesOpen;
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
    Boxes[index].Result = result;
    return result;
}

TModalResult RunMessageBox(const TMessageBox& box)
{
    return Desktop().RunBox(box);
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

bool MemoryTimer::Start(int interval)
{
    Running = false;
    if (!Desktop().TimersAvailable)
        return false;
    Running = true;
    Interval = interval;
    DueAt = Desktop().Now() + std::max(interval, 1);
    ++Starts;
    return true;
}

void MemoryTimer::Stop()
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

void MemoryApplication::Run()
{
    ++Runs;
    FQuit = false;
    const int end = Desktop().Now() + 60000;
    Desktop().ProcessEvents();
    while (!FQuit && Desktop().Now() < end)
        Desktop().Advance(10);
}

void MemoryApplication::Terminate()
{
    Desktop().MaybeFail("Terminate");
    ++Terminations;
    FQuit = true;
}

void MemoryApplication::Post(std::function<void()> call)
{
    FPosted.push_back(std::move(call));
}

bool MemoryApplication::RunPosted()
{
    bool ran = false;
    // Bounded: a call that posts itself again would loop for ever.
    for (int i = 0; i < 10000 && !FPosted.empty(); ++i) {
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

std::intptr_t ShellOpen(const String& operation, const String& file, int showCommand)
{
    Desktop().ShellCalls.push_back({operation, file, showCommand});
    return Desktop().ShellResult;
}
