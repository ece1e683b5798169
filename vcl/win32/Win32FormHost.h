#pragma once
// What a form's top-level window gives the windows inside it: it keeps their focus while it is
// inactive and lays them out for its dpi. The form's peer implements it; a window finds it at
// its root window.

#include <windows.h>

class Win32FormHost {
public:
    // The child that has, or gets, the focus when the form is active.
    virtual void Remember(HWND child) = 0;
    // The dpi the form and its controls are laid out for.
    virtual UINT FormDpi() const = 0;

protected:
    ~Win32FormHost() = default;
};
