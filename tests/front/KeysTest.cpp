// The keyboard inside a window, decided by the front (TForm::KeyPressed) and the same in
// every backend: Tab walks the tab stops, the arrow keys walk every focusable control,
// Enter clicks the focused button, and the edit field keeps its caret keys.
#include "Buttons.h"
#include "Driver.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// In tab order: First (tab stop), Panel (not one), Field (tab stop), Last (not one);
// made in another order, which must not matter.
class KeyForm : public TForm {
public:
    KeyForm() : TForm(Application)
    {
        SetClientSize(300, 120);
        Field = new TEdit(this);
        Field->SetBounds(10, 50, 100, 24);
        Field->SetTabOrder(2);
        Field->SetTabStop(true);
        Last = new TBitBtn(this);
        Last->SetBounds(120, 50, 80, 30);
        Last->SetTabOrder(3);
        Last->SetTabStop(false);
        First = new TBitBtn(this);
        First->SetBounds(10, 10, 80, 30);
        First->SetTabOrder(0);
        First->SetTabStop(true);
        First->OnClick = [this](TObject*) { ++Clicks; };
        Panel = new TPanel(this);
        Panel->SetBounds(120, 10, 80, 30);
        Panel->SetTabOrder(1);
    }
    TBitBtn* First;
    TPanel* Panel;
    TEdit* Field;
    TBitBtn* Last;
    int Clicks = 0;
};

class FrontKeys : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<KeyForm>();
        ASSERT_TRUE(ShowActive(form.get()));
    }
    void TearDown() override { form.reset(); }

    // Focuses from, types key into it and tells whether to has the focus afterwards.
    bool Moves(TWinControl* from, TKey key, TShiftState shift, TWinControl* to)
    {
        from->SetFocus();
        if (!HandleEventsUntil([from] { return from->Focused(); }))
            return false;
        PressKey(from, key, shift);
        return HandleEventsUntil([to] { return to->Focused(); });
    }

    std::unique_ptr<KeyForm> form;
};

TEST_F(FrontKeys, TheFirstTabStopHasTheFocusWhenTheWindowIsShown)
{
    EXPECT_TRUE(HandleEventsUntil([this] { return form->First->Focused(); }));
}

TEST(FrontFirstShow, ShowingAWindowAsAnyControlGivesItItsFirstTabStop)
{
    KeyForm form;
    TControl& asControl = form;
    asControl.SetVisible(true);
    EXPECT_EQ(form.ActiveControl(), form.First) << "the first show, not only the peer's";
    EXPECT_TRUE(form.Visible());
    form.Hide();
}

TEST_F(FrontKeys, TabAndShiftTabWalkTheTabStopsInTabOrder)
{
    KeyForm& f = *form;
    EXPECT_TRUE(Moves(f.First, vkTab, 0, f.Field));
    EXPECT_TRUE(Moves(f.Field, vkTab, 0, f.First)) << "round again";
    EXPECT_TRUE(Moves(f.First, vkTab, ssShift, f.Field));
    EXPECT_TRUE(Moves(f.Field, vkTab, ssShift, f.First));
    EXPECT_TRUE(Moves(f.Panel, vkTab, 0, f.Field)) << "from a control that is no tab stop";
    EXPECT_TRUE(Moves(f.Last, vkTab, 0, f.First));
}

TEST_F(FrontKeys, TheArrowKeysWalkEveryFocusableControlButStayInTheField)
{
    KeyForm& f = *form;
    EXPECT_TRUE(Moves(f.First, vkRight, 0, f.Panel));
    EXPECT_TRUE(Moves(f.Panel, vkDown, 0, f.Field));
    EXPECT_TRUE(Moves(f.Last, vkDown, 0, f.First)) << "round again";
    EXPECT_TRUE(Moves(f.First, vkLeft, 0, f.Last));
    EXPECT_TRUE(Moves(f.Panel, vkUp, 0, f.First));
    EXPECT_TRUE(Moves(f.First, vkRight, ssShift, f.Panel)) << "whatever modifiers are held";
    for (TKey key : {vkLeft, vkRight, vkUp, vkDown}) {
        EXPECT_TRUE(Moves(f.Field, key, 0, f.Field));
        HandleEventsUntil([] { return false; }, 50);
        EXPECT_TRUE(f.Field->Focused()) << "the field keeps arrow key " << key;
    }
}

TEST_F(FrontKeys, EnterAndSpaceClickTheFocusedButtonEnterWithAModifierDoesNot)
{
    KeyForm& f = *form;
    f.First->SetFocus();
    ASSERT_TRUE(HandleEventsUntil([&f] { return f.First->Focused(); }));
    PressKey(f.First, vkReturn);
    EXPECT_TRUE(HandleEventsUntil([&f] { return f.Clicks == 1; }));
    PressKey(f.First, vkSpace);
    EXPECT_TRUE(HandleEventsUntil([&f] { return f.Clicks == 2; }));
    PressKey(f.First, vkReturn, ssShift);
    PressKey(f.First, vkReturn, ssCtrl);
    PressKey(f.First, vkEscape);
    HandleEventsUntil([] { return false; }, 100);
    EXPECT_EQ(f.Clicks, 2);
    EXPECT_TRUE(f.First->Focused());
}

} // namespace
