/*
 * Drives the program's main window through its Qt widgets and compares what a user would see:
 * layout, fonts, verdicts, focus, undo, error boxes and accessible data. The fixture builds a
 * fresh window for each test in the global MainForm and takes the splash down first. Input often
 * goes through Check, which sets the field's text and clicks the button; the outcome is then read
 * from the panel's caption and colour and from the field's focus and selection. Where a modal box
 * is expected, the action runs inside AnswerBoxes, because the box would otherwise block the test
 * until somebody closed it.
 */
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "../ProgramTexts.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontInfo>

#include <utility>

namespace {

const QString errorText = QString::fromUtf8(kErrorBoxText);

QColor PanelTextColour()
{
    return ColorToQColor(MainForm->Pannello->Font()->Color(), WidgetOf(MainForm->Pannello)->palette());
}

using MainWindow = MainWindowFixture;

TEST_F(MainWindow, ControlsSitWhereTheyBelong)
{
    EXPECT_EQ(MainForm->Caption(), "Trova Numeri Primi");
    const QWidget* window = WidgetOf(MainForm);
    EXPECT_EQ(window->size(), QSize(314, 114));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the window must not be resizable";
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

    struct Place { TControl* control; QRect bounds; };
    // Bounds are x, y, width and height within the parent, so the help button ends at 280 + 23 =
    // 303 of the window's 314 pixels.
    const Place places[] = {
        {MainForm->HelpBtn, {280, 32, 23, 73}},
        {MainForm->Eseguibtn, {24, 34, 107, 30}},
        {MainForm->Pannello, {16, 74, 249, 30}},
        {MainForm->Edit1, {152, 34, 113, 30}},
    };
    for (const Place& p : places)
        EXPECT_EQ(WidgetOf(p.control)->geometry(), p.bounds) << p.control->Name();

    // The label sizes itself to its text, which must fit in the window.
    EXPECT_EQ(WidgetOf(MainForm->Label1)->pos(), QPoint(8, 8));
    // QRect::right() is the last column inside the rectangle, so in a window 314 wide it may be at
    // most 313.
    EXPECT_LE(WidgetOf(MainForm->Label1)->geometry().right(), window->width() - 1);
    EXPECT_EQ(MainForm->Pannello->InnerRect(), Bounds(4, 4, 241, 22));
}

TEST_F(MainWindow, TextsAndFonts)
{
    EXPECT_EQ(MainForm->Label1->Caption(), "Esegue la ricerca dei numeri primi da 1 a 2.000.000.000 ");
    EXPECT_EQ(MainForm->Eseguibtn->Caption(), "Esegui");
    EXPECT_EQ(MainForm->Edit1->Text(), "1");
    EXPECT_EQ(MainForm->Pannello->Caption(), "");
    EXPECT_FALSE(WidgetAs<QAbstractButton>(MainForm->Eseguibtn)->icon().isNull());
    EXPECT_FALSE(WidgetAs<QAbstractButton>(MainForm->HelpBtn)->icon().isNull());

    EXPECT_FALSE(WidgetOf(MainForm->Label1)->font().bold());
    for (QWidget* w : {WidgetOf(MainForm->Edit1), WidgetOf(MainForm->Eseguibtn), WidgetOf(MainForm->Pannello)}) {
        EXPECT_TRUE(w->font().bold()) << w->objectName().toStdString();
        // QFontInfo tells the size of the font really in use, where QFont would just repeat the
        // one asked for.
        EXPECT_EQ(QFontInfo(w->font()).pixelSize(), 11) << w->objectName().toStdString();
    }
}

TEST_F(MainWindow, FieldHasTheFocusWithItsTextSelected)
{
    EXPECT_TRUE(MainForm->Edit1->Focused());
    // With the whole text selected, the first key typed replaces the 1; the undo and paste tests
    // rely on this.
    EXPECT_EQ(MainForm->Edit1->SelText(), "1");
}

TEST_F(MainWindow, ClickShowsTheVerdictAndGivesTheFocusBack)
{
    struct Case { String typed; const char* sentence; QColor colour; };
    // One of each colour, through Qt's widgets (every case of the check: tests/program/).
    const Case cases[] = {
        {"97", "SI...97... è un numero primo !", Qt::black},
        {"4", "NO...4... non è numero primo !", Qt::red},
    };
    for (const Case& c : cases) {
        const String& typed = c.typed;
        // The second click repeats the check on a window that already shows the verdict, and must
        // end in the same state.
        for (int click = 1; click <= 2; ++click) {
            // No box should open here; if one does, Enter closes it and the test fails instead of
            // hanging.
            const QList<SeenBox> boxes = AnswerBoxes([&] { Check(typed); }, PressKey(Qt::Key_Return));
            EXPECT_TRUE(boxes.isEmpty()) << c.typed;
            EXPECT_EQ(MainForm->Pannello->Caption(), c.sentence) << c.typed << " click " << click;
            EXPECT_EQ(PanelTextColour(), c.colour) << c.typed;
            EXPECT_EQ(MainForm->Edit1->Text(), typed) << "the field keeps the text as typed";
            EXPECT_TRUE(MainForm->Edit1->Focused()) << c.typed;
            EXPECT_EQ(MainForm->Edit1->SelText(), typed) << c.typed;
        }
    }
}

TEST_F(MainWindow, APastedTextIsCheckedWhole)
{
    // Longer than QLineEdit's usual limit of 32,767 characters, where a cut would leave only zeros.
    const String pasted = String(100000, '0') + "97";
    QGuiApplication::clipboard()->setText(ToQString(pasted));
    // The paste replaces the selected 1, so the field must hold exactly 100,000 + 2 characters;
    // one more would mean the old text stayed.
    QTest::keyClick(WidgetOf(MainForm->Edit1), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(MainForm->Edit1->Text().size(), pasted.size());
    QTest::mouseClick(WidgetOf(MainForm->Eseguibtn), Qt::LeftButton);
    // The verdict shows the number's value, without the leading zeros, while the field keeps the
    // text as pasted.
    EXPECT_EQ(MainForm->Pannello->Caption(), "SI...97... è un numero primo !");
    EXPECT_EQ(MainForm->Edit1->SelText(), pasted);
}

TEST_F(MainWindow, TheFieldUndoesItsLastEditOnly)
{
    // One level of undo, as the field keeps on Windows: Ctrl+Z takes back the last edit (a run
    // of typing or of erasing as a whole) and nothing before it, however many numbers were
    // typed over one another and checked.
    QWidget* field = WidgetOf(MainForm->Edit1);
    const auto key = [field](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(field, key, modifiers);
    };
    // Each check leaves the field's text selected, so the next number is typed over it: 1, 97, 4,
    // 12, 35.
    for (const char* number : {"97", "4", "12", "35"}) {
        QTest::keyClicks(field, QString::fromLatin1(number));
        QTest::mouseClick(WidgetOf(MainForm->Eseguibtn), Qt::LeftButton);
    }
    ASSERT_EQ(MainForm->Pannello->Caption(), "NO...35... non è numero primo !");

    // 35 was typed over a selected 12, so undo has to bring back both the text and its selection.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MainForm->Edit1->Text(), "12") << "the typing of 35 is undone as a whole";
    EXPECT_EQ(MainForm->Edit1->SelText(), "12") << "with the selection it was typed over";
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MainForm->Edit1->Text(), "12") << "nothing before the last edit is kept";
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(MainForm->Edit1->Text(), "35") << "Redo gives the last edit back";

    // Caret keys, selecting and copying are no edits: the last edit stays the one to undo.
    key(Qt::Key_End);
    // End has dropped the selection and put the caret behind the text, so the 7 is added to 35 and
    // makes 357. The undo further down must take away just that 7.
    QTest::keyClicks(field, QStringLiteral("7"));
    key(Qt::Key_Left);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MainForm->Edit1->Text(), "35");

