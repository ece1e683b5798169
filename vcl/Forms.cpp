/*
 * Implements top-level windows and the application object that owns them, both acting through
 * backend peers. The first form passed to FormCreated becomes the main form; Run shows it and
 * enters the peer's loop, and closing it terminates that loop. Forms settle keyboard focus
 * themselves: Tab, unused arrow keys and the first show go through SelectNext, which walks
 * TabList. The application keeps what the windows share: the main form, the count of reasons to
 * lower always-on-top windows, and the flags that delay its icon. Work that must not run inside
 * the current call goes through Post.
 */
#include "Forms.h"

#include "Dialogs.h"
#include "backend/Peers.h"

#include <algorithm>

// Set by the TApplication constructor and null again once that application is destroyed, so code
// running outside its lifetime must not use them.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

// ---- TForm -----------------------------------------------------------------

TForm::TForm(TApplication* owner) : TWinControl(owner, nullptr, CreateFormPeer(*this)), FApplication(owner) {}

TForm::~TForm()
{
    if (!FApplication)
        return;
    // The main form clears the application's pointer to it, which other methods test before use.
    // Any other form may have been the last one holding back the icon, so its going has the
    // condition checked again.
    if (FApplication->FMainForm == this)
        FApplication->FMainForm = nullptr;
    else
        FApplication->AskIconWhenDue();
}

TFormPeer& TForm::FormPeer() const
{
    // The cast holds because the constructor always hands the base class a peer made by
    // CreateFormPeer.
    return static_cast<TFormPeer&>(*Peer());
}

String TForm::Caption() const
{
    return Peer()->Text();
}

void TForm::SetCaption(const String& caption)
{
    Peer()->SetText(caption);
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    FBorderStyle = style;
    UpdateWindowStyle();
}

void TForm::SetFormStyle(TFormStyle style)
{
    FFormStyle = style;
    // A visible window only enters or leaves the always-on-top band; a hidden one gets its whole
    // style again.
    if (Visible())
        FormPeer().SetStayOnTop(style == fsStayOnTop);
    else
        UpdateWindowStyle();
}

void TForm::SetClientSize(int width, int height)
{
    FormPeer().SetClientSize(width, height);
}

void TForm::UpdateWindowStyle()
{
    // The main form is not recorded until FormCreated, so a form that sets its style while no main
    // form exists is styled as the main window.
    const bool mainWindow = !FApplication || !FApplication->MainForm() || FApplication->MainForm() == this;
    const TAppliedStyle wanted{FBorderStyle, FFormStyle, mainWindow};
    if (FAppliedStyle == wanted)
        return;
    FormPeer().SetWindowStyle(FBorderStyle, FFormStyle, mainWindow);
    // Recorded after the peer call, so a call that raises is not taken for an applied style.
    FAppliedStyle = wanted;
}

void TForm::NormalizeTopMost(bool normalize)
{
    if (FFormStyle == fsStayOnTop)
        FormPeer().SetStayOnTop(!normalize);
}

bool TForm::Active() const
{
    return FormPeer().Active();
}

void TForm::Activate()
{
    FormPeer().Activate();
}

TWinControl* TForm::ActiveControl() const
{
    return dynamic_cast<TWinControl*>(FormPeer().FocusedControl());
}

void TForm::SetActiveControl(TWinControl* control)
{
    // Unlike FocusControl, this neither needs the form to be shown nor activates it. A control
    // chosen before the first show keeps the focus, since PrepareFirstShow selects one only when
    // there is none.
    if (!control->CanFocus())
        throw EInvalidOperation(CannotFocusMessage());
    FocusFromProgram(*control);
}

void TForm::FocusControl(TWinControl& control)
{
    // An active window passes at once; an inactive one must be visible and enabled, because it is
    // activated below.
    if (!control.CanFocus() || (!Active() && (!Visible() || !Enabled())))
        throw EInvalidOperation(CannotFocusMessage());
    FocusFromProgram(control);
    FormPeer().Activate();
}

