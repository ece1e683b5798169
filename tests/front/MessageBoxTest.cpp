// Message boxes as the front describes them: the two rows of buttons, their names, the default
// and the Esc answer, the titles, the text's line breaks and its wrapping, the place on the
// screen, a minimised box brought back, the window the box stays above, the window activated
// again afterwards, and the always-on-top windows leaving their band meanwhile.
#include "Dialogs.h"
#include "FrontFixture.h"

#include <functional>
#include <memory>

namespace {

// Gives the one box recorded since Desktop().Boxes was last cleared, so a test that looks at its
// box in a loop clears Boxes at the start of each case. The count is checked with EXPECT because a
// gtest ASSERT cannot stand in a function that returns a value: on a wrong count the test is
// marked failed but goes on with the last box, or with an empty one. The reference points into
// Boxes, so it must be used before Boxes changes again.
const MemorySeenBox& OnlyBox()
{
    // Static, because the reference returned has to outlive the call.
    static const MemorySeenBox none;
    EXPECT_EQ(Desktop().Boxes.size(), 1u);
    return Desktop().Boxes.empty() ? none : Desktop().Boxes.back();
}

TEST(MessageBox, ButtonsTitlesAndKinds)
{
    // The order counts as well as the contents: the last entry of each row is also the answer
    // expected for Esc at the end of the loop.
    const std::vector<TMessageButton> yesNo = {{"&Yes", "Yes", mrYes}, {"&No", "No", mrNo}};
    const std::vector<TMessageButton> ok = {{"OK", "OK", mrOK}};
    // Asking for Yes or No, alone or together with OK, brings the whole Yes/No row; OK alone or an
    // empty set brings the single OK. The title follows the type, mtError giving "Error", unless
    // the caller passes one through ShowMessageBox.
    const struct {
        const char* what;
        std::function<void()> show;
        const char* title;
        TMsgDlgType type;
        std::vector<TMessageButton> buttons;
    } cases[] = {
        {"OK", [] { MessageDlg("x", mtError, {mbOK}); }, "Error", mtError, ok},
        {"Yes and No", [] { MessageDlg("x", mtInformation, {mbYes, mbNo}); }, "Information", mtInformation, yesNo},
        {"Yes alone", [] { MessageDlg("x", mtInformation, {mbYes}); }, "Information", mtInformation, yesNo},
        {"No alone", [] { MessageDlg("x", mtError, {mbNo}); }, "Error", mtError, yesNo},
        {"Yes with OK", [] { MessageDlg("x", mtInformation, {mbYes, mbOK}); }, "Information", mtInformation, yesNo},
        {"OK with No", [] { MessageDlg("x", mtInformation, {mbOK, mbNo}); }, "Information", mtInformation, yesNo},
        {"none asked for", [] { MessageDlg("x", mtInformation, {}); }, "Information", mtInformation, ok},
        {"a title of the caller's", [] { ShowMessageBox("Calbirex", "x", mtError, {mbOK}); }, "Calbirex", mtError, ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desktop().Boxes.clear();
        c.show();
        const TMessageBox& box = OnlyBox().Box;
        EXPECT_EQ(box.Title, c.title);
        EXPECT_EQ(box.Type, c.type);
        // ASSERT, not EXPECT: the loop below indexes box.Buttons by the expected count and would
        // run past the end of a shorter row.
        ASSERT_EQ(box.Buttons.size(), c.buttons.size());
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            EXPECT_EQ(box.Buttons[i].Caption, c.buttons[i].Caption);
            EXPECT_EQ(box.Buttons[i].Name, c.buttons[i].Name);
            EXPECT_EQ(box.Buttons[i].Result, c.buttons[i].Result);
        }
        // For the Yes/No row this is mrNo. The OK row has one button, which is both first and
        // last, so Esc gives mrOK there.
        EXPECT_EQ(box.EscapeResult, c.buttons.back().Result) << "Esc chooses the last";
    }
}

TEST(MessageBox, ACarriageReturnBreaksTheLine)
{
    // Carriage returns are replaced one for one, so doubled and trailing ones survive as empty
    // lines, and a line feed already present is left alone. The accented text must come through
    // unchanged.
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"one\rtwo", "one\ntwo"},
        {"one\r\rtwo\r", "one\n\ntwo\n"},
        {"one\ntwo", "one\ntwo"},
        {"Trova è però", "Trova è però"},
    };
    for (const auto& c : cases) {
        Desktop().Boxes.clear();
        MessageDlg(c.given, mtInformation, {mbOK});
        EXPECT_EQ(OnlyBox().Box.Text, c.shown);
    }
}

