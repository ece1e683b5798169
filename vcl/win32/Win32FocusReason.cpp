// How the focus is arriving (see Win32FocusReason.h).
#include "Win32FocusReason.h"

namespace {

TFocusReason focusReason = frOther;

} // namespace

TFocusReason CurrentFocusReason()
{
    return focusReason;
}

FocusReasonScope::FocusReasonScope(TFocusReason reason) : FPrevious(focusReason)
{
    focusReason = reason;
}

FocusReasonScope::~FocusReasonScope()
{
    focusReason = FPrevious;
}
