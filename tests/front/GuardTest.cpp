// A failure in any event handler reaches Application->HandleException the same way in
// every backend, whatever brought the event: a click, a key, a paint, a timer, or the
// answer of a message box; EAbort reaches nobody.
#include "Buttons.h"
#include "Driver.h"
#include "ExtCtrls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A button whose own key handling fails.
class FailingKeyButton : public TBitBtn {
public:
    using TBitBtn::TBitBtn;
    bool KeyDown(TKey key, TShiftState) override
    {
        if (key == vkOther)
            throw EInvalidOperation("from a key");
        return false;
    }
};

// A panel that fails to paint itself while Fail is set.
class FailingPanel : public TPanel {
public:
    using TPanel::TPanel;
    // Starts false so that the paints while SetUp shows the form succeed; the exception handler is
    // installed only after that.
    bool Fail = false;

protected:
    void Paint(TCanvas& canvas) override
    {
        if (Fail)
            throw EInvalidOperation("from a paint");
        TPanel::Paint(canvas);
    }
};

class GuardForm : public TForm {
public:
    GuardForm() : TForm(Application)
    {
        SetClientSize(300, 100);
        Button = new FailingKeyButton(this);
        Button->SetBounds(10, 10, 80, 30);
        Button->SetTabStop(true);
        Panel = new FailingPanel(this);
        Panel->SetBounds(100, 10, 80, 30);
        Timer = new TTimer(this);
        // Stays off until a test has set OnTimer and enables it, so no tick falls into another
        // test.
        Timer->SetEnabled(false);
        Timer->SetInterval(20);
    }
    FailingKeyButton* Button;
    FailingPanel* Panel;
    TTimer* Timer;
};

struct Reported {
    TObject* Sender = nullptr;
    String Message;
    int Count = 0;
};

class FrontGuard : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<GuardForm>();
        ASSERT_TRUE(ShowActive(form.get()));
        Application->OnException = [this](TObject* sender, const Exception& e) {
            // Only the first report is kept, since a failing paint can be repeated before the test
            // looks; Count still counts the later ones.
            if (reported.Count++ == 0) {
                reported.Sender = sender;
                reported.Message = e.Message();
            }
        };
    }
    void TearDown() override
    {
        // The lambda holds this fixture, which dies after the test while Application lives on, so
        // it is removed before the form goes.
        Application->OnException = nullptr;
        form.reset();
    }

    // Waits for the first report and checks who reported what.
    void ExpectReported(TObject* sender, const String& message)
    {
        EXPECT_TRUE(HandleEventsUntil([this] { return reported.Count > 0; })) << message;
        EXPECT_EQ(reported.Sender, sender) << message;
        EXPECT_EQ(reported.Message, message);
    }

    std::unique_ptr<GuardForm> form;
    Reported reported;
};

TEST_F(FrontGuard, AFailingClickReachesTheHandler)
{
    form->Button->OnClick = [](TObject*) { throw EInvalidOperation("from a click"); };
    ClickOn(form->Button);
    ExpectReported(form->Button, "from a click");
}

TEST_F(FrontGuard, AFailingKeyReachesTheHandler)
{
    form->Button->SetFocus();
    // Focus may arrive only through events, and PressKey needs the control to have it already.
    ASSERT_TRUE(HandleEventsUntil([this] { return form->Button->Focused(); }));
    PressKey(form->Button, vkOther);
    ExpectReported(form->Button, "from a key");
}

TEST_F(FrontGuard, AFailingPaintReachesTheHandler)
{
    form->Panel->Fail = true;
    form->Panel->SetColor(clYellow);  // paints it again
    ExpectReported(form->Panel, "from a paint");
    // Later paints, such as those before the form is gone, must not fail again.
    form->Panel->Fail = false;
}

TEST_F(FrontGuard, AFailingTimerReachesTheHandler)
{
    form->Timer->OnTimer = [this](TObject*) {
        // Switched off before the throw, as nothing after it runs; a timer still on would tick
        // again and could push Count past 1.
        form->Timer->SetEnabled(false);
        throw EInvalidOperation("from a timer");
    };
    form->Timer->SetEnabled(true);
    ExpectReported(form->Timer, "from a timer");
    EXPECT_EQ(reported.Count, 1);
}

TEST_F(FrontGuard, AFailureAfterAMessageBoxWasAnsweredReachesTheHandler)
{
    form->Button->OnClick = [](TObject*) {
        if (MessageDlg("Continue?", mtInformation, {mbYes, mbNo}, 0) == mrNo)
            throw EInvalidOperation("from a box answer");
    };
    // The wait belongs inside the action: a click that is only queued must open its box while
    // AnswerBoxWith is there to answer it.
    AnswerBoxWith(mrNo, [this] {
        ClickOn(form->Button);
        HandleEventsUntil([this] { return reported.Count > 0; });
    });
    ExpectReported(form->Button, "from a box answer");
}

TEST_F(FrontGuard, AnAbortReachesNobody)
{
    form->Button->OnClick = [](TObject*) { throw EAbort(); };
    ClickOn(form->Button);
    // The condition never holds, so this handles events for the full 200 ms and gives an unwanted
    // report time to arrive before Count is read.
    HandleEventsUntil([] { return false; }, 200);
    EXPECT_EQ(reported.Count, 0);
}

} // namespace
