#pragma once
// Windows (forms), the application object and the exception guard.

#include "Controls.h"
#include "SysUtils.h"

#include <functional>
#include <memory>
#include <vector>

class TApplication;
class TApplicationPeer;
class TFormPeer;

enum TFormBorderStyle { bsDialog, bsNone };
enum TPosition { poDesigned, poDesktopCenter, poScreenCenter };
enum TFormStyle { fsNormal, fsStayOnTop };

// A top-level window. The application object owns it; closing the main window
// ends the program, closing any other window hides it.
class TForm : public TWinControl {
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

    void Show();
    void Hide() { SetVisible(false); }
    void Close();
    // Hides the window and destroys it, with what it owns, once the current event is over.
    void Release();
    // Paints the window now: waits until it is really on screen, without handling user input.
    void Repaint();

    // Runs once, when the application has created the window (see TApplication::CreateForm).
    TNotifyEvent OnCreate;

    // Takes out of, or puts back into, the always-on-top band (around message boxes).
    void NormalizeTopMost(bool normalize);

    // ---- called by the backend; never raise ----
    // Before the window is shown.
    void Showing() noexcept;
    // The window was closed (and hidden).
    void Closed() noexcept;
    bool KeyDown(TKey key, bool modified) noexcept override;

protected:
    void Paint(TCanvas& canvas) override;

private:
    friend class TWinControl;
    TFormPeer& FormPeer() const;
    void UpdateWindowStyle();
    void PlaceOnScreen();
    std::vector<TWinControl*> TabList() const;

    TApplication* FApplication;
    TFormBorderStyle FBorderStyle = bsDialog;
    TPosition FPosition = poDesigned;
    TFormStyle FFormStyle = fsNormal;
    bool FShownBefore = false;
};

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;

// The application: initialises the toolkit, owns the windows, runs the event loop
// and receives every failure that escapes an event handler.
class TApplication : public TComponent {
public:
    // argc and argv must outlive the application, as main's do. Sets the global Application.
    TApplication(int& argc, char** argv);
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

    // ---- called by the backend when the program becomes active or inactive; never raises ----
    void ActiveChanged(bool active) noexcept;

private:
    friend class TForm;
    void FormCreated(TForm* form);
    void SetTopMosts(bool normalize);

    std::unique_ptr<TApplicationPeer> FPeer;
    String FTitle;
    TForm* FMainForm = nullptr;
    int FTopMostLevel = 0;
    bool FInactive = false;
};

extern TApplication* Application;

// Runs an event handler: EAbort is dropped, every other failure goes to
// Application->HandleException. Nothing escapes into the toolkit.
void Guard(TObject* sender, const std::function<void()>& handler) noexcept;
