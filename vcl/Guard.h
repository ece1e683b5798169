#pragma once
// The one guard around every call from the toolkit into the front (a click, a key, a
// paint, a timer, a window being shown...): nothing the program's handlers throw ever
// crosses a toolkit or window-procedure frame.

#include "Classes.h"
#include "SysUtils.h"

#include <functional>

// Runs an event handler: EAbort is dropped, every other failure goes to the failure
// handler (the application's HandleException). Nothing escapes.
void Guard(TObject* sender, const std::function<void()>& handler) noexcept;

// Where Guard sends failures; the application object sets it for its lifetime. Without
// one, a failure is written to stderr.
using TFailureHandler = std::function<void(TObject* sender, const Exception& e)>;
void SetFailureHandler(TFailureHandler handler);
