// A window's life as the front keeps it: the first show (frame, place, focus), the main window
// (activation, closing, the taskbar's requests, the program's icon), Release, and the
// always-on-top style.
#include "Buttons.h"
#include "FrontFixture.h"
#include "StdCtrls.h"

#include <functional>
#include <memory>

namespace {

MemoryApplication& ApplicationPeer()
{
    return *Desktop().ApplicationPeer();
}

// Both ways of showing a window must lead to the same first show, also when the call goes through
// a reference to the base class. Each case shows, hides and shows again, so anything given once
// per show instead of once per window would be counted twice.
TEST(FirstShow, GivesTheFrameOnceTheMainWindowAloneWithATaskbarButton)
{
    const struct {
        const char* how;
        std::function<void(TForm&)> show;
    } cases[] = {
        {"Show", [](TForm& f) { f.Show(); }},
        {"SetVisible through a TControl", [](TForm& f) { static_cast<TControl&>(f).SetVisible(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TForm* main = nullptr;
        Application->CreateForm(main);
        PlainForm splash;
        splash.SetBorderStyle(bsNone);
        splash.SetFormStyle(fsStayOnTop);
        // Setting the border and the style may already have given the splash its frame, so the
        // count is taken after both and compared later, rather than expected to be a fixed number.
        const int splashFrames = MemoryOfWindow(&splash).WindowStyles;
        c.show(*main);
        c.show(splash);
        main->Hide();
        splash.Hide();
        c.show(*main);
        c.show(splash);

        const MemoryWindow& mainWindow = MemoryOfWindow(main);
        EXPECT_EQ(mainWindow.WindowStyles, 1) << "given at the first show only";
        EXPECT_TRUE(mainWindow.MainWindow);
        EXPECT_EQ(mainWindow.Border, bsDialog);
        EXPECT_EQ(mainWindow.Style, fsNormal);
        const MemoryWindow& splashWindow = MemoryOfWindow(&splash);
        EXPECT_EQ(splashWindow.WindowStyles, splashFrames) << "its frame was given as it was set";
        EXPECT_FALSE(splashWindow.MainWindow) << "no taskbar button";
        EXPECT_EQ(splashWindow.Border, bsNone);
        EXPECT_EQ(splashWindow.Style, fsStayOnTop);
        EXPECT_TRUE(splashWindow.StayOnTop);
        // The next case needs a main window of its own, and CreateForm makes one again only once
        // this one is gone.
        delete main;
    }
}

// Centring halves what is left over: (1280 - 300) / 2 = 490 across and (1024 - 100) / 2 = 462
// down, or (2560 - 300) / 2 = 1130 across the whole desktop. On the 200 by 80 screen this would
// give -50 and -10, so the place is held at the screen's top left corner and the size is kept.
// Without a screen the window stays where SetBounds put it.
TEST(FirstShow, PlacesTheWindowOnTheScreenOrTheWholeDesktop)
{
    const struct {
        const char* what;
        TPosition position;
        std::optional<TRect> screen;
        std::optional<TRect> desktop;
        TRect placed;
    } cases[] = {
        {"designed", poDesigned, Bounds(0, 0, 1024, 768), Bounds(0, 0, 1024, 768), Bounds(5, 6, 300, 100)},
        {"on the screen", poScreenCenter, Bounds(0, 0, 1280, 1024), Bounds(0, 0, 2560, 1024), Bounds(490, 462, 300, 100)},
        {"on the desktop", poDesktopCenter, Bounds(0, 0, 1280, 1024), Bounds(0, 0, 2560, 1024), Bounds(1130, 462, 300, 100)},
        {"on a screen smaller than it", poScreenCenter, Bounds(0, 0, 200, 80), Bounds(0, 0, 200, 80), Bounds(0, 0, 300, 100)},
        {"without a screen", poScreenCenter, std::nullopt, std::nullopt, Bounds(5, 6, 300, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desktop().Screen = c.screen;
        Desktop().WholeDesktop = c.desktop;
        PlainForm form;
        form.SetBounds(5, 6, 300, 100);
        form.SetPosition(c.position);
        form.Show();
        EXPECT_EQ(form.BoundsRect(), c.placed);

        // Placed at the first show only: moved since, it stays where it was moved.
        form.SetBounds(7, 8, 300, 100);
        form.Hide();
        form.Show();
        EXPECT_EQ(form.BoundsRect(), Bounds(7, 8, 300, 100));
    }
}

// The button comes first in the tab order but is no tab stop, so a search for the first field has
// to pass over it. Both fields hold text, so an empty selection can't be taken for a full one.
class FieldsForm : public PlainForm {
public:
    FieldsForm()
    {
        Label = new TLabel(this);
        Button = new TBitBtn(this);  // no tab stop
        Button->SetTabOrder(0);
        First = new TEdit(this);
        First->SetTabOrder(1);
        First->SetText("12");
        Second = new TEdit(this);
        Second->SetTabOrder(2);
        Second->SetText("345");
    }
    TLabel* Label;
    TBitBtn* Button;
    TEdit* First;
    TEdit* Second;
};

TEST(FirstShow, FocusesTheFirstTabStopUnlessTheProgramChoseAControl)
{
    const struct {
        const char* what;
        std::function<TWinControl*(FieldsForm&)> arrange;  // the control expected focused
    } cases[] = {
        {"the first tab stop", [](FieldsForm& f) { return f.First; }},
        {"the control chosen before", [](FieldsForm& f) {
             f.SetActiveControl(f.Second);
             return f.Second;
         }},
        {"none without tab stops", [](FieldsForm& f) -> TWinControl* {
             f.First->SetTabStop(false);
             f.Second->SetTabStop(false);
             return nullptr;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case, because the focus is chosen at the first show and arrange
        // changes the tab stops.
        FieldsForm form;
        TWinControl* expected = c.arrange(form);
        ShowAndPaint(&form);
        EXPECT_EQ(form.ActiveControl(), expected);
        // The cast gives null for the case that expects no control, which leads to the check of
        // the window itself.
        if (auto* field = dynamic_cast<TEdit*>(expected)) {
            EXPECT_TRUE(field->Focused());
            EXPECT_EQ(field->SelText(), field->Text()) << "chosen by the program: all selected";
        } else {
            EXPECT_TRUE(form.Focused()) << "the window itself";
        }
    }
}

TEST(MainWindow, AWindowShownBeforeItIsNotActivatedTheMainWindowIs)
{
    TForm* main = nullptr;
    Application->CreateForm(main);
    PlainForm splash;
    ShowAndPaint(&splash);
    // Shows holds one entry for each show, true where the window was activated with it.
    EXPECT_EQ(MemoryOfWindow(&splash).Shows, std::vector<bool>{false});
    EXPECT_FALSE(splash.Active());
    EXPECT_TRUE(splash.Visible());

    ShowAndPaint(main);
    EXPECT_EQ(MemoryOfWindow(main).Shows, std::vector<bool>{true});
    EXPECT_TRUE(main->Active());

    // Once the main window has been shown, every window is activated when shown.
    splash.Hide();
    ShowAndPaint(&splash);
    EXPECT_EQ(MemoryOfWindow(&splash).Shows, (std::vector<bool>{false, true}));
    EXPECT_TRUE(splash.Active());
}

// The close box and Close() are each used once here: both hide the window, and what differs is
// whether it is the main one, which also ends the program. Neither deletes it, so the form can
// still be asked afterwards.
TEST(MainWindow, ClosingItEndsTheProgramClosingAnotherOnlyHidesIt)
{
    TForm* main = nullptr;
    Application->CreateForm(main);
    PlainForm other;
    ShowAndPaint(main);
    ShowAndPaint(&other);

    MemoryOfWindow(&other).CloseFromTitleBar();
    EXPECT_FALSE(other.Visible());
    EXPECT_EQ(ApplicationPeer().Terminations, 0);

    main->Close();
    EXPECT_FALSE(main->Visible());
    EXPECT_EQ(ApplicationPeer().Terminations, 1);
}

TEST(MainWindow, RunShowsItAndReturnsOnceItIsClosed)
{
    TForm* main = nullptr;
    Application->CreateForm(main);
    // Posted before Run, the call waits until the loop turns. Without it nothing would close the
    // window and Run would not return. The test never shows the window, so the one entry in Shows
    // comes from Run.
    Application->Post([main] { MemoryOfWindow(main).CloseFromTitleBar(); });  // the user, once the loop runs
    Application->Run();
    EXPECT_EQ(MemoryOfWindow(main).Shows, std::vector<bool>{true});
    EXPECT_EQ(ApplicationPeer().Runs, 1);
    EXPECT_EQ(ApplicationPeer().Terminations, 1);
}

// A close request is answered even while the main window is hidden, and still ends the program; an
// activate request needs it shown. Without a main window both answer false and leave the other
// window as it was.
TEST(Taskbar, CloseClosesTheMainWindowActivateActivatesItWhenShown)
{
    const struct {
        const char* what;
        bool makeMain;
        bool showMain;
        bool close;  // else activate
        bool answer;
    } cases[] = {
        {"close with the main window shown", true, true, true, true},
        {"close with the main window hidden", true, false, true, true},
        {"close without a main window", false, false, true, false},
        {"activate with the main window shown", true, true, false, true},
        {"activate with the main window hidden", true, false, false, false},
        {"activate without a main window", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TForm* main = nullptr;
        if (c.makeMain)
            Application->CreateForm(main);
        PlainForm other;
        if (c.showMain)
            ShowAndPaint(main);
        // Shown last, this window takes the activation from a main window already shown. If the
        // main window is active after the request, the request did it.
        ShowAndPaint(&other);
        // The count runs on from case to case, so each one compares with its own start.
        const int terminations = ApplicationPeer().Terminations;
        const MemoryWindow* activeBefore = Desktop().ActiveWindow();

        EXPECT_EQ(c.close ? Desktop().RequestClose() : Desktop().RequestActivate(), c.answer);
        if (main && c.close) {
            EXPECT_EQ(MemoryOfWindow(main).Closes, 1);
            EXPECT_EQ(ApplicationPeer().Terminations, terminations + 1);
        }
        if (main && !c.close) {
            EXPECT_EQ(main->Active(), c.answer);
        }
        if (!c.answer) {
            EXPECT_EQ(Desktop().ActiveWindow(), activeBefore) << "nothing was activated";
            EXPECT_TRUE(other.Visible()) << "nothing was closed";
        }
        // The main window has to go before the next case, which may expect none at all; where none
        // was made the pointer is null and delete does nothing.
        delete main;
    }
}

TEST(Icon, ComesOnceTheMainWindowHasPaintedNotBefore)
{
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->Show();
    EXPECT_EQ(ApplicationPeer().IconShows, 0) << "not before the first paint";
    Desktop().ProcessEvents();
    EXPECT_EQ(ApplicationPeer().IconShows, 1);
    // Two more paints, one at once and one through the event loop, must not bring the icon again.
    main->Repaint();
    MemoryOf(main).DoInvalidate();
    Desktop().ProcessEvents();
    EXPECT_EQ(ApplicationPeer().IconShows, 1) << "once";
}

TEST(Icon, ComesOnceAtOnceRepaintedBeforeTheEventLoop)
{
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->Show();
    // Repaint paints without waiting for the loop, so the first paint is already over when events
    // are first handled. The icon must still come, and not twice if the loop paints again.
    main->Repaint();
    EXPECT_EQ(MemoryOf(main).Paints, 1);
    Desktop().ProcessEvents();
    EXPECT_EQ(ApplicationPeer().IconShows, 1);
}

// The main window painted beside a splash and a window never shown: the icon comes once the
// splash has gone (ended as given) and the other window too.
void ExpectIconOnceTheOtherWindowsAreGone(const std::function<void(TForm*)>& endSplash)
{
    TForm* main = nullptr;
    Application->CreateForm(main);
    // On the heap, because endSplash deletes or releases it.
    auto* splash = new PlainForm;
    ShowAndPaint(splash);
    ShowAndPaint(main);
    // Made after the main window has painted and never shown, it holds the icon back by existing
    // alone.
    auto* hidden = new PlainForm;
    Desktop().ProcessEvents();
    EXPECT_EQ(ApplicationPeer().IconShows, 0);
    endSplash(splash);
    Desktop().ProcessEvents();
    EXPECT_EQ(ApplicationPeer().IconShows, 0) << "a window never shown counts as well";
    delete hidden;
    Desktop().ProcessEvents();
    EXPECT_EQ(ApplicationPeer().IconShows, 1);
    // Deleting a window is what lets the icon come, so one more deletion afterwards checks that it
    // is not shown a second time.
    delete new PlainForm;
    Desktop().ProcessEvents();
    EXPECT_EQ(ApplicationPeer().IconShows, 1) << "once";
}

TEST(Icon, WaitsUntilEveryOtherWindowIsDeleted)
{
    ExpectIconOnceTheOtherWindowsAreGone([](TForm* splash) { delete splash; });
}

TEST(Icon, WaitsUntilEveryOtherWindowIsReleased)
{
    // Release leaves the deletion to the event loop; the helper handles events right after this
    // call, so the splash is gone by its next check.
    ExpectIconOnceTheOtherWindowsAreGone([](TForm* splash) { splash->Release(); });
}

// The other window is painted and then deleted at the end of its block, so no other window holds
// the icon back: what is missing is a paint of the main window, which is never shown.
TEST(Icon, NeverWithoutThePaintOfTheMainWindow)
{
    TForm* main = nullptr;
    Application->CreateForm(main);
    {
        PlainForm other;  // painted, but no main window
        ShowAndPaint(&other);
        MemoryOf(&other).Paint();
    }
    Desktop().ProcessEvents();
    EXPECT_EQ(ApplicationPeer().IconShows, 0);
}

// Counts its destructions in an int of the caller. It keeps a reference, so that int must outlive
// the form, including a deletion left to the event loop.
class WatchedForm : public PlainForm {
public:
    explicit WatchedForm(int& destructions) : FDestructions(destructions) {}
    ~WatchedForm() override { ++FDestructions; }

private:
    int& FDestructions;
};

TEST(Release, HidesAtOnceAndDeletesOnceTheEventIsOver)
{
    int destructions = 0;
    auto* form = new WatchedForm(destructions);
    form->SetCaption("Released");
    auto* button = new TBitBtn(form);
    bool hiddenAtOnce = false;
    String caption;
    // The form is released from the click of its own button. Deleting it there would destroy the
    // button while its handler still runs, so the caption is read after Release to show that the
    // form has outlived the call.
    button->OnClick = [&](TObject*) {
        form->Release();
        hiddenAtOnce = !form->Visible();
        caption = form->Caption();  // it is still there
    };
    ShowAndPaint(form);
    MemoryOf(button).Click();
    EXPECT_TRUE(hiddenAtOnce);
    EXPECT_EQ(caption, "Released");
    EXPECT_EQ(destructions, 0) << "not during the event";
    Desktop().ProcessEvents();
    EXPECT_EQ(destructions, 1);
}

TEST(Release, IsSafeWhenTheWindowWasDeletedMeanwhile)
{
    int destructions = 0;
    auto* form = new WatchedForm(destructions);
    ShowAndPaint(form);
    form->Release();
    // The release is still waiting when the form goes. It has to be dropped with the form; carried
    // out later, it would delete the same form twice.
    delete form;
    Desktop().ProcessEvents();
    EXPECT_EQ(destructions, 1);
}

TEST(FormStyle, AShownWindowEntersAndLeavesTheBandWithoutANewFrame)
{
    PlainForm form;
    ShowAndPaint(&form);
    const MemoryWindow& window = MemoryOfWindow(&form);
    // Taken after the first show, which gives the frame. Changing the style of a shown window must
    // move it in or out of the band without raising this count.
    const int frames = window.WindowStyles;
    form.SetFormStyle(fsStayOnTop);
    EXPECT_TRUE(window.StayOnTop);
    form.SetFormStyle(fsNormal);
    EXPECT_FALSE(window.StayOnTop);
    EXPECT_EQ(window.WindowStyles, frames);
}

} // namespace
