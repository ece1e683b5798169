// The timer: it runs while enabled, every interval, restarts when set again, reports that the
// system has no timer left, and its handler runs inside the guard.
#include "ExtCtrls.h"
#include "FrontFixture.h"

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Every test starts with a fresh timer that has been given no interval and whose handler counts
// the ticks. The clock is the desktop's own: it moves by Advance and Busy, not with real time, so
// a count can be exact to the millisecond.
class Timer : public testing::Test {
protected:
    void SetUp() override
    {
        timer = std::make_unique<TTimer>(nullptr);
        timer->OnTimer = [this](TObject* sender) {
            EXPECT_EQ(sender, timer.get());
            ++ticks;
        };
    }

    std::unique_ptr<TTimer> timer;
    int ticks = 0;
};

TEST_F(Timer, ANewTimerRunsEveryIntervalADisabledOneNever)
{
    Desktop().Advance(999);
    EXPECT_EQ(ticks, 0);
    Desktop().Advance(1);
    EXPECT_EQ(ticks, 1) << "enabled, every 1000 ms, unless set otherwise";

    // The new interval counts from this call: 100 ms at 20 ms each are five ticks, on top of the
    // one before.
    timer->SetInterval(20);
    Desktop().Advance(100);
    EXPECT_EQ(ticks, 6);

    timer->SetEnabled(false);
    Desktop().Advance(1000);
    EXPECT_EQ(ticks, 6) << "a disabled timer never fires";
    // Setting the interval starts an enabled timer again, so it has to look at Enabled first and
    // leave a disabled one stopped.
    timer->SetInterval(10);
    Desktop().Advance(1000);
    EXPECT_EQ(ticks, 6) << "nor when its interval changes";
}

TEST_F(Timer, SettingItAgainRestartsTheInterval)
{
    const struct {
        const char* what;
        std::function<void(TTimer&)> set;
    } cases[] = {
        {"the interval", [](TTimer& t) { t.SetInterval(100); }},
        {"enabled", [](TTimer& t) { t.SetEnabled(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        timer->SetInterval(100);
        ticks = 0;
        Desktop().Advance(60);
        // By the next check 120 ms have passed since the first start. A timer that kept its old
        // start would have ticked at 100; one set again has run for 60 and needs the last 40.
        c.set(*timer);
        Desktop().Advance(60);
        EXPECT_EQ(ticks, 0) << "started again 60 ms ago";
        Desktop().Advance(40);
        EXPECT_EQ(ticks, 1);
    }
}

// While an event keeps the program busy no timer fires; the one that fell due meanwhile fires
// once when the loop turns again, not once per interval missed, and runs on from there.
TEST_F(Timer, OneOverdueEventAfterABusySpell)
{
    timer->SetInterval(100);
    Desktop().Busy(350);
    EXPECT_EQ(ticks, 0) << "no event is handled while the program is busy";
    const int busyEnded = Desktop().Now();
    // Advance(0) turns the loop without moving the clock. Counted from SetInterval, the timer fell
    // due at 100, 200 and 300 but ticks once, at 350; the next tick comes at 450, not at 400 on
    // the old beat.
    Desktop().Advance(0);
    EXPECT_EQ(ticks, 1) << "at once, and once";
    EXPECT_EQ(Desktop().Now(), busyEnded);
    Desktop().Advance(99);
    EXPECT_EQ(ticks, 1);
    Desktop().Advance(1);
    EXPECT_EQ(ticks, 2) << "a whole interval after the overdue event";
}

TEST_F(Timer, AnIntervalOfZeroStopsIt)
{
    timer->SetInterval(0);
    Desktop().Advance(5000);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(Desktop().Timers().back()->Running);
}

TEST_F(Timer, WithoutATimerLeftItRaisesNotEnoughTimersAvailable)
{
    timer->SetEnabled(false);
    Desktop().TimersAvailable = false;
    // The order of the cases matters: the failed start in the first leaves the timer enabled, so
    // setting its interval in the second tries to start it and raises again.
    const struct {
        const char* what;
        std::function<void()> start;
    } cases[] = {
        {"enabled", [this] { timer->SetEnabled(true); }},
        {"its interval set", [this] { timer->SetInterval(50); }},
        {"made, then enabled", [] {
             TTimer made(nullptr);  // making it raises nothing: a window may disable it at once
             EXPECT_FALSE(Desktop().Timers().back()->Running);
             made.SetEnabled(false);
             made.SetEnabled(true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.start();
            ADD_FAILURE() << "no failure";
        } catch (const EOutOfResources& e) {
            EXPECT_EQ(e.Message(), "Not enough timers available");
        }
    }
    Desktop().TimersAvailable = true;
    timer->SetEnabled(true);
    // The interval of 50 was kept although setting it raised; with the 1000 ms of a new timer
    // nothing would tick yet.
    Desktop().Advance(50);
    EXPECT_EQ(ticks, 1) << "once there is one again";
}

TEST_F(Timer, HandlersRunInsideTheGuard)
{
    FailureLog log;
    timer->SetInterval(10);
    timer->OnTimer = [&](TObject*) {
        ++ticks;
        if (ticks == 1)
            throw EConvertError("first");
        if (ticks == 2)
            throw EAbort();
        if (ticks == 3)
            throw std::runtime_error("third");
        timer->SetEnabled(false);
    };
    // Ten intervals pass, but the fourth tick disables the timer from inside its own handler.
    // EAbort ends the second tick without a report, so the log holds two failures, not three.
    Desktop().Advance(100);
    EXPECT_EQ(ticks, 4) << "it goes on after each failure";
    EXPECT_EQ(log.Failures, (std::vector<ReportedFailure>{{timer.get(), "first"}, {timer.get(), "third"}}));
}

} // namespace
