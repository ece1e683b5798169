// Modal boxes belong to the window that opened them and cannot be lost behind it.
#include "Dialogs.h"
#include "Forms.h"
#include "ModalBoxes.h"
#include "QtFront.h"

#include <QWindow>

namespace {

class Owner : public TForm {
public:
    Owner() : TForm(Application) { SetClientSize(200, 100); }
};

} // namespace

TEST(ModalBox, IsTransientForTheWindowThatOpenedIt)
{
    Owner owner;
    owner.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(&owner)));
    QWindow* transientParent = nullptr;
    AnswerBoxes([] { MessageDlg("x", mtError, {mbOK}); },
                [&](QDialog* box) {
                    transientParent = box->windowHandle()->transientParent();
                    PressKey(Qt::Key_Escape)(box);
                });
    EXPECT_EQ(transientParent, WidgetOf(&owner)->windowHandle());
}

// A window manager may minimise the box on its own (openbox offers it on every window):
// using the blocked window brings the box back, active, and it still answers.
TEST(ModalBox, MinimisedBoxComesBackWhenTheBlockedWindowIsUsed)
{
    Owner owner;
    owner.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(&owner)));
    bool minimised = false, back = false;
    const QList<SeenBox> seen = AnswerBoxes(
        [] { MessageDlg("x", mtInformation, {mbYes, mbNo}); },
        [&](QDialog* box) {
            box->showMinimized();
            minimised = QTest::qWaitFor([&] { return box->isMinimized(); }, 2000);
            WidgetOf(&owner)->activateWindow();  // what a click on the window or its taskbar button does
            back = QTest::qWaitFor(
                [&] { return !box->isMinimized() && box->isVisible() && QApplication::activeWindow() == box; },
                3000);
            PressKey(Qt::Key_Escape)(box);
        });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(minimised) << "the box could not be minimised (nothing tested)";
    EXPECT_TRUE(back) << "the box stayed minimised, or inactive, while the window it blocks was used";
}
