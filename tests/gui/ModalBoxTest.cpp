// Modal boxes belong to the window that opened them and cannot be lost behind it.
#include "Dialogs.h"
#include "Forms.h"
#include "ModalBoxes.h"
#include "QtFront.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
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

// The box shows its text's lines as the front broke them, wrapping none itself: a line wider
// than half the screen, measured in the font the box shows it in, comes in pieces that fit.
TEST(ModalBox, ShowsTheLinesTheFrontBrokeNoneWiderThanHalfTheScreen)
{
    String words;
    for (int i = 0; i < 40; ++i)
        words += (i ? " parola" : "parola") + std::to_string(i);
    QStringList lines;
    QFont font;
    bool wraps = true;
    AnswerBoxes([&] { MessageDlg("corta\r" + words, mtInformation, {mbOK}); },
                [&](QDialog* box) {
                    auto* label = box->findChild<QLabel*>(QStringLiteral("Message"));
                    ASSERT_NE(label, nullptr);
                    lines = label->text().split(QLatin1Char('\n'));
                    font = label->font();
                    wraps = label->wordWrap();
                    PressKey(Qt::Key_Escape)(box);
                });
    EXPECT_FALSE(wraps) << "the box wraps nothing itself";
    const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
    ASSERT_GT(lines.size(), 2) << "the long line was not broken";
    EXPECT_EQ(lines.first(), QStringLiteral("corta"));
    for (const QString& line : lines)
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), half) << line.toStdString();
    EXPECT_EQ(lines.mid(1).join(QLatin1Char(' ')), ToQString(words)) << "every word, in order, broken at blanks";
}