// On a screen 140 pixels wide, every character 7 pixels: a line of more than 10 characters is
// wider than half the screen.
TEST(MessageBox, ALineWiderThanHalfTheScreenIsWrappedAtItsBlanks)
{
    // The limit is 140 / 2 = 70 pixels, or 10 characters. "una due" takes 49 and fits, "una due
    // tre" takes 77 and does not, so the line breaks before "tre"; "tre quattro" is 77 again,
    // which puts "quattro" on a line of its own. " In questo" is exactly 70 with its first blank
    // counted. "però però" has 9 characters but 11 bytes in UTF-8, so measuring bytes would break
    // it too early.
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"corta", "corta"},
        {"0123456789", "0123456789"},  // exactly half the screen
        {"una due tre quattro", "una due\ntre\nquattro"},
        {" In questo campo", " In questo\ncampo"},  // a line's own first blank stays
        {"aaaa     bbbb cc", "aaaa\nbbbb cc"},      // the blanks at a break go
        {"abcdefghijklmno xy", "abcdefghijklmno\nxy"},  // a word too wide stays whole
        {"xy abcdefghijklmno", "xy\nabcdefghijklmno"},
        {"corta\rtre due una zero", "corta\ntre due\nuna zero"},  // each line on its own
        {"però però però", "però però\nperò"},  // characters, not bytes
    };
    Desktop().Screen = Bounds(0, 0, 140, 100);
    for (const auto& c : cases) {
        Desktop().Boxes.clear();
        MessageDlg(c.given, mtInformation, {mbOK});
        EXPECT_EQ(OnlyBox().Box.Text, c.shown) << c.given;
    }
    Desktop().Boxes.clear();
    // The text is 19 characters, 133 pixels, and would be broken under the limit used above; with
    // no screen there is no width to measure against, and it stays on one line.
    Desktop().Screen = std::nullopt;
    MessageDlg("una due tre quattro", mtInformation, {mbOK});
    EXPECT_EQ(OnlyBox().Box.Text, "una due tre quattro") << "without a screen nothing is wrapped";
}