void TForm::FocusFromProgram(TWinControl& control)
{
    // Entering runs before the focus moves, and is skipped when the control already has it.
    if (ActiveControl() != &control)
        control.Entering();
    control.WinPeer().SetFocus();
}

std::vector<TWinControl*> TForm::TabList() const
{
    // Depth first, each parent before its children. With a panel of order 0 holding A (order 1)
    // and B (order 0), beside a button of order 1, the list is panel, B, A, button. Equal orders
    // keep their order in Components().
    std::vector<TWinControl*> list;
    std::function<void(const TControl*)> collect = [&](const TControl* parent) {
        std::vector<TWinControl*> level;
        for (TComponent* child : parent->Components())
            if (auto* control = dynamic_cast<TWinControl*>(child))
                level.push_back(control);
        std::stable_sort(level.begin(), level.end(),
                         [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
        for (TWinControl* control : level) {
            list.push_back(control);
            collect(control);
        }
    };
    collect(this);
    return list;
}

void TForm::SelectNext(TWinControl* current, bool goForward, bool checkTabStop)
{
    std::vector<TWinControl*> candidates;
    // The current control stays in the list even when it cannot take the focus or is no tab stop,
    // so that its neighbours can be found from its place.
    for (TWinControl* control : TabList())
        if (control == current || (control->CanFocus() && (!checkTabStop || control->TabStop())))
            candidates.push_back(control);
    if (candidates.empty())
        return;
    const auto count = static_cast<std::ptrdiff_t>(candidates.size());
    const auto found = std::find(candidates.begin(), candidates.end(), current);
    const std::ptrdiff_t at = found == candidates.end() ? -1 : found - candidates.begin();
    // Going back adds count - 1 instead of subtracting 1, which keeps the remainder from being
    // negative: from place 0 of 3, (0 + 2) % 3 gives 2, the last. With no current control, the
    // walk starts at the first or the last.
    const std::ptrdiff_t next = at < 0 ? (goForward ? 0 : count - 1) : (at + (goForward ? 1 : count - 1)) % count;
    // The only candidate keeps the focus, and its selection.
    if (candidates[static_cast<std::size_t>(next)] != current)
        FocusFromProgram(*candidates[static_cast<std::size_t>(next)]);
}

bool TForm::KeyPressed(TWinControl* target, TKey key, TShiftState shift) noexcept
{
    bool used = false;
    // The order of the tests matters: Tab is taken before the control is asked, a key the control
    // wants is left to it, then KeyDown may use it, and only then do arrows move the focus.
    Guard(target ? static_cast<TObject*>(target) : this, [&] {
        if (key == vkTab) {
            // Ctrl+Tab and Alt+Tab are not ours.
            if ((shift & (ssCtrl | ssAlt)) == 0) {
                SelectNext(target, (shift & ssShift) == 0, true);
                used = true;
            }
        } else if (target && target->WantsKey(key)) {
            used = false;
        } else if (target && target->KeyDown(key, shift)) {
            used = true;
        } else if (key == vkLeft || key == vkUp || key == vkRight || key == vkDown) {
            // The arrow keys the focused control does not use move the focus in tab order,
            // whatever modifiers are held.
            SelectNext(target ? target : ActiveControl(), key == vkRight || key == vkDown, false);
            used = true;
        }
    });
    return used;
}

void TForm::PrepareFirstShow()
{
    if (FShownBefore)
        return;
    // Set before the steps below, so a nested call does not repeat them; MainWindowToCome reads it
    // too.
    FShownBefore = true;
    UpdateWindowStyle();
    PlaceOnScreen();
    // Guarded on its own, so that a failure to give the focus does not stop the window from being
    // shown.
    Guard(this, [this] {
        // The first tab stop gets the focus.
        if (!ActiveControl())
            SelectNext(nullptr, true, true);
    });
}

void TForm::Show()
{
    PrepareFirstShow();
    FormPeer().Show(!MainWindowToCome());
}

bool TForm::MainWindowToCome() const
{
    // A window shown before the main window (the splash) leaves the activation to the main
    // window, which takes it when it is shown: activating the first only to deactivate it
    // again costs the window system a round of focus changes at start.
    const TForm* main = FApplication ? FApplication->MainForm() : nullptr;
    return main && main != this && !main->FShownBefore;
}

void TForm::SetVisible(bool visible)
{
    if (visible)
        PrepareFirstShow();
    TControl::SetVisible(visible);
}

void TForm::PlaceOnScreen()
{
    if (FPosition == poDesigned)
        return;
    const auto area = ScreenRect(FPosition == poDesktopCenter);
    if (!area)
        return;
    const TRect r = CentredIn(*area, {Width(), Height()});
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TForm::Close()
{
    FormPeer().Close();
}

void TForm::Release()
{
    // The form disappears at once but is deleted from the queue, so one of its own handlers may
    // call this. The weak pointer covers a form destroyed by its owner before the posted call
    // runs.
    Hide();
    (FApplication ? FApplication : Application)->Post([form = this, alive = std::weak_ptr<bool>(FAlive)] {
        if (!alive.expired())
            delete form;
    });
}

void TForm::Repaint()
{
    FormPeer().PaintNow();
}

void TForm::Closed() noexcept
{
    if (FApplication && FApplication->MainForm() == this)
        Guard(this, [this] { FApplication->Terminate(); });
}

void TForm::FocusWalked(bool forward) noexcept
{
    // Replayed as Tab or Shift+Tab, so a walk reported by the peer follows the same rules as the
    // key.
    KeyPressed(ActiveControl(), vkTab, forward ? 0 : ssShift);
}

void TForm::PaintRequested(TCanvas& canvas) noexcept
{
    TWinControl::PaintRequested(canvas);
    if (FApplication && !FApplication->FMainWindowPainted && FramedAsMainWindow()) {
        FApplication->FMainWindowPainted = true;
        FApplication->AskIconWhenDue();
    }
}

void TForm::Paint(TCanvas& canvas)
{
    canvas.FillRect(ClientRect(), Color());
}

// ---- TApplication ------------------------------------------------------------

TApplication::TApplication(int argc, char** argv)
    : TComponent(nullptr), FPeer(CreateApplicationPeer(*this, std::vector<String>(argv, argv + std::max(argc, 0))))
{
    Application = this;
    Screen = &FScreen;
    // Both handlers capture this, which is why the destructor has to remove them.
    SetFailureHandler([this](TObject* sender, const Exception& e) { HandleException(sender, e); });
    SetMessageBoxHost([this] { return MessageBoxOpening(); });
}

TApplication::~TApplication()
{
    DestroyComponents();  // the windows go while the toolkit is still there
    FPeer.reset();
    if (Application == this) {
        Application = nullptr;
        Screen = nullptr;
        SetFailureHandler(nullptr);
        SetMessageBoxHost(nullptr);
    }
}

void TApplication::Initialize()
{
    FPeer->Initialize();
}

void TApplication::SetTitle(const String& title)
{
    FTitle = title;
    FPeer->SetTitle(title);
}

void TApplication::FormCreated(TForm* form)
{
    // Done before OnCreate, so the handler of the first form already finds itself the main form.
    if (!FMainForm)
        FMainForm = form;
    if (form->OnCreate)
        Guard(form, [form] { form->OnCreate(form); });
}

void TApplication::Run()
{
    if (!FMainForm)
        return;
    FMainForm->Show();
    FPeer->Run();
}

void TApplication::Terminate()
{
    FPeer->Terminate();
}

void TApplication::Post(std::function<void()> call)
{
    // The guard goes round the call when it runs, not when it is queued.
    FPeer->Post([call = std::move(call)] { Guard(nullptr, call); });
}

void TApplication::HandleException(TObject* sender, const Exception& e)
{
    if (OnException)
        OnException(sender, e);
    else
        ShowException(e);
}

void TApplication::ShowException(const Exception& e)
{
    String message = e.Message();
    if (message.empty() || message.back() != '.')
        message += '.';
    ShowMessageBox(FTitle, message, mtError, {mbOK});
}

void TApplication::ActiveChanged(bool active) noexcept
{
    // Always-on-top windows stay above other programs only while this one is active.
    const bool inactive = !active;
    // A repeated report must not count twice, or the top-most level would no longer return to
    // zero.
    if (inactive == FInactive)
        return;
    FInactive = inactive;
    Guard(this, [this, inactive] {
        if (inactive)
            NormalizeTopMosts();
        else
            RestoreTopMosts();
    });
}

TMessageBoxVisit TApplication::MessageBoxOpening()
{
    // The box stays above the window it is opened from (the active one), or else the main
    // window when it is shown. That window gets the focus back when the box closes, if it is
    // still there.
    TForm* const previous = ActiveForm();
    // The active form is looked up before the always-on-top windows are lowered.
    TForm* owner = previous;
    if (!owner && FMainForm && FMainForm->Visible())
        owner = FMainForm;
    NormalizeTopMosts();
    TMessageBoxVisit visit;
    visit.Owner = owner ? &owner->FormPeer() : nullptr;
    visit.WhenClosed = [this, previous] {
        RestoreTopMosts();
        // The form may have been destroyed while the box was open, so its address is looked up
        // among the components before it is used.
        const auto& forms = Components();
        if (previous && std::find(forms.begin(), forms.end(), previous) != forms.end() && previous->Visible())
            previous->Activate();
    };
    return visit;
}

void TApplication::AskIconWhenDue() noexcept
{
    Guard(this, [this] { Post([this] { ShowIconWhenDue(); }); });
}

void TApplication::ShowIconWhenDue()
{
    // The icon is shown once, after the main window has painted and no other form is left; a
    // hidden form still counts.
    if (FIconShown || !FMainWindowPainted)
        return;
    for (TComponent* component : Components())
        if (auto* form = dynamic_cast<TForm*>(component); form && form != FMainForm)
            return;  // asked again when it is destroyed
    FIconShown = true;
    FPeer->ShowIcon();
}

bool TApplication::CloseRequested() noexcept
{
    // Closing the program's taskbar button closes the main window, which ends the program.
    if (!FMainForm)
        return false;
    Guard(this, [this] { FMainForm->Close(); });
    return true;
}

bool TApplication::ActivateRequested() noexcept
{
    // Activating the program as a whole activates its main window, when it is shown.
    if (!FMainForm || !FMainForm->Visible())
        return false;
    Guard(this, [this] { FMainForm->Activate(); });
    return true;
}

TForm* TApplication::ActiveForm() const
{
    for (TComponent* component : Components())
        if (auto* form = dynamic_cast<TForm*>(component); form && form->Active())
            return form;
    return nullptr;
}

void TApplication::NormalizeTopMosts()
{
    // Lowering nests, and only the first and last steps touch the windows. Deactivating the
    // program while a box is open goes 0, 1, 2; closing the box gives 1, and the windows rise
    // again only on reactivation, at 0.
    if (FTopMostLevel++ == 0)
        SetTopMosts(true);
}

void TApplication::RestoreTopMosts()
{
    if (FTopMostLevel > 0 && --FTopMostLevel == 0)
        SetTopMosts(false);
}

void TApplication::SetTopMosts(bool normalize)
{
    for (TComponent* component : Components())
        if (auto* form = dynamic_cast<TForm*>(component); form && form->Visible())
            form->NormalizeTopMost(normalize);
}

// ---- the screen ---------------------------------------------------------------------

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == FCursor)
        return;
    FCursor = cursor;
    SetScreenCursor(cursor);
}
