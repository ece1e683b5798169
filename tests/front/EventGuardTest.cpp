// Every kind of event runs inside the one guard: what its handler throws reaches the
// application's exception handler once, from the object the event was for; EAbort reaches
// nobody. Without a handler of the program's, the failure shows in an error box.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "FrontFixture.h"
#include "StdCtrls.h"

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// What every handler here throws, as set by the test.
std::function<void()> fail;

// Does nothing while fail is empty, so SetUp can build, lay out and paint a GuardedForm without a
// throw. A test arms it only once the form is up.
void Fail()
{
    if (fail)
        fail();
}

class FailingKeyButton : public TBitBtn {
public:
    using TBitBtn::TBitBtn;
    // Only vkOther throws. For another key the button just answers false.
    bool KeyDown(TKey key, TShiftState) override
    {
        if (key == vkOther)
            Fail();
        return false;
    }
};

class FailingPaintPanel : public TPanel {
public:
    using TPanel::TPanel;

protected:
    void Paint(TCanvas&) override { Fail(); }
};

// Its layout fails: the area for its aligned children cannot be had.
class FailingLayoutPanel : public TPanel {
public:
    using TPanel::TPanel;

protected:
    TRect AlignArea() const override
    {
        // While fail is empty the panel goes on to its ordinary InnerRect; once it is armed, the
        // next layout throws from here, in the middle of a resize.
        Fail();
        return InnerRect();
    }
};

class CreatingForm : public TForm {
public:
    explicit CreatingForm(TApplication* owner) : TForm(owner)
    {
        // Set in the constructor because CreateForm both builds the window and raises OnCreate,
        // which leaves its caller no moment to attach a handler.
        OnCreate = [](TObject*) { Fail(); };
    }
};

class GuardedForm : public TForm {
public:
    GuardedForm() : TForm(Application)
    {
        SetClientSize(300, 100);
        Button = new FailingKeyButton(this);
        Button->SetBounds(10, 10, 80, 30);
        Button->SetTabStop(true);
        Button->OnClick = [](TObject*) { Fail(); };
        Speed = new TSpeedButton(this);
        Speed->SetBounds(100, 10, 30, 30);
        Speed->OnClick = [](TObject*) { Fail(); };
        Painted = new FailingPaintPanel(this);
        Painted->SetBounds(140, 10, 50, 30);
        Laid = new FailingLayoutPanel(this);
        Laid->SetBounds(200, 10, 50, 30);
        // The timer case fires the last timer the desktop knows, so this must stay the latest one
        // made. A second timer created after it would be fired instead, with another sender.
        Timer = new TTimer(this);
        Timer->OnTimer = [](TObject*) { Fail(); };
    }
    FailingKeyButton* Button;
    TSpeedButton* Speed;
    FailingPaintPanel* Painted;
    FailingLayoutPanel* Laid;
    TTimer* Timer;
};

// An event of each kind, raised as the window system would, and the object it is for.
struct EventKind {
    const char* name;
    std::function<void(GuardedForm&)> raise;
    // The sender the exception handler must be given; null for an event that belongs to no object,
    // such as a posted call.
    std::function<TObject*(GuardedForm&)> sender;
};

// The resize asks for 10 more than the present width (50 gives 60 at first) instead of a fixed
// size, because each kind is raised twice on the same form and a repeated size might lay nothing
// out.
const EventKind kinds[] = {
    {"a click", [](GuardedForm& f) { MemoryOf(f.Button).Click(); }, [](GuardedForm& f) { return f.Button; }},
    {"a speed button's click", [](GuardedForm& f) { MemoryOf(f.Speed).Click(); }, [](GuardedForm& f) { return f.Speed; }},
    {"a key", [](GuardedForm& f) {
         // The key goes to whatever has the focus, so the button must take it first.
         f.Button->SetFocus();
         Desktop().PressKey(vkOther);
     }, [](GuardedForm& f) { return f.Button; }},
    {"a paint", [](GuardedForm& f) { MemoryOf(f.Painted).Paint(); }, [](GuardedForm& f) { return f.Painted; }},
    {"a timer", [](GuardedForm&) { Desktop().Timers().back()->Fire(); }, [](GuardedForm& f) { return f.Timer; }},
    {"a resize", [](GuardedForm& f) { MemoryOf(f.Laid).Resize(f.Laid->Width() + 10, 40); },
     [](GuardedForm& f) { return f.Laid; }},
    {"a posted call", [](GuardedForm&) {
         // Posting only queues the call; the throw comes when ProcessEvents runs it.
         Application->Post([] { Fail(); });
         Desktop().ProcessEvents();
     }, [](GuardedForm&) -> TObject* { return nullptr; }},
};

