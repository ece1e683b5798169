#pragma once
// Windows (forms) and the application object.

#include "Controls.h"
#include "Dialogs.h"
#include "Guard.h"
#include "SysUtils.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TApplication;
class TApplicationPeer;
class TFormPeer;

// TFormBorderStyle (bsDialog, bsNone) and TFormStyle (fsNormal, fsStayOnTop) are the
// agreement's (backend/Peers.h).
enum TPosition { poDesigned, poDesktopCenter, poScreenCenter };

// A top-level window. The application object owns it; closing the main window
// ends the program, closing any other window hides it.
class TForm : public TFormEvents, public TWinControl, public TControlWindow {
public:
    explicit TForm(TApplication* owner);
    ~TForm() override;

    String Caption() const;
    void SetCaption(const String& caption);
    void SetBorderStyle(TFormBorderStyle style);
    void SetPosition(TPosition position) { FPosition = position; }
    void SetFormStyle(TFormStyle style);
    void SetClientSize(int width, int height);

    // True when the window is the active one.
    bool Active() const;
    // Asks the window system to make the window the active one.
    void Activate();
    // The control that has, or gets, the focus when the window is active.
    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* control);
    // Moves the focus to the next (or previous) focusable control in tab order;
    // checkTabStop limits the choice to tab stops.
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

    // Shows and raises the window, and activates it unless the main window is still to be
    // shown (which then takes the activation); the first time it also gets its frame, its
    // place and its focused control.
    void Show();
    void Hide() { SetVisible(false); }
    // Showing the window without raising it; the first time as in Show.
    void SetVisible(bool visible) override;
    void Close();
    // Hides the window and destroys it, with what it owns, once the current event is over.
    void Release();
    // Paints the window now: waits until it is really on screen, without handling user input.
    void Repaint();

    // Runs once, when the application has created the window (see TApplication::CreateForm).
    TNotifyEvent OnCreate;

    // Takes out of, or puts back into, the always-on-top band (around message boxes).
    void NormalizeTopMost(bool normalize);

    // Every key pressed in the window, before the control it was typed in (target; null for
    // the window itself) handles it. The window decides: Tab and Shift+Tab walk the tab
    // stops, a key the control wants stays with it, the control's own KeyDown comes next
    // (Enter on a button), and the arrow keys walk every focusable control in tab order.
    // True when the key was used: the backend then drops it.
    bool KeyPressed(TWinControl* target, TKey key, TShiftState shift) noexcept override;
    using TControl::KeyPressed;

    // Gives control, one of this window's, the focus (TWinControl::SetFocus): it fails with
    // EInvalidOperation when control cannot have it, or the window is neither active nor shown
    // and enabled; otherwise control becomes the focused control and the window is asked to
    // activate.
    void FocusControl(TWinControl& control) override;

    // ---- the peer's events (TFormEvents); never raise ----
    // The window was closed (and hidden).
    void Closed() noexcept override;
    void FocusWalked(bool forward) noexcept override;
    void PaintRequested(TCanvas& canvas) noexcept override;

protected:
    void Paint(TCanvas& canvas) override;

private:
    friend class TApplication;
    TFormPeer& FormPeer() const;
    // The focus moves to control by the program (or a key's walk): it is entered, unless it
    // is the focused control already.
    void FocusFromProgram(TWinControl& control);
    void UpdateWindowStyle();
    void PlaceOnScreen();
    // Before the window is first shown: frame, place and the first tab stop focused.
    void PrepareFirstShow();
    // Whether the application's main window is another one and has not been shown yet.
    bool MainWindowToCome() const;
    // Whether the window is framed as the application's main window (a taskbar button).
    bool FramedAsMainWindow() const { return FAppliedStyle && FAppliedStyle->MainWindow; }
    std::vector<TWinControl*> TabList() const;

    TApplication* FApplication;
    TFormBorderStyle FBorderStyle = bsDialog;
    TPosition FPosition = poDesigned;
    TFormStyle FFormStyle = fsNormal;
    // The frame the window system was last given (border, style, main window or not): giving
    // it again would only repeat the same round trips.
    struct TAppliedStyle {
        TFormBorderStyle Border;
        TFormStyle Style;
        bool MainWindow;
        bool operator==(const TAppliedStyle&) const = default;
    };
    std::optional<TAppliedStyle> FAppliedStyle;
    bool FShownBefore = false;
    // Tells a pending Release whether the form is still there.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The screen: the pointer's shape over all the program's windows (TCursor is the agreement's).
