// The splash window on virtual time: shown on top and painted before the main window, gone
// half a second later with the focus in the field; what the user may do meanwhile (use the
// main window, click the splash, open a box, run a check that outlasts the half second, close
// the program); and a start that finds no timer.
#include "ProgramFixture.h"

#include <functional>

namespace {

class SplashTest : public ProgramTest {
protected:
    static MemoryWindow& SplashWindow() { return MemoryOfWindow(Splash()); }
};

TEST_F(SplashTest, IsShownOnTopAndPaintedBeforeTheMainWindow)
{
    Desktop().WholeDesktop = Bounds(0, 0, 2048, 768);  // centred on the first screen, not the desktop
    Application->CreateForm(MainForm);
    TSplashF* splash = Splash();
    ASSERT_NE(splash, nullptr) << "the splash window is up when the main window has been created";
    const MemoryWindow& window = SplashWindow();
    EXPECT_TRUE(window.IsVisible);
    EXPECT_FALSE(MainWindow().IsVisible);
    EXPECT_EQ(window.Shows, std::vector<bool>{false}) << "shown without the activation, which is the main window's";
    EXPECT_EQ(window.Border, bsNone);
    EXPECT_TRUE(window.StayOnTop);
    EXPECT_FALSE(window.MainWindow);
    EXPECT_EQ(window.Rect, Bounds((1024 - 223) / 2, (768 - 233) / 2, 223, 233));
    EXPECT_GT(window.Paints, 0) << "painted at once, before the event loop runs";
    EXPECT_TRUE(splash->Image1->Picture()->Decoded());
    EXPECT_EQ(MainWindow().Paints, 0);

    // One pixel of outer bevel, three of band, one of inner bevel; the line at the bottom.
    EXPECT_EQ(MemoryOf(splash->Image1).Rect, Bounds(5, 5, 213, 199));
    EXPECT_EQ(MemoryOf(splash->Label1).Rect, Bounds(5, 204, 213, 24));
    ASSERT_EQ(MemoryOf(splash->Image1).LastPaint.Bitmaps.size(), 1u);
    EXPECT_TRUE(MemoryOf(splash->Image1).LastPaint.Bitmaps[0].Stretched);
    EXPECT_EQ(MemoryOf(splash->Image1).LastPaint.Bitmaps[0].Rect, Bounds(0, 0, 213, 199));
    EXPECT_EQ(splash->Image1->Picture()->Width(), 163);
    EXPECT_EQ(splash->Image1->Picture()->Height(), 158);

    const MemoryPeer& label = MemoryOf(splash->Label1);
    EXPECT_EQ(label.Caption, CALBIREX_AUTHOR_EMAIL);
    EXPECT_EQ(label.Font.Color, clYellow);
    EXPECT_EQ(label.Color, clBlack);
    EXPECT_EQ(label.Font.Height, -19);
    EXPECT_FALSE(label.Font.Bold);
    EXPECT_EQ(label.Alignment, taCenter);

    // The main window comes under it, active, with the focus in the field; the program's icon
    // waits until the splash has gone.
    Application->MainForm()->Show();
    Desktop().ProcessEvents();
    EXPECT_TRUE(MainWindow().DoActive());
    EXPECT_TRUE(window.IsVisible);
    EXPECT_TRUE(window.StayOnTop);
    EXPECT_TRUE(MainForm->Edit1->Focused());
    EXPECT_GT(MainWindow().Paints, 0);
    EXPECT_EQ(Desktop().ApplicationPeer()->IconShows, 0) << "the program's icon waits until the splash has gone";
}

TEST_F(SplashTest, HalfASecondLaterItIsGoneAndTheFieldHasTheFocus)
{
    Start();
    Desktop().Advance(499);
    ASSERT_NE(Splash(), nullptr);
    EXPECT_TRUE(SplashWindow().IsVisible);

    Desktop().Advance(1);
    EXPECT_EQ(Splash(), nullptr) << "hidden and released, its timer with it";
    EXPECT_TRUE(Desktop().Timers().empty()) << "so its event never comes again";
    EXPECT_TRUE(MainWindow().DoActive());
    EXPECT_TRUE(MainForm->Edit1->Focused());
    EXPECT_EQ(MainForm->Edit1->SelText(), "1");
    EXPECT_EQ(Desktop().ApplicationPeer()->IconShows, 1) << "the icon comes once the splash has gone";
    EXPECT_TRUE(Desktop().Boxes.empty());
}

// The main window can be used while the splash is up; a number typed meanwhile is not selected
// again when the splash goes.
TEST_F(SplashTest, TheMainWindowCanBeUsedMeanwhile)
{
    Start();
    Desktop().Advance(100);
    Check("97");
    EXPECT_EQ(MainForm->Pannello->Caption(), "SI...97... è un numero primo !");
    ASSERT_NE(Splash(), nullptr);
    Desktop().Advance(100);
    MainForm->Edit1->SetText("12");  // typed over the selection: the caret after it
    Desktop().Advance(300);
    EXPECT_EQ(Splash(), nullptr);
    EXPECT_TRUE(MainForm->Edit1->Focused());
    EXPECT_EQ(MainForm->Edit1->Text(), "12");
    EXPECT_EQ(MainForm->Edit1->SelText(), "") << "the focus was already there: nothing changes";
}

// A click on the splash only activates it; at its time the main window is active again, the
// focus in the field; and a focus moved elsewhere meanwhile comes back to the field, selected.
TEST_F(SplashTest, AClickOnItClosesNothingEarly)
{
    Start();
    Desktop().Advance(100);
    TSplashF* splash = Splash();
    MemoryOf(splash->Image1).Click();
    MemoryOf(splash->Label1).Click();
    EXPECT_TRUE(SplashWindow().DoActive()) << "the click activates it";
    EXPECT_EQ(Splash(), splash) << "and closes nothing";
    EXPECT_TRUE(Desktop().Boxes.empty());
    Desktop().Advance(400);
    EXPECT_EQ(Splash(), nullptr);
    EXPECT_TRUE(MainWindow().DoActive());
    EXPECT_TRUE(MainForm->Edit1->Focused());
    EXPECT_EQ(MainForm->Edit1->SelText(), "1");
}

TEST_F(SplashTest, AFocusMovedElsewhereMeanwhileComesBackToTheFieldSelected)
{
    Start();
    MainForm->Edit1->SetText("42");
    MainForm->Eseguibtn->SetFocus();
    Desktop().Advance(500);
    EXPECT_EQ(Splash(), nullptr);
    EXPECT_TRUE(MainForm->Edit1->Focused());
    EXPECT_EQ(MainForm->Edit1->SelText(), "42");
}

// A message box open when the timer comes does not keep the splash up; while a box is open the
// splash leaves the always-on-top band, so that the box is above it; once the box is closed the
// focus is in the field.
TEST_F(SplashTest, ItClosesWhileAMessageBoxIsOpen)
{
    struct Case {
        const char* box;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"help", [] { MemoryOf(MainForm->HelpBtn).Click(); }},
        {"error", [] { Check("abc"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Start();
        Desktop().Advance(100);
        bool onTopWhileOpen = true;
        bool goneWhileOpen = false;
        MemoryBoxAnswer answer = MemoryBoxAnswer::PressEscape();
        answer.WhileOpen = [&] {
            onTopWhileOpen = SplashWindow().StayOnTop;
            Desktop().Advance(600);  // the box's own event loop runs the timer
            goneWhileOpen = Splash() == nullptr;
        };
        Desktop().AnswerNextBox(answer);
        c.open();
        EXPECT_EQ(Desktop().Boxes.size(), 1u);
        EXPECT_FALSE(onTopWhileOpen) << "the box is above the splash";
        EXPECT_TRUE(goneWhileOpen) << "the timer's event came while the box was open";
        EXPECT_TRUE(MainWindow().DoActive());
        EXPECT_TRUE(MainForm->Edit1->Focused()) << "after the box the focus is in the field";
        delete MainForm;  // the next case starts again
        Desktop().Boxes.clear();
    }
}

// A check started within the half second keeps the splash up until it is over (no event is
// handled meanwhile); the overdue event then closes it at once. The search's length is virtual:
// the program is busy for 800 ms inside the click, around the program's own check.
TEST_F(SplashTest, ACheckThatOutlastsTheHalfSecondClosesItAtOnceWhenOver)
{
    Start();
    Desktop().Advance(200);
    const TNotifyEvent check = MainForm->Eseguibtn->OnClick;
    bool upWhenTheCheckEnded = false;
    MainForm->Eseguibtn->OnClick = [&](TObject* sender) {
        check(sender);
        Desktop().Busy(800);
        upWhenTheCheckEnded = Splash() != nullptr && SplashWindow().IsVisible;
    };
    Check("97");
    EXPECT_TRUE(upWhenTheCheckEnded) << "the splash's event cannot come during the check";
    ASSERT_NE(Splash(), nullptr) << "nor before the event loop turns again";
    const int checkEnded = Desktop().Now();
    Desktop().Advance(0);
    EXPECT_EQ(Splash(), nullptr) << "the overdue event closes it at once";
    EXPECT_EQ(Desktop().Now(), checkEnded);
    EXPECT_EQ(MainForm->Pannello->Caption(), "SI...97... è un numero primo !");
    EXPECT_TRUE(MainForm->Edit1->Focused());
    EXPECT_EQ(MainForm->Edit1->SelText(), "97") << "the check selected it; the splash's end changes nothing";
    EXPECT_TRUE(Desktop().Boxes.empty());
}

// Closing the main window during the first half second ends the program without an error, as
// the entry runs it (Application->Run); the splash goes with the application.
TEST_F(SplashTest, ClosingTheMainWindowMeanwhileEndsTheProgramWithoutAnError)
{
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"close box", [] { MemoryOfWindow(MainForm).CloseFromTitleBar(); }},
        {"taskbar's Close", [] { Desktop().RequestClose(); }},
    };
    for (const auto& [how, close] : ways) {
        SCOPED_TRACE(how);
        Application->CreateForm(MainForm);
        TTimer user(nullptr);  // the user, 200 ms after the start
        user.SetInterval(200);
        user.OnTimer = [&, close = close](TObject*) {
            user.SetEnabled(false);
            close();
        };
        const int started = Desktop().Now();
        const int ended = Desktop().ApplicationPeer()->Terminations;
        Application->Run();
        EXPECT_EQ(Desktop().ApplicationPeer()->Terminations, ended + 1);
        EXPECT_LT(Desktop().Now() - started, 500) << "Run returned before the splash's time";
        ASSERT_NE(Splash(), nullptr) << "the splash is still there, for the application to destroy";
        EXPECT_TRUE(Desktop().Boxes.empty());
        delete Splash();
        delete MainForm;
    }
}

// A start that finds no timer: the default box reports it, the program's handler is never
// installed, the splash stays up; every later failure shows its own message and resets nothing.
TEST_F(SplashTest, WithoutATimerTheDefaultBoxReportsItAndTheSplashStays)
{
    Desktop().TimersAvailable = false;
    Start();
    ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox("Calbirex", "Not enough timers available."));
    EXPECT_FALSE(Application->OnException) << "the rest of FormCreate is skipped";
    ASSERT_NE(Splash(), nullptr) << "made, though its timer could not be enabled";