// A window manager may minimise a box on its own (openbox offers that on every window): when the
// user turns to a window the box blocks, the box is restored if it was minimised, and activated.
TEST(MessageBox, ComesBackActiveWhenTheUserTurnsToAWindowItBlocks)
{
    // Restoring and activating are counted apart: a box that is only behind is activated without a
    // restore, and a minimised one stays minimised until a blocked window is used.
    const struct {
        const char* what;
        bool minimised, used;
        int restores, activations;
        bool minimisedAfter;
    } cases[] = {
        {"minimised, a blocked window clicked", true, true, 1, 1, false},
        {"only behind, a blocked window clicked", false, true, 0, 1, false},
        {"minimised, nothing used", true, false, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desktop().Boxes.clear();
        MemoryBoxAnswer answer = MemoryBoxAnswer::ChooseButton(mrOK);
        // Runs while the box is open, before its answer closes it. The box is minimised first, so
        // that turning to the blocked window finds it in that state.
        answer.WhileOpen = [&c] {
            if (c.minimised)
                Desktop().MinimizeOpenBox();
            if (c.used)
                Desktop().UseBlockedWindow();
        };
        Desktop().AnswerNextBox(answer);
        EXPECT_EQ(MessageDlg("x", mtError, {mbOK}), mrOK) << "the box still answers";
        EXPECT_EQ(OnlyBox().Restores, c.restores);
        EXPECT_EQ(OnlyBox().Activations, c.activations);
        EXPECT_EQ(OnlyBox().Minimized, c.minimisedAfter);
    }
}

TEST(MessageBox, AnswersTheFirstButtonByDefaultEscTheLastTheCloseBoxNothing)
{
    // The close box gives mrCancel, which is the result of no button in either row, so a caller
    // can tell it from an answer. With OK alone, Enter and Esc both give mrOK, the one button
    // being first and last.
    const struct {
        const char* how;
        bool yesNo;
        MemoryBoxAnswer answer;
        TModalResult result;
    } cases[] = {
        {"Yes", true, MemoryBoxAnswer::ChooseButton(mrYes), mrYes},
        {"No", true, MemoryBoxAnswer::ChooseButton(mrNo), mrNo},
        {"Enter on Yes/No", true, MemoryBoxAnswer::PressEnter(), mrYes},
        {"Esc on Yes/No", true, MemoryBoxAnswer::PressEscape(), mrNo},
        {"the close box on Yes/No", true, MemoryBoxAnswer::CloseFromTitleBar(), mrCancel},
        {"OK", false, MemoryBoxAnswer::ChooseButton(mrOK), mrOK},
        {"Enter on OK", false, MemoryBoxAnswer::PressEnter(), mrOK},
        {"Esc on OK", false, MemoryBoxAnswer::PressEscape(), mrOK},
        {"the close box on OK", false, MemoryBoxAnswer::CloseFromTitleBar(), mrCancel},
    };
    for (const auto& c : cases) {
        // The answer is queued before the call, since MessageDlg returns only once the box has
        // closed.
        Desktop().AnswerNextBox(c.answer);
        const TModalResult result = c.yesNo ? MessageDlg("x", mtInformation, {mbYes, mbNo}) : MessageDlg("x", mtError, {mbOK});
        EXPECT_EQ(result, c.result) << c.how;
    }
}

TEST(MessageBox, IsCentredOnTheScreenNeverAtANegativeCoordinate)
{
    // Centring is half of the room left over, added to the screen's own origin: (1024 - 300) / 2 =
    // 362 and (768 - 100) / 2 = 334; on the second screen 1920 + (1280 - 200) / 2 = 2460. A box of
    // 800 on a screen of 640 would start at -80 and is held at 0, which keeps its top left corner
    // in view.
    const struct {
        const char* what;
        std::optional<TRect> screen;
        TSize box;
        TRect placed;
    } cases[] = {
        {"centred", Bounds(0, 0, 1024, 768), {300, 100}, Bounds(362, 334, 300, 100)},
        {"on a screen right of the first", Bounds(1920, 0, 1280, 1024), {200, 100}, Bounds(2460, 462, 200, 100)},
        {"larger than the screen", Bounds(0, 0, 640, 480), {800, 600}, Bounds(0, 0, 800, 600)},
        {"without a screen", std::nullopt, {300, 100}, Bounds(0, 0, 300, 100)},
    };
    for (const auto& c : cases) {
        Desktop().Boxes.clear();
        Desktop().Screen = c.screen;
        Desktop().BoxSize = c.box;
        // A window elsewhere changes nothing: the box goes on the screen, not over it.
        PlainForm window;
        window.SetBounds(600, 500, 200, 100);
        ShowAndPaint(&window);
        MessageDlg("x", mtInformation, {mbOK});
        EXPECT_EQ(OnlyBox().Placed, c.placed) << c.what;
    }
}

// Which window a box stays above, and which is active once it has closed.
TEST(MessageBox, StaysAboveTheActiveWindowElseTheShownMainWindowAndGivesTheActivationBack)
{
    const struct {
        const char* situation;
        std::function<TForm*(TForm& main, TForm& other)> arrange;  // the owner expected
        bool ownerActiveAfterwards;
    } cases[] = {
        {"the active window", [](TForm& main, TForm& other) {
             // Both windows are shown and the later one is active, so the owner is the active
             // window even though a main window is there to take.
             ShowAndPaint(&main);
             ShowAndPaint(&other);
             return &other;
         }, true},
        {"the main window, when none is active", [](TForm& main, TForm& other) {
             ShowAndPaint(&main);
             ShowAndPaint(&other);
             // Both windows stay shown but neither is active; the choice then falls on the main
             // window, not on the one used last.
             Desktop().DeactivateProgram();
             return &main;
         }, false},
        {"none, when the main window is hidden and none is active", [](TForm&, TForm& other) -> TForm* {
             // The main window exists here but is never shown, so it cannot be the owner either.
             ShowAndPaint(&other);
             other.Hide();
             return nullptr;
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // The second case leaves the program deactivated; without this the next one would start
        // with no window able to be active.
        Desktop().ActivateProgram();
        Desktop().Boxes.clear();
        TForm* main = nullptr;
        Application->CreateForm(main);
        PlainForm other;
        TForm* owner = c.arrange(*main, other);
        MessageDlg("x", mtInformation, {mbOK});
        // Owners are compared as peers, and a null expected owner is tested first because it has
        // no peer to ask for.
        EXPECT_EQ(OnlyBox().Box.Owner, owner ? owner->Peer() : nullptr);
        if (c.ownerActiveAfterwards) {
            EXPECT_TRUE(owner->Active());
        } else {
            EXPECT_EQ(Desktop().ActiveWindow(), nullptr) << "nothing was active before";
        }
        // Goes before the next case creates its own main window; the other form is destroyed just
        // after it, at the end of the loop body.
        delete main;
    }
}

TEST(MessageBox, WithoutAMainWindowABoxHasNoOwnerUnlessAWindowIsActive)
{
    // This window is shown but was not made by Application->CreateForm, so it is no main window,
    // and once it is inactive the box does not fall back on it.
    PlainForm window;
    ShowAndPaint(&window);
    Desktop().DeactivateProgram();
    MessageDlg("x", mtInformation, {mbOK});
    EXPECT_EQ(OnlyBox().Box.Owner, nullptr);
}

TEST(MessageBox, TheWindowActiveBeforeIsActivatedAgainOnlyIfItIsStillShown)
{
    // The change is made while the box is open. It takes the unique_ptr by reference so that a
    // case can destroy the window altogether.
    const struct {
        const char* meanwhile;
        std::function<void(std::unique_ptr<PlainForm>&)> change;
        bool activeAfterwards;
    } cases[] = {
        {"nothing", [](std::unique_ptr<PlainForm>&) {}, true},
        {"it was hidden", [](std::unique_ptr<PlainForm>& w) { w->Hide(); }, false},
        {"it was destroyed", [](std::unique_ptr<PlainForm>& w) { w.reset(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        auto window = std::make_unique<PlainForm>();
        ShowAndPaint(window.get());
        MemoryBoxAnswer answer = MemoryBoxAnswer::PressEnter();
        // Starts as true, so that the check below fails if the hook never ran.
        bool activeDuringBox = true;
        int requestsBefore = 0;
        answer.WhileOpen = [&] {
            activeDuringBox = window->Active();
            // Counted once the box is open and before the change, which leaves out the requests
            // made when the window was first shown: only those made afterwards add to it.
            requestsBefore = MemoryOfWindow(window.get()).ActivationRequests;
            c.change(window);
        };
        Desktop().AnswerNextBox(answer);
        MessageDlg("x", mtInformation, {mbOK});
        EXPECT_FALSE(activeDuringBox) << "the box has the activation";
        // The pointer is tested first because one case has destroyed the window by now.
        EXPECT_EQ(window && window->Active(), c.activeAfterwards);
        if (window) {
            EXPECT_EQ(MemoryOfWindow(window.get()).ActivationRequests, requestsBefore + (c.activeAfterwards ? 1 : 0))
                << "a hidden window is not even asked";
        }
        if (!window) {
            EXPECT_EQ(Desktop().ActiveWindow(), nullptr);
        }
    }
}

TEST(MessageBox, AlwaysOnTopWindowsLeaveTheirBandDuringABoxAndWhileTheProgramIsInactive)
{
    PlainForm onTop;
    onTop.SetFormStyle(fsStayOnTop);
    ShowAndPaint(&onTop);
    // The reference is read again after each step and shows the state of that moment; it relies on
    // onTop living to the end of the test.
    const MemoryWindow& band = MemoryOfWindow(&onTop);
    ASSERT_TRUE(band.StayOnTop);

    // All three start as true, the value that fails, so a hook that does not run cannot pass
    // unnoticed.
    bool onTopDuringBox = true;
    bool onTopDuringInnerBox = true;
    bool onTopBetweenBoxes = true;
    MemoryBoxAnswer outer = MemoryBoxAnswer::PressEnter();
    // The hook of the outer box queues an answer for a second box and opens it, so the two are
    // nested. The state is read before, during and after the inner one: its closing must not put
    // the window back on top while the outer box is still open, which a plain on/off flag would
    // do.
    outer.WhileOpen = [&] {
        onTopDuringBox = band.StayOnTop;
        MemoryBoxAnswer inner = MemoryBoxAnswer::PressEnter();
        inner.WhileOpen = [&] { onTopDuringInnerBox = band.StayOnTop; };
        Desktop().AnswerNextBox(inner);
        MessageDlg("inner", mtInformation, {mbOK});
        onTopBetweenBoxes = band.StayOnTop;
    };
    Desktop().AnswerNextBox(outer);
    MessageDlg("outer", mtInformation, {mbOK});
    EXPECT_FALSE(onTopDuringBox) << "a message box must be above it";
    EXPECT_FALSE(onTopDuringInnerBox);
    EXPECT_FALSE(onTopBetweenBoxes) << "the outer box is still open";
    EXPECT_TRUE(band.StayOnTop);

    // Two conditions keep the window out of its band, an open box and an inactive program. The box
    // opened and closed here ends only the first, so the window returns only when the program is
    // activated again.
    Desktop().DeactivateProgram();
    EXPECT_FALSE(band.StayOnTop) << "another program is active";
    MessageDlg("while inactive", mtInformation, {mbOK});
    EXPECT_FALSE(band.StayOnTop) << "a box closing while another program is active";
    Desktop().ActivateProgram();
    EXPECT_TRUE(band.StayOnTop);
}

} // namespace
