#pragma once
// Windows (forms), the application object and the exception guard.

#include "Controls.h"
#include "SysUtils.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QApplication;
class TApplication;

enum TFormBorderStyle { bsDialog, bsNone };
enum TPosition { poDesigned, poDesktopCenter, poScreenCenter };
enum TFormStyle { fsNormal, fsStayOnTop };

// A top-level window. The application object owns it; closing the main window
// ends the program, closing any other window hides it.
class TForm : public QWidget, public TWinControl {
    Q_OBJECT
public:
    explicit TForm(TApplication* owner);
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    void SetBorderStyle(TFormBorderStyle style);
    void SetPosition(TPosition position) { FPosition = position; }
    void SetFormStyle(TFormStyle style);
    void SetClientSize(int width, int height);

    // The control that has, or gets, the focus when the window is active.
    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* control);
    // Moves the focus to the next (or previous) focusable control in tab order;
    // checkTabStop limits the choice to tab stops.
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

    void Show();
    void Hide() { hide(); }
    void Close() { close(); }
    // Hides the window and destroys it, with what it owns, once the current event is over.
    void Release();
    // Paints the window now: waits until it is really on screen, without handling user input.
    void Repaint();

    // Runs once, when the application has created the window (see TApplication::CreateForm).
    TNotifyEvent OnCreate;

    // Takes out of, or puts back into, the always-on-top band (around message boxes).
    void NormalizeTopMost(bool normalize);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateWindowFlags();
    void PlaceOnScreen();
    QList<TWinControl*> TabList() const;

    TApplication* FOwner;
    TFormBorderStyle FBorderStyle = bsDialog;
    TPosition FPosition = poDesigned;
    TFormStyle FFormStyle = fsNormal;
    bool FShownBefore = false;
};

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;

// The application: initialises the toolkit, owns the windows, runs the event loop
// and receives every failure that escapes an event handler.
class TApplication {
public:
    // argc and argv must outlive the application, as main's do. Sets the global Application.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();

    QString Title() const { return FTitle; }
    // The program's name for the desktop: application name and window class.
    void SetTitle(const QString& title);

    // Creates a window owned by the application, stores it in reference and runs its
    // OnCreate; the first window created becomes the main window.
    template <class T>
    void CreateForm(T*& reference)
    {
        reference = new T(this);
        FormCreated(reference);
    }

    TForm* MainForm() const { return FMainForm; }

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

private:
    friend class TForm;
    void FormCreated(TForm* form);
    void AddForm(TForm* form) { FForms.append(form); }
    void RemoveForm(TForm* form) { FForms.removeAll(form); }

    int& FArgc;
    char** FArgv;
    std::unique_ptr<QApplication> FApp;
    QString FTitle;
    QPointer<TForm> FMainForm;
    QList<QPointer<TForm>> FForms;
    int FTopMostLevel = 0;
    bool FInactive = false;
};

extern TApplication* Application;

// Runs an event handler: EAbort is dropped, every other failure goes to
// Application->HandleException. Nothing escapes into the toolkit.
void Guard(TObject* sender, const std::function<void()>& handler) noexcept;
