// The focus within a window, decided by the front: the Tab walk over the tab stops, the arrow
// keys over every focusable control, Enter and Space on a button, the toolkit's own focus move,
// SetFocus and its refusals, and when the edit field selects its whole text.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "FrontFixture.h"
#include "StdCtrls.h"

#include <functional>
#include <memory>

namespace {

// In tab order: Name (field, tab stop), Box (panel, never a tab stop) holding Ok (button, tab
// stop) and Help (button, no tab stop), then Amount (field, tab stop). Made in another order,
// which must not matter.
class WalkForm : public TForm {
public:
    WalkForm() : TForm(Application)
    {
        SetClientSize(300, 200);
        Amount = new TEdit(this);
        Amount->SetBounds(10, 160, 100, 24);
        // Tab orders count among the children of one parent: 0 to 2 in the window, and again 0 and
        // 1 inside Box. Flattened, the walk is Name, Box, Ok, Help, Amount.
        Amount->SetTabOrder(2);
        Box = new TPanel(this);
        Box->SetBounds(0, 40, 300, 100);
        Box->SetTabOrder(1);
        Help = new TBitBtn(Box);
        Help->SetBounds(100, 10, 80, 30);
        Help->SetTabOrder(1);
        Ok = new TBitBtn(Box);
        Ok->SetBounds(10, 10, 80, 30);
        Ok->SetTabOrder(0);
        // A button is a tab stop only on request. Help goes without this call, which is what makes
        // it reachable by the arrows but not by Tab.
        Ok->SetTabStop(true);
        Ok->OnClick = [this](TObject*) { ++Clicks; };
        Name = new TEdit(this);
        Name->SetBounds(10, 10, 100, 24);
        Name->SetTabOrder(0);
    }
    TEdit* Name;
    TPanel* Box;
    TBitBtn* Ok;
    TBitBtn* Help;
    TEdit* Amount;
    int Clicks = 0;
};

class Focus : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<WalkForm>();
        ShowAndPaint(form.get());
        // The tests below read Focused(), which needs an active window, so there is no point in
        // going on without one.
        ASSERT_TRUE(form->Active());
    }

    // Each control of the form by its name in the tables.
    TWinControl* Control(const char* name) const
    {
        // Built from form at each call, so after a test has replaced the form the names lead to
        // the new form's controls.
        const std::pair<const char*, TWinControl*> controls[] = {
            {"Name", form->Name}, {"Box", form->Box}, {"Ok", form->Ok}, {"Help", form->Help}, {"Amount", form->Amount},
            {"window", form.get()}};
        for (const auto& [n, control] : controls)
            if (String(n) == name)
                return control;
        ADD_FAILURE() << "no control " << name;
        // The failure is already recorded; returning the window lets callers use the result
        // without a null check.
        return form.get();
    }

    // Expects SetFocus on control to fail with the focus message.
    static void ExpectCannotFocus(TWinControl* control, const char* why)
    {
        // Only EInvalidOperation is caught. Another type of exception leaves the helper and fails
        // the test by itself.
        try {
            control->SetFocus();
            ADD_FAILURE() << "focused although " << why;
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message(), "Cannot focus a disabled or invisible window") << why;
        }
    }

    std::unique_ptr<WalkForm> form;
};

struct KeyCase {
    const char* from;
    TKey key;
    TShiftState shift;
    const char* to;
    // False also means that exactly one key must arrive in the control's NativeKeys.
    bool used;  // by the front; a key it leaves goes to the control's own handling
};

void ExpectKeyMoves(TWinControl* from, TWinControl* to, const KeyCase& c)
{
    from->SetFocus();
    // On failure this leaves only the helper; the caller's loop goes on with its next case.
    ASSERT_TRUE(from->Focused());
    // The list grows over the cases that share a form, so only the difference counts: Ctrl+Tab on
    // Name must add one key, a plain Tab none.
    const std::size_t nativeBefore = MemoryOf(from).NativeKeys.size();
    EXPECT_EQ(Desktop().PressKey(c.key, c.shift), c.used);
    EXPECT_TRUE(to->Focused()) << "not on " << c.to;
    EXPECT_EQ(MemoryOf(from).NativeKeys.size(), nativeBefore + (c.used ? 0 : 1)) << "a key left by the front reaches the control";
}

