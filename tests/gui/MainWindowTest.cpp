#include "MainWindowFixture.h"
#include "ModalBoxes.h"

#include <QClipboard>
#include <QFontInfo>

namespace {

const QString errorText = QStringLiteral(
    "ERRORE\n In questo campo sono accettati\n solamente valori numerici ed il\n valore massimo accettato è\n 2.000.000.000");

QColor PanelTextColour()
{
    return ColorToQColor(MainForm->Pannello->Font()->Color(), MainForm->Pannello->palette());
}

using MainWindow = MainWindowFixture;

TEST_F(MainWindow, ControlsSitWhereTheyBelong)
{
    EXPECT_EQ(MainForm->Caption(), QStringLiteral("Trova Numeri Primi"));
    EXPECT_EQ(MainForm->size(), QSize(314, 114));
    EXPECT_EQ(MainForm->minimumSize(), MainForm->maximumSize()) << "the window must not be resizable";
    const Qt::WindowFlags flags = MainForm->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

    struct Place { TControl* control; QRect bounds; };
    const Place places[] = {
        {MainForm->HelpBtn, {280, 32, 23, 73}},
        {MainForm->Eseguibtn, {24, 34, 107, 30}},
        {MainForm->Pannello, {16, 74, 249, 30}},
        {MainForm->Edit1, {152, 34, 113, 30}},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.control->Widget()->geometry(), p.bounds) << p.control->Widget()->objectName().toStdString();

    // The label sizes itself to its text, which must fit in the window.
    EXPECT_EQ(MainForm->Label1->pos(), QPoint(8, 8));
    EXPECT_LE(MainForm->Label1->geometry().right(), MainForm->width() - 1);
    EXPECT_EQ(MainForm->Pannello->InnerRect(), QRect(4, 4, 241, 22));
}

TEST_F(MainWindow, TextsAndFonts)
{
    EXPECT_EQ(MainForm->Label1->Caption(), QStringLiteral("Esegue la ricerca dei numeri primi da 1 a 2.000.000.000 "));
    EXPECT_EQ(MainForm->Eseguibtn->Caption(), QStringLiteral("Esegui"));
    EXPECT_EQ(MainForm->Edit1->Text(), QStringLiteral("1"));
    EXPECT_EQ(MainForm->Pannello->Caption(), QString());
    EXPECT_FALSE(MainForm->Eseguibtn->icon().isNull());
    EXPECT_FALSE(MainForm->HelpBtn->icon().isNull());

    EXPECT_FALSE(MainForm->Label1->font().bold());
    for (QWidget* w : {static_cast<QWidget*>(MainForm->Edit1), static_cast<QWidget*>(MainForm->Eseguibtn),
                       static_cast<QWidget*>(MainForm->Pannello)}) {
        EXPECT_TRUE(w->font().bold()) << w->objectName().toStdString();
        EXPECT_EQ(QFontInfo(w->font()).pixelSize(), 11) << w->objectName().toStdString();
    }
}

TEST_F(MainWindow, FieldHasTheFocusWithItsTextSelected)
{
    EXPECT_TRUE(MainForm->Edit1->hasFocus());
    EXPECT_EQ(MainForm->Edit1->SelText(), QStringLiteral("1"));
}

TEST_F(MainWindow, ClickShowsTheVerdictAndGivesTheFocusBack)
{
    struct Case { const char* typed; const char* sentence; QColor colour; };
    const Case cases[] = {
        {"97", "SI...97... è un numero primo !", Qt::black},
        {"4", "NO...4... non è numero primo !", Qt::red},
        {"0097", "SI...97... è un numero primo !", Qt::black},
        {"$61", "SI...97... è un numero primo !", Qt::black},
        {" 97", "SI...97... è un numero primo !", Qt::black},
        {"1", "NO...1... non è numero primo !", Qt::red},
        {"-2147483648", "NO...-2147483648... non è numero primo !", Qt::red},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        for (int click = 1; click <= 2; ++click) {
            const QList<SeenBox> boxes = AnswerBoxes([&] { Check(typed); }, PressKey(Qt::Key_Return));
            EXPECT_TRUE(boxes.isEmpty()) << c.typed;
            EXPECT_EQ(MainForm->Pannello->Caption(), QString::fromUtf8(c.sentence)) << c.typed << " click " << click;
            EXPECT_EQ(PanelTextColour(), c.colour) << c.typed;
            EXPECT_EQ(MainForm->Edit1->Text(), typed) << "the field keeps the text as typed";
            EXPECT_TRUE(MainForm->Edit1->hasFocus()) << c.typed;
            EXPECT_EQ(MainForm->Edit1->SelText(), typed) << c.typed;
        }
    }
}

TEST_F(MainWindow, APastedTextIsCheckedWhole)
{
    // Longer than QLineEdit's usual limit of 32,767 characters, where a cut would leave only zeros.
    const QString pasted = QString(100000, u'0') + QStringLiteral("97");
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(MainForm->Edit1, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(MainForm->Edit1->Text().size(), pasted.size());
    QTest::mouseClick(MainForm->Eseguibtn, Qt::LeftButton);
    EXPECT_EQ(MainForm->Pannello->Caption(), QStringLiteral("SI...97... è un numero primo !"));
    EXPECT_EQ(MainForm->Edit1->SelText(), pasted);
}

TEST_F(MainWindow, BadTextShowsTheErrorBoxAndResets)
{
    for (const char* typed : {"abc", "", "9.7", "2147483648", "97 "}) {
        Check(QStringLiteral("97"));
        ASSERT_FALSE(MainForm->Pannello->Caption().isEmpty());

        const QList<SeenBox> boxes = AnswerBoxes([&] { Check(QString::fromUtf8(typed)); }, PressKey(Qt::Key_Return));
        ASSERT_EQ(boxes.size(), 1) << typed;
        EXPECT_EQ(boxes[0].title, QStringLiteral("Error"));
        EXPECT_EQ(boxes[0].text, errorText);
        EXPECT_EQ(boxes[0].buttons, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(MainForm->Edit1->Text(), QStringLiteral("1")) << typed;
        EXPECT_EQ(MainForm->Pannello->Caption(), QString()) << typed;
        EXPECT_TRUE(WaitForFocus(MainForm->Eseguibtn)) << "the focus stays on the button that was clicked";
        EXPECT_EQ(MainForm->Edit1->SelText(), QString()) << typed;
    }
}

TEST_F(MainWindow, EscapeAlsoClosesTheErrorBox)
{
    const QList<SeenBox> boxes = AnswerBoxes([] { Check(QStringLiteral("x")); }, PressKey(Qt::Key_Escape));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(MainForm->Edit1->Text(), QStringLiteral("1"));
}

TEST_F(MainWindow, TwoFailuresGiveTwoBoxes)
{
    const QList<SeenBox> boxes = AnswerBoxes(
        [] {
            Check(QStringLiteral("abc"));
            Check(QStringLiteral("abc"));
        },
        PressKey(Qt::Key_Return));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, boxes[1].text);
}

TEST_F(MainWindow, EnterOnTheButtonAfterAFailureChecksTheOne)
{
    AnswerBoxes([] { Check(QStringLiteral("abc")); }, PressKey(Qt::Key_Return));
    ASSERT_TRUE(WaitForFocus(MainForm->Eseguibtn));
    QTest::keyClick(MainForm->Eseguibtn, Qt::Key_Return);
    EXPECT_EQ(MainForm->Pannello->Caption(), QStringLiteral("NO...1... non è numero primo !"));
    EXPECT_TRUE(MainForm->Edit1->hasFocus());
}

TEST_F(MainWindow, KeyboardStaysInTheFieldAndEnterStartsNothing)
{
    QTest::keyClick(MainForm->Edit1, Qt::Key_Tab);
    EXPECT_TRUE(MainForm->Edit1->hasFocus());
    QTest::keyClick(MainForm->Edit1, Qt::Key_Backtab);
    EXPECT_TRUE(MainForm->Edit1->hasFocus());

    MainForm->Edit1->SetText(QStringLiteral("97"));
    const QList<SeenBox> boxes = AnswerBoxes(
        [] {
            QTest::keyClick(MainForm->Edit1, Qt::Key_Return);
            QTest::keyClick(MainForm->Edit1, Qt::Key_Enter);
        },
        PressKey(Qt::Key_Return));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(MainForm->Pannello->Caption(), QString());
}

TEST_F(MainWindow, ArrowsFromTheButtonWalkTheTabOrder)
{
    MainForm->Eseguibtn->SetFocus();
    QTest::keyClick(MainForm->Eseguibtn, Qt::Key_Right);
    EXPECT_TRUE(MainForm->Pannello->hasFocus());
    QTest::keyClick(MainForm->Pannello, Qt::Key_Down);
    EXPECT_TRUE(MainForm->Edit1->hasFocus());

    MainForm->Eseguibtn->SetFocus();
    QTest::keyClick(MainForm->Eseguibtn, Qt::Key_Left);
    EXPECT_TRUE(MainForm->Edit1->hasFocus());
}

TEST_F(MainWindow, HelpButtonAndLabelNeverTakeTheFocus)
{
    AnswerBoxes([] { QTest::mouseClick(MainForm->HelpBtn, Qt::LeftButton); }, ClickButton(QStringLiteral("&No")));
    EXPECT_TRUE(WaitForFocus(MainForm->Edit1));
    QTest::mouseClick(MainForm->Label1, Qt::LeftButton);
    QTest::mouseClick(MainForm, Qt::LeftButton, {}, QPoint(5, 110));
    EXPECT_TRUE(MainForm->Edit1->hasFocus()) << "clicks beside the controls leave the focus alone";
}

TEST_F(MainWindow, ControlsHaveItalianAccessibleNames)
{
    EXPECT_FALSE(MainForm->Edit1->accessibleName().isEmpty());
    EXPECT_FALSE(MainForm->HelpBtn->accessibleName().isEmpty());
    EXPECT_FALSE(MainForm->Eseguibtn->accessibleName().isEmpty());
    EXPECT_FALSE(MainForm->Pannello->accessibleName().isEmpty());
    Check(QStringLiteral("4"));
    EXPECT_EQ(MainForm->Pannello->accessibleDescription(), QStringLiteral("NO...4... non è numero primo !"));
}

// ---- failures that are not about the text ----

TEST_F(MainWindow, AnyFailureInAHandlerReachesTheErrorBox)
{
    Check(QStringLiteral("97"));
    MainForm->Eseguibtn->OnClick = [](TObject*) { throw EInvalidOperation(QStringLiteral("something else")); };
    const QList<SeenBox> boxes = AnswerBoxes([] { Check(QStringLiteral("5")); }, PressKey(Qt::Key_Return));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, errorText);
    EXPECT_EQ(MainForm->Edit1->Text(), QStringLiteral("1"));
    EXPECT_EQ(MainForm->Pannello->Caption(), QString());
}

TEST_F(MainWindow, SilentAbortShowsNothing)
{
    Check(QStringLiteral("97"));
    MainForm->Eseguibtn->OnClick = [](TObject*) { throw EAbort(); };
    const QList<SeenBox> boxes = AnswerBoxes([] { Check(QStringLiteral("5")); }, PressKey(Qt::Key_Return));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(MainForm->Edit1->Text(), QStringLiteral("5"));
    EXPECT_EQ(MainForm->Pannello->Caption(), QStringLiteral("SI...97... è un numero primo !"));
}

TEST_F(MainWindow, WithoutTheHandlerTheDefaultBoxShowsTheMessage)
{
    Check(QStringLiteral("97"));
    Application->OnException = nullptr;
    const QList<SeenBox> boxes = AnswerBoxes([] { Check(QStringLiteral("a<b>c")); }, PressKey(Qt::Key_Return));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Calbirex"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("'a<b>c' is not a valid integer value."));
    EXPECT_EQ(boxes[0].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(MainForm->Edit1->Text(), QStringLiteral("a<b>c")) << "nothing is reset";
    EXPECT_EQ(MainForm->Pannello->Caption(), QStringLiteral("SI...97... è un numero primo !"));
}

} // namespace
