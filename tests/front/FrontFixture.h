#pragma once
// What the front's tests on the memory backend share: the memory peer behind a control, the
// failures that reach the application, a plain window.

#include "Forms.h"
#include "memory/MemoryBackend.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

inline MemoryPeer& MemoryOf(const TControl* control)
{
    return *MemoryPeerOf(control->Peer());
}

inline MemoryWindow& MemoryOfWindow(const TForm* form)
{
    return *MemoryWindowOf(form->Peer());
}

// Shows the window (activating it, unless the main window is still to come) and runs the event
// loop, which paints it.
inline void ShowAndPaint(TForm* form)
{
    form->Show();
    Desktop().ProcessEvents();
}

struct ReportedFailure {
    TObject* Sender;
    String Message;
    bool operator==(const ReportedFailure&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ReportedFailure& failure)
{
    return out << '"' << failure.Message << "\" from " << failure.Sender;
}

// The failures that reach the application's exception handler while it lives.
class FailureLog {
public:
    FailureLog()
    {
        Application->OnException = [this](TObject* sender, const Exception& e) { Failures.push_back({sender, e.Message()}); };
    }
    ~FailureLog() { Application->OnException = nullptr; }
    FailureLog(const FailureLog&) = delete;
    FailureLog& operator=(const FailureLog&) = delete;

    std::vector<ReportedFailure> Failures;
};

// A window of the application with nothing in it.
class PlainForm : public TForm {
public:
    PlainForm() : TForm(Application) { SetClientSize(200, 100); }
};
