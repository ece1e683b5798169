// The memory backend's driver for the front's shared tests (Driver.h): input raised on the
// memory window system, and an event loop whose time passes only here.
#include "Driver.h"
#include "memory/MemoryBackend.h"

void PressKey(TWinControl*, TKey key, TShiftState shift)
{
    // Typed where the focus is, as on a keyboard: the control given has it.
    Desktop().PressKey(key, shift);
}

void ClickOn(TControl* control)
{
    MemoryPeerOf(control->Peer())->Click();
}

bool HandleEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    constexpr int step = 10;
    for (int waited = 0;; waited += step) {
        Desktop().ProcessEvents();
        if (done())
            return true;
        if (waited >= timeoutMs)
            return false;
        Desktop().Advance(step);
    }
}

bool ShowActive(TForm* form)
{
    form->Show();
    Desktop().ProcessEvents();
    return form->Active();
}

void AnswerBoxWith(TModalResult result, const std::function<void()>& action)
{
    Desktop().AnswerNextBox(MemoryBoxAnswer::ChooseButton(result));
    action();
}

bool WaitCursorOver(TControl*)
{
    return Desktop().Cursor() == crHourGlass;
}