// A handler that keeps the event loop waiting for long shows the wait cursor meanwhile, and
// gives the default back whatever happens:
//     Screen->SetCursor(crHourGlass);
//     try { ... } catch (...) { Screen->SetCursor(crDefault); throw; }
//     Screen->SetCursor(crDefault);
class TScreen {
public:
    TCursor Cursor() const { return FCursor; }
    // The window system is told only of a change, and shows it before this returns: setting the
    // cursor it already shows (crDefault after a short handler) touches nothing on screen.
    void SetCursor(TCursor cursor);

private:
    TCursor FCursor = crDefault;
};

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;

// The application: initialises the toolkit, owns the windows, runs the event loop
// and receives every failure that escapes an event handler.
class TApplication : public TComponent, public TApplicationEvents {
public:
    // main's arguments: the program's name and its command line. Sets the global Application.
    TApplication(int argc, char** argv);
    ~TApplication() override;

    void Initialize();

    const String& Title() const { return FTitle; }
    // The program's name for the desktop: application name and window class.
    void SetTitle(const String& title);

    // Creates a window owned by the application, stores it in reference and runs its
    // OnCreate; the first window created becomes the main window.
    template <class T>
    void CreateForm(T*& reference)
    {
        reference = new T(this);
        FormCreated(reference);
    }

    TForm* MainForm() const { return FMainForm; }
    // The application's window that is the active one, or null.
    TForm* ActiveForm() const;

    // Shows the main window and handles events until it is closed.
    void Run();
    void Terminate();

    // Receives every failure that escapes an event handler, except EAbort.
    TExceptionEvent OnException;
    void HandleException(TObject* sender, const Exception& e);
    // The default report: the message and a full stop, in an error box titled with the title.
    void ShowException(const Exception& e);

    // Message boxes, and switching to another program, take the always-on-top windows
    // out of their band until the box is closed or the program is active again.
    void NormalizeTopMosts();
    void RestoreTopMosts();

    // Runs call once the event being handled is over (from the event loop).
    void Post(std::function<void()> call);

    // ---- the peer's events (TApplicationEvents); never raise ----
    void ActiveChanged(bool active) noexcept override;
    bool CloseRequested() noexcept override;
    bool ActivateRequested() noexcept override;

private:
    friend class TForm;
    void FormCreated(TForm* form);
    void SetTopMosts(bool normalize);
    // The message boxes' host (SetMessageBoxHost): the box's owner, and what follows it.
    TMessageBoxVisit MessageBoxOpening();
    // The program's icon goes to the windows once the main window has painted and every other
    // window is gone (a splash, say): the work of giving it (on X11 every size of it for each
    // window) then delays neither the first paint nor the splash, and the splash's memory is
    // free again before the icon's pictures are made. Asked again at each chance (AskIconWhenDue:
    // from the loop, once the current event is over).
    void ShowIconWhenDue();
    void AskIconWhenDue() noexcept;

    std::unique_ptr<TApplicationPeer> FPeer;
    TScreen FScreen;
    String FTitle;
    TForm* FMainForm = nullptr;
    int FTopMostLevel = 0;
    bool FInactive = false;
    bool FMainWindowPainted = false;
    bool FIconShown = false;
};

extern TApplication* Application;
// The screen, for as long as the application object lives.
extern TScreen* Screen;
