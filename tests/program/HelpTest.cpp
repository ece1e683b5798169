// The help button's information box and the mail link: the text, the buttons, which answers
// ask the desktop to open a mail to the author, and the main window left as it was.
#include "ProgramFixture.h"

#include <functional>

namespace {

class HelpTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        StartAndWaitForTheSplash();
    }

    // A click on the help button, its box answered as given.
    static void AskForHelp(MemoryBoxAnswer answer)
    {
        Desktop().AnswerNextBox(std::move(answer));
        MemoryOf(MainForm->HelpBtn).Click();
        Desktop().ProcessEvents();
    }
};

std::vector<String> Lines(const String& text)
{
    std::vector<String> lines(1);
    for (char c : text)
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    return lines;
}

TEST_F(HelpTest, TheBoxShowsTheTermsAndAsksToWrite)
{
    AskForHelp(MemoryBoxAnswer::ChooseButton(mrNo));
    ASSERT_EQ(Desktop().Boxes.size(), 1u);
    const TMessageBox& box = Desktop().Boxes[0].Box;
    EXPECT_EQ(box.Title, "Information");
    EXPECT_EQ(box.Type, mtInformation);
    ASSERT_EQ(box.Buttons.size(), 2u);
    EXPECT_EQ(box.Buttons[0].Caption, "&Yes") << "the first: the default, with the focus";
    EXPECT_EQ(box.Buttons[0].Result, mrYes);
    EXPECT_EQ(box.Buttons[1].Caption, "&No");
    EXPECT_EQ(box.EscapeResult, mrNo);
    EXPECT_EQ(static_cast<TControlPeer*>(box.Owner), MainForm->Peer());
    EXPECT_EQ(Desktop().Boxes[0].Placed, Bounds(362, 334, 300, 100)) << "centred on the 1024 x 768 screen";

    const std::vector<String> lines = Lines(box.Text);
    ASSERT_EQ(lines.size(), 12u) << box.Text;
    const std::vector<String> first = {
        "",
        "",
        "",
        "Il programma estrae i NUMERI PRIMI da 1 a ",
        "2.000.000.000.",
        " Con i numeri superiori ad 1.000.000.000 il",
        "tempo di rieposta si può allungare ad alcuni",
        "secondi, dipende anche dalla CPU in uso.",
    };
    EXPECT_EQ(std::vector<String>(lines.begin(), lines.begin() + 8), first);
    EXPECT_NE(lines[8].find(CALBIREX_AUTHOR_EMAIL), String::npos) << lines[8];
    EXPECT_TRUE(lines[8].ends_with(", se vi")) << lines[8];
    EXPECT_EQ(lines[9], "piaciuto o lo ritenete utile, fatemi una E-mail, ");
    EXPECT_EQ(lines[10], "vi risponderò." + String(14, ' ') + "Buon lavoro. ");
    EXPECT_NE(lines[11].find_first_not_of(' '), String::npos) << "the signature";
    EXPECT_TRUE(Desktop().ShellCalls.empty());
}

// Yes (its button, or Enter at once) asks the desktop to open the mail link maximised; No, Esc
// and the close box do nothing. Whatever the answer, and whatever the desktop makes of the
// request, the field, the panel and the focus stay as they were.
TEST_F(HelpTest, OnlyYesSendsTheMailLink)
{
    struct Case {
        const char* how;
        MemoryBoxAnswer answer;
        bool mail;
    };
    const Case cases[] = {
        {"Yes", MemoryBoxAnswer::ChooseButton(mrYes), true},
        {"Enter", MemoryBoxAnswer::PressEnter(), true},
        {"No", MemoryBoxAnswer::ChooseButton(mrNo), false},
        {"Esc", MemoryBoxAnswer::PressEscape(), false},
        {"close box", MemoryBoxAnswer::CloseFromTitleBar(), false},
    };
    Check("97");
    MainForm->Edit1->SetText("12");
    for (const std::intptr_t shellResult : {42, 2}) {  // opened, or no mail program
        Desktop().ShellResult = shellResult;
        for (const Case& c : cases) {
            SCOPED_TRACE(String(c.how) + ", the desktop answering " + std::to_string(shellResult));
            Desktop().ShellCalls.clear();
            Desktop().Boxes.clear();
            AskForHelp(c.answer);
            EXPECT_EQ(Desktop().Boxes.size(), 1u) << "and no other box, even when the request fails";
            ASSERT_EQ(Desktop().ShellCalls.size(), c.mail ? 1u : 0u);
            if (c.mail) {
                EXPECT_EQ(Desktop().ShellCalls[0].Operation, "open");
                EXPECT_EQ(Desktop().ShellCalls[0].File, "mailto:" CALBIREX_AUTHOR_EMAIL);
                EXPECT_EQ(Desktop().ShellCalls[0].ShowCommand, 3) << "maximised";
            }
            EXPECT_EQ(MainForm->Edit1->Text(), "12");
            EXPECT_EQ(MainForm->Pannello->Caption(), "SI...97... è un numero primo !");
            EXPECT_TRUE(MainWindow().DoActive());
            EXPECT_TRUE(MainForm->Edit1->Focused());
        }
    }
}

TEST_F(HelpTest, TheFocusComesBackWhereItWas)
{
    Check("abc");  // the focus stays on the button after the error box
    ASSERT_TRUE(MainForm->Eseguibtn->Focused());
    AskForHelp(MemoryBoxAnswer::PressEscape());
    EXPECT_TRUE(MainWindow().DoActive());
    EXPECT_TRUE(MainForm->Eseguibtn->Focused());
    EXPECT_EQ(MainForm->Edit1->Text(), "1");
}

} // namespace
