#pragma once
// What each backend's window tests give the front's shared tests (tests/front/): input
// through the real window system, the event loop, and answering a message box. The Qt
// driver is tests/gui/QtDriver.cpp, the Win32 one tests/windows/Win32Driver.cpp.

#include "Controls.h"
#include "Dialogs.h"
#include "Forms.h"

#include <functional>

// Types key, with the modifiers in shift, into control, which has the focus.
void PressKey(TWinControl* control, TKey key, TShiftState shift = 0);
// A left click in the middle of control.
void ClickOn(TControl* control);
// Handles events until done() holds or timeoutMs have passed; returns done().
bool HandleEventsUntil(const std::function<bool()>& done, int timeoutMs = 2000);
// Shows form and waits until it is the active window.
bool ShowActive(TForm* form);
// Runs action; the message box it opens is answered with the button of result.
void AnswerBoxWith(TModalResult result, const std::function<void()>& action);
// Whether the pointer, moved over control, shows the system's wait cursor.
bool WaitCursorOver(TControl* control);