class EventGuard : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<GuardedForm>();
        ShowAndPaint(form.get());
    }
    // Disarms the handlers before the fixture destroys the form. The functions the tests store may
    // also hold references to locals that are gone by now.
    void TearDown() override { fail = nullptr; }

    std::unique_ptr<GuardedForm> form;
};

TEST_F(EventGuard, AFailureInAnyEventReachesTheHandlerOnceFromItsObjectAnAbortNobody)
{
    for (const EventKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        {
            // Each log gets its own block: its destructor sets OnException to null, so a log that
            // overlapped the next one would switch that one off.
            FailureLog log;
            fail = [&] { throw EInvalidOperation(kind.name); };
            kind.raise(*form);
            // Comparing the whole list checks the count as well as sender and message: a failure
            // reported twice, by nested guards for example, does not match.
            EXPECT_EQ(log.Failures, (std::vector<ReportedFailure>{{kind.sender(*form), kind.name}}));
        }
        {
            FailureLog log;
            fail = [] { throw EAbort(); };
            kind.raise(*form);
            EXPECT_TRUE(log.Failures.empty());
        }
    }
}

TEST_F(EventGuard, OnCreateFailsInsideTheGuardFromItsWindow)
{
    FailureLog log;
    fail = [] { throw EInvalidOperation("from OnCreate"); };
    CreatingForm* created = nullptr;
    Application->CreateForm(created);
    // The failure in OnCreate does not undo the creation: the caller still gets its window, which
    // is also the sender.
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(log.Failures, (std::vector<ReportedFailure>{{created, "from OnCreate"}}));
}

TEST_F(EventGuard, EveryKindOfThrownValueIsReported)
{
    // The thrown 42 is no exception object and carries no text, so a fixed message stands in for
    // it.
    const struct {
        const char* what;
        std::function<void()> thrower;
        const char* message;
    } cases[] = {
        {"a library failure", [] { throw EConvertError("not a number"); }, "not a number"},
        {"a standard exception", [] { throw std::runtime_error("out of range"); }, "out of range"},
        {"anything else", [] { throw 42; }, "Unknown failure"},
    };
    for (const auto& c : cases) {
        FailureLog log;
        fail = c.thrower;
        MemoryOf(form->Button).Click();
        EXPECT_EQ(log.Failures, (std::vector<ReportedFailure>{{form->Button, c.message}})) << c.what;
    }
}

// The front's own calls to the window system inside an event fail too: still inside the guard.
TEST_F(EventGuard, AFailingCallToTheWindowSystemInsideAnEventIsReported)
{
    // The first window made with CreateForm becomes the main one. The fixture's form was built
    // directly and does not count, so closing this window is what leads to Terminate.
    TForm* main = nullptr;
    Application->CreateForm(main);
    ShowAndPaint(main);
    auto* field = new TEdit(main);
    const struct {
        const char* event;
        const char* failingCall;
        std::function<void()> raise;
        TObject* sender;
    } cases[] = {
        {"the focus arriving in a field", "SelectAll", [&] { MemoryOf(field).FocusArrives(frOther); }, field},
        {"the main window closed", "Terminate", [&] { MemoryOfWindow(main).CloseFromTitleBar(); }, main},
    };
    for (const auto& c : cases) {
        FailureLog log;
        // Names the desktop call that is to fail next. The assignment replaces the previous case's
        // name, and the message expected is built from it: "SelectAll" gives "SelectAll failed".
        Desktop().Failing = {c.failingCall};
        c.raise();
        EXPECT_EQ(log.Failures, (std::vector<ReportedFailure>{{c.sender, String(c.failingCall) + " failed"}})) << c.event;
    }
}

TEST_F(EventGuard, WithoutTheProgramsHandlerAFailureShowsAnErrorBoxTitledWithTheProgram)
{
    // A full stop is added unless the message already ends in one, so even an empty message shows
    // as ".".
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Not a number", "Not a number."},
        {"Already a sentence.", "Already a sentence."},
        {"", "."},
    };
    for (const auto& c : cases) {
        // The desktop keeps the boxes it has shown, so the count of one below needs an empty list
        // for each case.
        Desktop().Boxes.clear();
        fail = [&] { throw EConvertError(c.message); };
        MemoryOf(form->Button).Click();
        ASSERT_EQ(Desktop().Boxes.size(), 1u) << c.message;
        const TMessageBox& box = Desktop().Boxes[0].Box;
        EXPECT_EQ(box.Title, "Calbirex");
        EXPECT_EQ(box.Text, c.shown);
        EXPECT_EQ(box.Type, mtError);
        ASSERT_EQ(box.Buttons.size(), 1u);
        EXPECT_EQ(box.Buttons[0].Result, mrOK);
    }
}

} // namespace