    // Erasing character by character is one edit too; a text the program sets is no edit.
    MainForm->Edit1->SetText("2024");
    key(Qt::Key_End);
    // Two Backspaces turn 2024 into 20, and one undo must restore both digits.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    ASSERT_EQ(MainForm->Edit1->Text(), "20");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MainForm->Edit1->Text(), "2024");
    // A second undo stops at 2024: it must not go back to the 35 that SetText replaced.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MainForm->Edit1->Text(), "2024");
}

// Through Qt's box (every text that is no number: tests/program/).
TEST_F(MainWindow, BadTextShowsTheErrorBoxAndResets)
{
    Check("97");
    ASSERT_FALSE(MainForm->Pannello->Caption().empty());

    const QList<SeenBox> boxes = AnswerBoxes([&] { Check("abc"); }, PressKey(Qt::Key_Return));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(boxes[0].text, errorText);
    EXPECT_EQ(boxes[0].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(MainForm->Edit1->Text(), "1");
    EXPECT_EQ(MainForm->Pannello->Caption(), "");
    EXPECT_TRUE(WaitForFocus(MainForm->Eseguibtn)) << "the focus stays on the button that was clicked";
    // Unlike after a valid number, the field gets neither the focus nor a selection.
    EXPECT_EQ(MainForm->Edit1->SelText(), "");
}

TEST_F(MainWindow, KeyboardStaysInTheFieldAndEnterStartsNothing)
{
    QTest::keyClick(WidgetOf(MainForm->Edit1), Qt::Key_Tab);
    EXPECT_TRUE(MainForm->Edit1->Focused());
    QTest::keyClick(WidgetOf(MainForm->Edit1), Qt::Key_Backtab);
    EXPECT_TRUE(MainForm->Edit1->Focused());

    MainForm->Edit1->SetText("97");
    const QList<SeenBox> boxes = AnswerBoxes(
        [] {
            QTest::keyClick(WidgetOf(MainForm->Edit1), Qt::Key_Return);
            // Key_Return is the main key and Key_Enter the one on the keypad; both have to be
            // inert.
            QTest::keyClick(WidgetOf(MainForm->Edit1), Qt::Key_Enter);
        },
        PressKey(Qt::Key_Return));
    EXPECT_TRUE(boxes.isEmpty());
    // 97 in the field would give a verdict if a check had run, so an empty panel shows that none
    // did.
    EXPECT_EQ(MainForm->Pannello->Caption(), "");
}

TEST_F(MainWindow, HelpButtonAndLabelNeverTakeTheFocus)
{
    // ClickButton compares captions exactly, so the mnemonic's ampersand belongs to the text.
    AnswerBoxes([] { QTest::mouseClick(WidgetOf(MainForm->HelpBtn), Qt::LeftButton); }, ClickButton(QStringLiteral("&No")));
    EXPECT_TRUE(WaitForFocus(MainForm->Edit1));
    QTest::mouseClick(WidgetOf(MainForm->Label1), Qt::LeftButton);
    // The point (5, 110) is bare window: left of the label's x = 8 and below the panel's end at 74
    // + 30 = 104.
    QTest::mouseClick(WidgetOf(MainForm), Qt::LeftButton, {}, QPoint(5, 110));
    EXPECT_TRUE(MainForm->Edit1->Focused()) << "clicks beside the controls leave the focus alone";
}

TEST_F(MainWindow, ControlsHaveItalianAccessibleNames)
{
    // What a screen reader reads: the name through Qt's accessibility interface.
    const std::pair<TControl*, QString> names[] = {
        {MainForm->Edit1, QStringLiteral("Numero da verificare")},
        {MainForm->Eseguibtn, QStringLiteral("Esegui la verifica")},
        {MainForm->HelpBtn, QStringLiteral("Informazioni")},
        {MainForm->Pannello, QStringLiteral("Risultato")},
    };
    for (const auto& [control, name] : names) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(control));
        ASSERT_NE(accessible, nullptr) << control->Name();
        EXPECT_EQ(accessible->text(QAccessible::Name), name) << control->Name();
    }
    Check("4");
    // The name stays fixed while the verdict goes into the description.
    EXPECT_EQ(WidgetOf(MainForm->Pannello)->accessibleDescription(), QStringLiteral("NO...4... non è numero primo !"));
}

