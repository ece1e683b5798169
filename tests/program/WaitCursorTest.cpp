// The wait cursor of the main window's check, on the in-memory backend: a search that takes long
// shows it from the click until the verdict (a second thread watches the desktop's cursor while
// the search keeps the event loop waiting), and the default is back afterwards, also when the
// check fails, before the error box; a short check never touches the cursor.
#include "ProgramFixture.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Looks at the desktop's cursor every tenth of a millisecond from a second thread, as a user's
// eye would while the window takes no events: the cursors seen in turn, and how many looks saw
// the wait cursor. It has looked once when made, and looks once more when stopped.
class CursorWatch {
public:
    CursorWatch() : FThread([this] { Watch(); })
    {
        while (!FLooking)
            std::this_thread::yield();
    }
    ~CursorWatch() { Stop(); }
    CursorWatch(const CursorWatch&) = delete;
    CursorWatch& operator=(const CursorWatch&) = delete;

    // Read these once stopped.
    std::vector<TCursor> Seen;
    int Looks = 0;
    int WaitLooks = 0;

    void Stop()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
    }

private:
    void Watch()
    {
        for (;;) {
            const bool last = FStop;
            const TCursor cursor = Desktop().Cursor();
            if (Seen.empty() || Seen.back() != cursor)
                Seen.push_back(cursor);
            ++Looks;
            WaitLooks += cursor == crHourGlass;
            FLooking = true;
            if (last)
                return;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    std::atomic<bool> FLooking = false;
    std::atomic<bool> FStop = false;
    std::thread FThread;  // last: it starts once the rest is there
};

class CheckCursor : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        StartAndWaitForTheSplash();
    }
};

TEST_F(CheckCursor, WaitCursorOnlyForALongSearchAndNeverAtTheErrorBox)
{
    const std::vector<TCursor> none;
    const std::vector<TCursor> waitThenDefault = {crHourGlass, crDefault};
    const struct {
        const char* what;
        const char* typed;
        bool verdictFails;  // writing the verdict into the panel fails, after the search
        const char* panel;  // the verdict, or null for the error box
        std::vector<TCursor> cursors;
    } cases[] = {
        {"a small prime", "97", false, "SI...97... è un numero primo !", none},
        {"a large even number", "2147483646", false, "NO...2147483646... non è numero primo !", none},
        {"the composite that ends latest (46,337 squared)", "2147117569", false,
         "NO...2147117569... non è numero primo !", none},
        {"a text that is no number", "abc", false, nullptr, none},
        {"the first prime whose search is long", "1000000007", false,
         "SI...1000000007... è un numero primo !", waitThenDefault},
        {"a long search whose verdict fails", "1000000007", true, nullptr, waitThenDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desktop().CursorChanges.clear();
        Desktop().Boxes.clear();
        Desktop().Failing.clear();
        if (c.verdictFails)
            Desktop().Failing.insert("AnnounceText");
        CursorWatch watch;
        Check(c.typed);
        watch.Stop();

        EXPECT_EQ(Desktop().CursorChanges, c.cursors);
        EXPECT_EQ(Desktop().Cursor(), crDefault) << "afterwards";
        EXPECT_EQ(Screen->Cursor(), crDefault) << "afterwards";
        if (c.cursors == waitThenDefault) {
            // The wait cursor came once and went once, and was what most looks during the check
            // saw: all but the few microseconds around the search.
            EXPECT_EQ(watch.Seen, (std::vector<TCursor>{crDefault, crHourGlass, crDefault}));
            EXPECT_GT(watch.WaitLooks * 10, watch.Looks * 9) << watch.WaitLooks << " of " << watch.Looks;
        }
        if (c.panel) {
            EXPECT_EQ(MainForm->Pannello->Caption(), c.panel);
            EXPECT_TRUE(Desktop().Boxes.empty());
        } else {
            ASSERT_EQ(Desktop().Boxes.size(), 1u);
            EXPECT_EQ(Desktop().Boxes[0].Box.Text, kErrorBoxText);
            EXPECT_EQ(Desktop().Boxes[0].Cursor, crDefault) << "the error box shows the normal cursor";
            EXPECT_EQ(MainForm->Edit1->Text(), "1");
            EXPECT_EQ(MainForm->Pannello->Caption(), "");
        }
    }
}

} // namespace
