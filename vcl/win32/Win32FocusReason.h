#pragma once
// How the focus is arriving, for the edit field's report (FocusIn): set around a mouse click
// and around giving the focus back to an activated window; otherwise frOther.

#include "../backend/Peers.h"

TFocusReason CurrentFocusReason();

// Sets the reason for its lifetime, then puts the one before back.
class FocusReasonScope {
public:
    explicit FocusReasonScope(TFocusReason reason);
    ~FocusReasonScope();
    FocusReasonScope(const FocusReasonScope&) = delete;
    FocusReasonScope& operator=(const FocusReasonScope&) = delete;

private:
    TFocusReason FPrevious;
};
