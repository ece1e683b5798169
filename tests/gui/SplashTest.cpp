/*
 * Checks the splash window on real Qt widgets: creating the main window brings it up, and a timer
 * run by the event loop takes it away. Each test calls CreateForm first, then lets events run by
 * waiting, and reads a null Splash() as the sign that the window has gone. The tests differ in
 * what is on screen meanwhile: the main window, a message box over it, or a main window not yet
 * shown.
 */
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "SplashU.h"

#include <QScreen>

namespace {

TSplashF* Splash()
{
    return dynamic_cast<TSplashF*>(ControlOf(VisibleSplash()));
}

class SplashWindow : public testing::Test {
protected:
    void TearDown() override { DestroyWindows(); }

    // ASSERT_TRUE returns from this helper only, so a caller goes on to its next line after a
    // timeout.
    static void WaitUntilSplashGone() { ASSERT_TRUE(QTest::qWaitFor([] { return Splash() == nullptr; }, 3000)); }
};

TEST_F(SplashWindow, ShowsOnTopBeforeTheMainWindowThenHandsOverTheFocus)
{
    Application->CreateForm(MainForm);
    TSplashF* splash = Splash();
    ASSERT_NE(splash, nullptr) << "the splash window is up when the main window is created";
    const QWidget* window = WidgetOf(splash);
    EXPECT_FALSE(WidgetOf(MainForm)->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->size(), QSize(223, 233));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centres are whole pixels, so an odd size such as 223 x 233 cannot always match the screen's
    // centre exactly.
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 2);

    // One pixel of outer bevel, three of band, one of inner bevel.
    EXPECT_EQ(WidgetOf(splash->Image1)->geometry(), QRect(5, 5, 213, 199));
    // The picture ends at 5 + 199 = 204, where the label starts; 204 + 24 + 5 gives the window's
    // height of 233.
    EXPECT_EQ(WidgetOf(splash->Label1)->geometry(), QRect(5, 204, 213, 24));
    EXPECT_EQ(splash->Label1->Caption(), CALBIREX_AUTHOR_EMAIL);
    EXPECT_EQ(splash->Label1->Font()->Color(), clYellow);
    EXPECT_EQ(splash->Label1->Color(), clBlack);
    EXPECT_EQ(splash->Image1->Picture()->Width(), 163);
    EXPECT_EQ(splash->Image1->Picture()->Height(), 158);
    EXPECT_TRUE(splash->Image1->Picture()->Decoded()) << "painted at once, before the event loop runs";

    // (When the program's icon comes, once the splash has gone, is the front's rule: the program's
    // own tests on the memory backend keep it, each with an application of its own.)
    QPointer<QWidget> watched = WidgetOf(splash);
    MainForm->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(MainForm)));
    WaitUntilSplashGone();
    QCoreApplication::sendPostedEvents();  // the release runs once the timer's event is over
    // A QPointer turns null when its object is deleted, so this tells a released window from one
    // merely hidden.
    EXPECT_TRUE(watched.isNull()) << "the splash window releases itself";
    EXPECT_TRUE(MainForm->Edit1->Focused());
    EXPECT_EQ(MainForm->Edit1->SelText(), "1");
}

TEST_F(SplashWindow, ClosesWhileAMessageBoxIsOpen)
{
    struct Case { const char* box; std::function<void()> open; };
    const Case cases[] = {
        {"help", [] { QTest::mouseClick(WidgetOf(MainForm->HelpBtn), Qt::LeftButton); }},
        {"error", [] {
             MainForm->Edit1->SetText("abc");
             QTest::mouseClick(WidgetOf(MainForm->Eseguibtn), Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        Application->CreateForm(MainForm);
        MainForm->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(MainForm)));
        ASSERT_NE(Splash(), nullptr) << c.box;
        bool goneWhileOpen = false;
        // The wait has to sit in the answering callback, while the box is still open; waiting
        // after AnswerBoxes would only show that the splash goes once the box is closed.
        const QList<SeenBox> boxes = AnswerBoxes(
            c.open,
            [&](QDialog* box) {
                // The box's own event loop runs the splash's timer.
                goneWhileOpen = QTest::qWaitFor([] { return Splash() == nullptr; }, 3000);
                PressKey(Qt::Key_Escape)(box);
            });
        EXPECT_EQ(boxes.size(), 1) << c.box;
        EXPECT_TRUE(goneWhileOpen) << c.box;
        EXPECT_TRUE(WaitForFocus(MainForm->Edit1)) << c.box;
        // The next case needs a new main window and with it a new splash.
        DestroyWindows();
    }
}

TEST_F(SplashWindow, AMainWindowNotYetShownGetsTheFieldAsActiveControl)
{
    Application->CreateForm(MainForm);
    // No box is expected: AnswerBoxes is here to record one if it appears, and Return would then
    // close it instead of leaving the test stuck.
    const QList<SeenBox> boxes = AnswerBoxes([] { WaitUntilSplashGone(); }, PressKey(Qt::Key_Return));
    EXPECT_TRUE(boxes.isEmpty());
    // A hidden window cannot hold the focus, so only the active control can be checked here; the
    // focus itself follows after Show.
    EXPECT_EQ(MainForm->ActiveControl(), MainForm->Edit1);
    MainForm->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(MainForm)));
    EXPECT_TRUE(MainForm->Edit1->Focused());
    EXPECT_EQ(MainForm->Edit1->SelText(), "1");
}

} // namespace