TEST_F(Focus, TabWalksTheTabStopsInTabOrderAndTheArrowsEveryFocusableControl)
{
    // Read these against the flattened order Name, Box, Ok, Help, Amount. Tab from Help goes on
    // from Help's own place to Amount, though Help is no stop; Shift+Tab from Ok passes over Box
    // to Name, while Left from Ok halts at Box. With the window itself focused, a forward key
    // starts at the first control and a backward one at the last. The cases can share one form,
    // since they change nothing but the focus.
    const KeyCase cases[] = {
        {"Name", vkTab, 0, "Ok", true},  // into the panel: its children follow it
        {"Ok", vkTab, 0, "Amount", true},
        {"Amount", vkTab, 0, "Name", true},  // round again
        {"Name", vkTab, ssShift, "Amount", true},
        {"Ok", vkTab, ssShift, "Name", true},
        {"Help", vkTab, 0, "Amount", true},  // from a control that is no tab stop
        {"Box", vkTab, 0, "Ok", true},
        {"window", vkTab, 0, "Name", true},  // the window itself has the focus
        {"window", vkTab, ssShift, "Amount", true},
        {"Name", vkTab, ssCtrl, "Name", false},  // Ctrl+Tab and Alt+Tab are not ours
        {"Name", vkTab, ssAlt, "Name", false},
        {"Ok", vkTab, ssCtrl | ssShift, "Ok", false},
        {"Ok", vkRight, 0, "Help", true},
        {"Help", vkDown, 0, "Amount", true},
        {"Ok", vkLeft, 0, "Box", true},  // the panel too, though no tab stop
        {"Box", vkUp, 0, "Name", true},
        {"Ok", vkRight, ssCtrl, "Help", true},  // whatever modifiers are held
        {"Help", vkDown, ssAlt | ssShift, "Amount", true},
        {"window", vkDown, 0, "Name", true},
        {"window", vkUp, 0, "Amount", true},
        {"Name", vkLeft, 0, "Name", false},  // the field keeps its caret keys
        {"Amount", vkRight, 0, "Amount", false},
        {"Amount", vkUp, ssShift, "Amount", false},
        {"Name", vkDown, 0, "Name", false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key << " shift " << c.shift);
        ExpectKeyMoves(Control(c.from), Control(c.to), c);
    }
}