TEST_F(MainWindow, ScreenReadersSeeAWindowAndANotification)
{
    // (That each verdict is announced, once, is seen on the AT-SPI bus and by Orca in the end-to-end
    // suites: Qt's offscreen platform has no accessibility bridge to send events to.)
    auto roleOf = [](const TControl* control) { return QAccessible::queryAccessibleInterface(WidgetOf(control))->role(); };
    EXPECT_EQ(roleOf(MainForm), QAccessible::Window) << "a window, whose title screen readers read";
    EXPECT_EQ(roleOf(MainForm->Pannello), QAccessible::Border)
        << "no notification while the panel has said nothing, so that the window's show does not announce it";
    // The first verdict turns the panel from a border into a notification, so the role is asked
    // for again after it.
    Check("97");
    EXPECT_EQ(roleOf(MainForm->Pannello), QAccessible::Notification) << "a notification once it has a verdict";
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(WidgetOf(MainForm->Pannello));
    EXPECT_EQ(panel->text(QAccessible::Name), QStringLiteral("Risultato"));
    EXPECT_EQ(panel->text(QAccessible::Description), QStringLiteral("SI...97... è un numero primo !"));
}

// ---- the default box, whose text Qt must show as plain text ----

TEST_F(MainWindow, WithoutTheHandlerTheDefaultBoxShowsTheMessage)
{
    // Gives the panel a verdict, to show later that the default box leaves it alone.
    Check("97");
    Application->OnException = nullptr;
    const QList<SeenBox> boxes = AnswerBoxes([] { Check("a<b>c"); }, PressKey(Qt::Key_Return));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Calbirex"));
    // The typed angle brackets must arrive unchanged, neither dropped nor escaped.
    EXPECT_EQ(boxes[0].text, QStringLiteral("'a<b>c' is not a valid integer value."));
    EXPECT_EQ(boxes[0].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(MainForm->Edit1->Text(), "a<b>c") << "nothing is reset";
    EXPECT_EQ(MainForm->Pannello->Caption(), "SI...97... è un numero primo !");
}

} // namespace