    Desktop().Advance(5000);
    ASSERT_NE(Splash(), nullptr);
    EXPECT_TRUE(SplashWindow().IsVisible);
    EXPECT_TRUE(MainWindow().IsVisible) << "the program goes on";

    Check("97");
    Check("abc");
    ASSERT_EQ(Desktop().Boxes.size(), 2u);
    EXPECT_EQ(Desktop().Boxes[1].Box.Title, "Calbirex");
    EXPECT_EQ(Desktop().Boxes[1].Box.Text, "'abc' is not a valid integer value.");
    EXPECT_EQ(MainForm->Edit1->Text(), "abc");
    EXPECT_EQ(MainForm->Pannello->Caption(), "SI...97... è un numero primo !");
}

// A main window not on screen when the splash goes (never shown yet) gets the field as the
// control to focus, with no error; shown later, the field has the focus, its text selected.
TEST_F(SplashTest, AMainWindowNotYetShownGetsTheFieldAsItsActiveControl)
{
    Application->CreateForm(MainForm);
    Desktop().Advance(500);
    EXPECT_EQ(Splash(), nullptr);
    EXPECT_TRUE(Desktop().Boxes.empty());
    EXPECT_EQ(MainForm->ActiveControl(), MainForm->Edit1);
    Application->MainForm()->Show();
    Desktop().ProcessEvents();
    EXPECT_TRUE(MainForm->Edit1->Focused());
    EXPECT_EQ(MainForm->Edit1->SelText(), "1");
}

} // namespace