TEST_F(Focus, TheWalksSkipHiddenAndDisabledControls)
{
    struct Case {
        const char* what;
        std::function<void(WalkForm&)> arrange;
        KeyCase key;
    };
    // A control counts as hidden or disabled through its parent too: with Box disabled, Ok is
    // still enabled itself, yet Tab from Name goes to Amount. In the last case the walk comes back
    // to where it began, and the key still counts as used, so it does not reach the field.
    const Case cases[] = {
        {"a disabled tab stop", [](WalkForm& f) { f.Ok->SetEnabled(false); }, {"Name", vkTab, 0, "Amount", true}},
        {"a hidden tab stop", [](WalkForm& f) { f.Amount->SetVisible(false); }, {"Ok", vkTab, 0, "Name", true}},
        {"a hidden parent", [](WalkForm& f) { f.Box->SetVisible(false); }, {"Amount", vkTab, ssShift, "Name", true}},
        {"a disabled parent", [](WalkForm& f) { f.Box->SetEnabled(false); }, {"Name", vkTab, 0, "Amount", true}},
        {"a disabled control, by the arrows", [](WalkForm& f) { f.Help->SetEnabled(false); }, {"Ok", vkRight, 0, "Amount", true}},
        {"the only tab stop left keeps the focus", [](WalkForm& f) {
             f.Box->SetVisible(false);
             f.Amount->SetEnabled(false);
         }, {"Name", vkTab, 0, "Name", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case, because what arrange hides or disables would otherwise carry
        // over into the next.
        form = std::make_unique<WalkForm>();
        ShowAndPaint(form.get());
        // Comes before the focus is set, so the starting control has to be one that arrange leaves
        // usable.
        c.arrange(*form);
        ExpectKeyMoves(Control(c.key.from), Control(c.key.to), c.key);
    }
}

TEST_F(Focus, EnterClicksTheFocusedButtonSpaceIsLeftToItAndNothingElseClicks)
{
    // Enter is handled by the front and clicks only without a modifier. Space shows used as false
    // and still one click, as the click comes from the button's native handling after the front
    // has passed the key on.
    const struct {
        const char* on;
        TKey key;
        TShiftState shift;
        bool used;
        int clicks;
    } cases[] = {
        {"Ok", vkReturn, 0, true, 1},
        {"Ok", vkSpace, 0, false, 1},  // the system's button clicks on Space itself
        {"Ok", vkReturn, ssShift, false, 0},
        {"Ok", vkReturn, ssCtrl, false, 0},
        {"Ok", vkReturn, ssAlt, false, 0},
        {"Ok", vkEscape, 0, false, 0},
        {"Ok", vkOther, 0, false, 0},
        {"Name", vkReturn, 0, false, 0},  // no default button
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " key " << c.key << " shift " << c.shift);
        // The form is shared by all cases, so the count starts again for each.
        form->Clicks = 0;
        Control(c.on)->SetFocus();
        EXPECT_EQ(Desktop().PressKey(c.key, c.shift), c.used);
        EXPECT_EQ(form->Clicks, c.clicks);
        // Neither a click nor an ignored key may move the focus.
        EXPECT_TRUE(Control(c.on)->Focused());
    }
}

TEST_F(Focus, WhenTheFocusedControlCannotKeepItTheFocusMovesToTheNextTabStop)
{
    // The search starts from the place of the control that lost the focus and goes round at the
    // end: from Ok it passes Help, no tab stop, and reaches Amount; from Amount it starts over at
    // Name.
    const struct {
        const char* what;
        const char* focused;
        std::function<void(WalkForm&)> change;
        const char* to;
    } cases[] = {
        {"hidden", "Ok", [](WalkForm& f) { f.Ok->SetVisible(false); }, "Amount"},
        {"disabled", "Ok", [](WalkForm& f) { f.Ok->SetEnabled(false); }, "Amount"},
        {"its parent hidden", "Ok", [](WalkForm& f) { f.Box->SetVisible(false); }, "Amount"},
        {"the last one hidden", "Amount", [](WalkForm& f) { f.Amount->SetVisible(false); }, "Name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form = std::make_unique<WalkForm>();
        ShowAndPaint(form.get());
        // The control must hold the focus before the change, since it is losing it that sets off
        // the move.
        Control(c.focused)->SetFocus();
        c.change(*form);
        EXPECT_TRUE(Control(c.to)->Focused());
        // The window's own record of its focused control has to follow the real focus; otherwise a
        // later activation would go back to the hidden or disabled one.
        EXPECT_EQ(form->ActiveControl(), Control(c.to));
    }
}

TEST_F(Focus, SetFocusRefusesWhatCannotHaveIt)
{
    // The first four cases leave the window active and spoil the control or its parent; the last
    // two leave the control alone and make its window unable to become active.
    const struct {
        const char* why;
        std::function<void(WalkForm&)> arrange;
        const char* control;
    } cases[] = {
        {"the control is hidden", [](WalkForm& f) { f.Amount->SetVisible(false); }, "Amount"},
        {"the control is disabled", [](WalkForm& f) { f.Amount->SetEnabled(false); }, "Amount"},
        {"its parent is hidden", [](WalkForm& f) { f.Box->SetVisible(false); }, "Ok"},
        {"its parent is disabled", [](WalkForm& f) { f.Box->SetEnabled(false); }, "Ok"},
        {"its window is hidden and not active", [](WalkForm& f) { f.Hide(); }, "Amount"},
        {"its window is disabled and not active", [](WalkForm& f) {
             // Both steps are needed for this case: the window is disabled, and with the program
             // inactive it is no longer the active window either.
             f.SetEnabled(false);
             Desktop().DeactivateProgram();
         }, "Amount"},
    };
    for (const auto& c : cases) {
        form = std::make_unique<WalkForm>();
        ShowAndPaint(form.get());
        c.arrange(*form);
        ExpectCannotFocus(Control(c.control), c.why);
        // A refused SetFocus must leave no trace: the window still remembers Name, which got the
        // focus when it was shown.
        EXPECT_EQ(form->ActiveControl(), form->Name) << c.why;
    }
}

TEST_F(Focus, SetFocusMovesTheFocusSelectsAndActivatesTheWindow)
{
    // The texts are set before the focus moves, because an empty field would give the selection
    // checks nothing to see.
    form->Name->SetText("12345");
    form->Amount->SetText("678");
    form->Amount->SetFocus();
    EXPECT_TRUE(form->Amount->Focused());
    EXPECT_EQ(form->Amount->SelText(), "678");

    // Already focused: nothing changes, the selection neither.
    MemoryOf(form->Amount).Select(1, 1);
    // Counted because a needless second activation would not show in the focus or in the
    // selection.
    const int activations = MemoryOfWindow(form.get()).Activations;
    form->Amount->SetFocus();
    // Select(1, 1) left the single character at index 1 of "678". Had SetFocus selected again,
    // this would be "678".
    EXPECT_EQ(form->Amount->SelText(), "7");
    EXPECT_EQ(MemoryOfWindow(form.get()).Activations, activations);

    // In a shown window that is not the active one: it becomes active, the field focused.
    PlainForm other;
    // Showing a second window takes the activation away from the form. It is a local, so it goes
    // before the fixture's form does.
    ShowAndPaint(&other);
    ASSERT_FALSE(form->Active());
    form->Name->SetFocus();
    EXPECT_TRUE(form->Active());
    EXPECT_TRUE(form->Name->Focused());
    // Name was not the window's focused control before, Amount was, so this is a new arrival by
    // program and selects the whole text.
    EXPECT_EQ(form->Name->SelText(), "12345");
}

// How the field Amount ("678") comes to have the focus, and what it has selected then.
TEST_F(Focus, TheFieldSelectsAllByProgramOrKeyboardNeverByMouseNorOnMereReactivation)
{
    // What counts is whether the field newly gets the focus within its window, and by what means.
    // Where a case first calls Select(0, 1), the "6" is a marker: it survives if the window merely
    // becomes active again, and would turn into "678" if the field selected once more.
    const struct {
        const char* how;
        std::function<void(WalkForm&, TForm& other)> focus;
        const char* selected;
    } cases[] = {
        {"by the program", [](WalkForm& f, TForm&) { f.Amount->SetFocus(); }, "678"},
        {"by Tab", [](WalkForm& f, TForm&) {
             // Ok is the tab stop just before Amount, so one Tab arrives there.
             f.Ok->SetFocus();
             Desktop().PressKey(vkTab);
         }, "678"},
        {"by an arrow key", [](WalkForm& f, TForm&) {
             // Help is the control just before Amount in the arrows' walk, so one Down arrives
             // there.
             f.Help->SetFocus();
             Desktop().PressKey(vkDown);
         }, "678"},
        {"by a click", [](WalkForm& f, TForm&) { MemoryOf(f.Amount).Click(); }, ""},
        {"by the mouse", [](WalkForm& f, TForm&) { MemoryOf(f.Amount).FocusArrives(frMouse); }, ""},
        {"its window activated again", [](WalkForm& f, TForm& other) {
             f.Amount->SetFocus();
             MemoryOf(f.Amount).Select(0, 1);
             other.Activate();
             f.Activate();
         }, "6"},
        {"the program active again", [](WalkForm& f, TForm&) {
             f.Amount->SetFocus();
             MemoryOf(f.Amount).Select(0, 1);
             // Here the whole program loses and regains the activation, not one window to another;
             // the field must treat both alike.
             Desktop().DeactivateProgram();
             Desktop().ActivateProgram();
         }, "6"},
        {"SetFocus while its window is inactive, already its focused control", [](WalkForm& f, TForm& other) {
             f.Amount->SetFocus();
             MemoryOf(f.Amount).Select(0, 1);
             other.Activate();
             // SetFocus brings the window to the front, but Amount was its focused control all
             // along, so the selection of one character stays.
             f.Amount->SetFocus();
         }, "6"},
        {"its window activated again, clicked into before", [](WalkForm& f, TForm& other) {
             // The click leaves nothing selected, and coming back to the window must not select
             // the text afterwards either.
             MemoryOf(f.Amount).Click();
             other.Activate();
             f.Activate();
         }, ""},
        {"its window activated again, made its focused control meanwhile", [](WalkForm& f, TForm& other) {
             other.Activate();
             // With the window inactive this only records the choice. The focus arrives at the
             // activation below, as a move made by the program, and therefore selects all.
             f.SetActiveControl(f.Amount);
             EXPECT_FALSE(f.Amount->Focused());
             f.Activate();
         }, "678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        form = std::make_unique<WalkForm>();
        PlainForm other;
        // The other window is shown first so that the form, shown last, is the active one when the
        // case begins.
        ShowAndPaint(&other);
        ShowAndPaint(form.get());
        // At this point Name has the focus, so setting the text leaves Amount unselected and the
        // selection checked below comes from the case.
        form->Amount->SetText("678");
        c.focus(*form, other);
        EXPECT_TRUE(form->Amount->Focused());
        EXPECT_EQ(form->Amount->SelText(), c.selected);
    }
}

} // namespace
