// The check behind "Esegui" and the recovery from a failure: the verdict sentences and their
// colours, the field's text and focus afterwards, the error box and the reset, the default box
// when the program's own handler is not there.
#include "ProgramFixture.h"

#include <functional>

namespace {

class CheckCommand : public ProgramTest {
protected:
    // The splash has to be gone before a test starts, so that its closing cannot move the focus or
    // the selection in the middle of a check.
    void SetUp() override
    {
        ProgramTest::SetUp();
        StartAndWaitForTheSplash();
    }
};

TEST_F(CheckCommand, EachNumberGivesItsSentenceInBlackOrRedAndTheFocusBackToTheField)
{
    struct Case {
        String typed;
        const char* sentence;
        TRGB colour;
    };
    // The sentence shows the number as read, not as typed: "$61" is 6 * 16 + 1 = 97. Hexadecimal
    // input fills 32 bits and is then taken as signed, so "$FFFFFFFF" becomes -1 and "$80000000"
    // becomes -2147483648, while leading zeros do not count towards the width.
    const Case cases[] = {
        {"97", "SI...97... è un numero primo !", kBlack},
        {"4", "NO...4... non è numero primo !", kRed},
        {"2", "SI...2... è un numero primo !", kBlack},
        {"25", "NO...25... non è numero primo !", kRed},
        {" 97", "SI...97... è un numero primo !", kBlack},
        {"   +97", "SI...97... è un numero primo !", kBlack},
        {"0097", "SI...97... è un numero primo !", kBlack},
        {"$61", "SI...97... è un numero primo !", kBlack},
        {"x61", "SI...97... è un numero primo !", kBlack},
        {"X61", "SI...97... è un numero primo !", kBlack},
        {"0x61", "SI...97... è un numero primo !", kBlack},
        {"0X61", "SI...97... è un numero primo !", kBlack},
        {"$000000061", "SI...97... è un numero primo !", kBlack},
        {"2147483646", "NO...2147483646... non è numero primo !", kRed},
        {"$FFFFFFFF", "NO...-1... non è numero primo !", kRed},
        {"-2147483648", "NO...-2147483648... non è numero primo !", kRed},
        {"$80000000", "NO...-2147483648... non è numero primo !", kRed},
        // Numbers below 2 are not prime.
        {"1", "NO...1... non è numero primo !", kRed},
        {"0", "NO...0... non è numero primo !", kRed},
        {"-0", "NO...0... non è numero primo !", kRed},
        {"-7", "NO...-7... non è numero primo !", kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        // A second click on the same text gives the same sentence and colour again, and says it again.
        for (int click = 1; click <= 2; ++click) {
            SCOPED_TRACE(click);
            // Counted before the click, because the second click announces the same sentence
            // again: the last entry alone could not tell a new announcement from the earlier one.
            const std::size_t said = Panel().Announced.size();
            Check(c.typed);
            EXPECT_TRUE(Desktop().Boxes.empty());
            EXPECT_EQ(MainForm->Pannello->Caption(), c.sentence);
            // The colour is checked twice: as the front's font colour here, and as the colour
            // given by CaptionColour() on the next line.
            EXPECT_EQ(MainForm->Pannello->Font()->Color(), c.colour == kBlack ? clBlack : clRed);
            EXPECT_EQ(CaptionColour(), c.colour);
            // Fatal on a mismatch, so that back() below is not called on an empty list.
            ASSERT_EQ(Panel().Announced.size(), said + 1) << "each verdict is spoken";
            EXPECT_EQ(Panel().Announced.back(), c.sentence);
            EXPECT_EQ(MainForm->Edit1->Text(), c.typed) << "the field keeps the text as typed";
            EXPECT_TRUE(MainForm->Edit1->Focused());
            EXPECT_EQ(MainForm->Edit1->SelText(), c.typed) << "selected whole, for the next number";
        }
    }
}

TEST_F(CheckCommand, AClickWithTheFocusInTheFieldSelectsItsTextAgain)
{
    // A click on the button takes the focus from the field; the check gives it back selected.
    Check("97");
    // Replaces the whole-text selection left by the first check; otherwise the last expectation
    // would hold even if the second click selected nothing.
    Field().Select(1, 0);
    MemoryOf(MainForm->Eseguibtn).Click();
    EXPECT_TRUE(MainForm->Edit1->Focused());
    EXPECT_EQ(MainForm->Edit1->SelText(), "97");
}

// The error box, however it is answered: five lines, "OK" alone, centred on the screen above
// the main window; afterwards the field reads "1" unselected, the panel is blank and the focus
// stays on the button.
TEST_F(CheckCommand, AnyTextThatIsNoNumberGivesTheErrorBoxAndTheReset)
{
    // These sit just outside what is accepted. Leading spaces are allowed, but not a trailing
    // space or a tab; a sign is allowed before decimal digits, but not before a hexadecimal
    // prefix; a prefix or a sign needs digits after it. 2147483648 and -2147483649 are one step
    // beyond the signed 32-bit range, and "$100000000" needs 33 bits.
    const char* typed[] = {"", "abc", "9.7", "1.000", "1,000", "+0x61", "-$61", "97 ", "\t97", "+", "$",
                           "0x", "+-1", "2147483648", "-2147483649", "$100000000", "1e3"};
    const std::pair<const char*, MemoryBoxAnswer> answers[] = {
        {"Enter", MemoryBoxAnswer::PressEnter()},
        {"Esc", MemoryBoxAnswer::PressEscape()},
        {"OK", MemoryBoxAnswer::ChooseButton(mrOK)},
        {"close box", MemoryBoxAnswer::CloseFromTitleBar()},
    };
    for (const auto& [how, answer] : answers) {
        for (const char* text : typed) {
            SCOPED_TRACE(String("\"") + text + "\", answered with " + how);
            // Puts a red verdict on the panel first, so that the blank caption and the unchanged
            // colour expected below can be told from a panel that was never written to.
            Check("4");
            ASSERT_EQ(MainForm->Pannello->Caption(), "NO...4... non è numero primo !");
            Desktop().Boxes.clear();

            // The answer must be queued before the check, since the box opens and is answered
            // while Check runs.
            Desktop().AnswerNextBox(answer);
            Check(text);
            // Stops the test here if the box is missing, because the lines below read Boxes[0].
            ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox("Error", kErrorBoxText));
            const TMessageBox& box = Desktop().Boxes[0].Box;
            EXPECT_EQ(box.EscapeResult, mrOK) << "Enter and Esc both choose OK";
            EXPECT_EQ(static_cast<TControlPeer*>(box.Owner), MainForm->Peer()) << "above the main window";
            // (1024 - 300) / 2 = 362 and (768 - 100) / 2 = 334.
            EXPECT_EQ(Desktop().Boxes[0].Placed, Bounds(362, 334, 300, 100)) << "centred on the 1024 x 768 screen";

            EXPECT_EQ(MainForm->Edit1->Text(), "1");
            EXPECT_EQ(MainForm->Pannello->Caption(), "") << "the earlier sentence is gone";
            EXPECT_EQ(Panel().Announced.back(), "NO...4... non è numero primo !") << "a blank panel says nothing";
            EXPECT_EQ(MainForm->Pannello->Font()->Color(), clRed) << "the colour stays as the last verdict set it";
            EXPECT_TRUE(MainWindow().DoActive()) << "the main window is active again";
            EXPECT_TRUE(MainForm->Eseguibtn->Focused()) << "the focus stays on the button that was clicked";
            EXPECT_EQ(MainForm->Edit1->SelText(), "");
        }
    }
}

TEST_F(CheckCommand, EnterOrSpaceOnTheButtonAfterAFailureChecksTheOne)
{
    // Each pass starts with a new failure, because the check made by the key moves the focus from
    // the button back to the field.
    for (const TKey key : {vkReturn, vkSpace}) {
        SCOPED_TRACE(key);
        Check("abc");
        ASSERT_TRUE(MainForm->Eseguibtn->Focused());
        // The key goes to the desktop rather than to a named control, so it reaches the button
        // only because the failure left the focus there.
        Desktop().PressKey(key);
        Desktop().ProcessEvents();
        // The reset left "1" in the field, so this is the number checked, and 1 is below 2 and not
        // prime.
        EXPECT_EQ(MainForm->Pannello->Caption(), "NO...1... non è numero primo !");
        EXPECT_EQ(CaptionColour(), kRed);
        EXPECT_TRUE(MainForm->Edit1->Focused()) << "that check puts the focus back into the field";
        EXPECT_EQ(MainForm->Edit1->SelText(), "1");
    }
}

TEST_F(CheckCommand, TwoFailuresInARowGiveTwoBoxesWithTheSameText)
{
    Check("abc");
    Check("abc");
    // Both boxes are still in the list because nothing clears it between the checks; the second
    // failure also starts from the field as the first one reset it.
    ASSERT_EQ(Desktop().Boxes.size(), 2u);
    EXPECT_EQ(Desktop().Boxes[0].Box.Text, kErrorBoxText);
    EXPECT_EQ(Desktop().Boxes[1].Box.Text, kErrorBoxText);
}

// The handler looks at neither the kind nor the message of a failure; the silent abort never
// reaches it.
TEST_F(CheckCommand, FailuresThatAreNotAboutTheText)
{
    struct Case {
        const char* what;
        std::function<void()> fail;
        // True when the failure reaches the program's handler, which shows the box and resets the
        // field and the panel; false when everything must stay as it was.
        bool boxAndReset;
    };
    const Case cases[] = {
        {"another failure", [] { throw EInvalidOperation("something else"); }, true},
        {"a standard exception", [] { throw std::runtime_error("out of something"); }, true},
        {"the silent abort", [] { throw EAbort(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Check("97");
        Desktop().Boxes.clear();
        // Takes the place of the real check, so the "5" typed next is never judged. After the
        // silent abort the field therefore still reads "5" and the panel still shows the sentence
        // for 97. The lambda holds c by reference and must not outlive this pass of the loop.
        MainForm->Eseguibtn->OnClick = [&](TObject*) { c.fail(); };
        Check("5");
        ASSERT_EQ(Desktop().Boxes.size(), c.boxAndReset ? 1u : 0u);
        if (c.boxAndReset) {
            EXPECT_EQ(Desktop().Boxes[0].Box.Text, kErrorBoxText);
        }
        EXPECT_EQ(MainForm->Edit1->Text(), c.boxAndReset ? "1" : "5");
        EXPECT_EQ(MainForm->Pannello->Caption(), c.boxAndReset ? "" : "SI...97... è un numero primo !");
        // Puts the real check back, which the next pass needs for its opening Check("97").
        MainForm->Eseguibtn->OnClick = [](TObject* sender) { MainForm->EseguibtnClick(sender); };
    }
}

TEST_F(CheckCommand, WithoutTheProgramsHandlerTheDefaultBoxShowsTheMessageAndResetsNothing)
{
    Check("97");
    // With no handler set, the failure falls to the application's default box, which shows the
    // exception's own message under the program's name.
    Application->OnException = nullptr;
    // The angle brackets show that the typed text reaches the message as it is, not taken as
    // markup.
    Check("a<b>c");
    ASSERT_NO_FATAL_FAILURE(ExpectOneErrorBox("Calbirex", "'a<b>c' is not a valid integer value."));
    EXPECT_EQ(MainForm->Edit1->Text(), "a<b>c");
    EXPECT_EQ(MainForm->Pannello->Caption(), "SI...97... è un numero primo !");
}

} // namespace
