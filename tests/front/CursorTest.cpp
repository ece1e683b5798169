// The screen's cursor in every backend: once the wait cursor is set it is what the pointer shows
// over every window and control of the program, and once the default is back each shows its own
// again, also after the wait cursor was asked for twice.
#include "Buttons.h"
#include "Driver.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CursorForm : public TForm {
public:
    CursorForm() : TForm(Application)
    {
        SetName("CursorForm");
        SetClientSize(300, 100);
        Edit = new TEdit(this);
        Edit->SetName("Edit");
        Edit->SetBounds(10, 10, 120, 24);
        Button = new TBitBtn(this);
        Button->SetName("Button");
        Button->SetBounds(150, 10, 80, 30);
        Button->SetCaption("Esegui");
    }
    TEdit* Edit;
    TBitBtn* Button;
};

TEST(ScreenCursor, TheWaitCursorShowsOverEveryControlUntilTheDefaultIsBack)
{
    auto form = std::make_unique<CursorForm>();
    ASSERT_TRUE(ShowActive(form.get()));
    TControl* const controls[] = {form.get(), form->Edit, form->Button};
    for (TControl* control : controls)
        EXPECT_FALSE(WaitCursorOver(control)) << "before: " << control->Name();

    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    for (TControl* control : controls)
        EXPECT_TRUE(WaitCursorOver(control)) << "while waiting: " << control->Name();

    Screen->SetCursor(crHourGlass);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    for (TControl* control : controls)
        EXPECT_FALSE(WaitCursorOver(control)) << "afterwards: " << control->Name();
}

} // namespace
