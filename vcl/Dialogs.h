#pragma once
// Modal message boxes.

#include "System.h"

#include <functional>
#include <initializer_list>

// TMsgDlgType (mtError, mtInformation) and TModalResult are the agreement's (backend/Peers.h).
enum TMsgDlgBtn { mbYes, mbNo, mbOK };
using TMsgDlgButtons = std::initializer_list<TMsgDlgBtn>;

// Shows a modal box titled after its kind ("Error", "Information") and returns the
// button chosen. A lone carriage return in msg breaks the line, and a line wider than half the
// screen is wrapped at its blanks (WrapLines). There are two rows of buttons: {mbYes, mbNo}
// (any set holding Yes or No) and {mbOK}. The first button is the default (Enter); Esc chooses
// No, or OK. The box is centred on the screen; should the window manager minimise it, it comes
// back, active, when the user turns to a window it blocks. The window that was active is
// activated again when it closes.
TModalResult MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

// The same box with a title of the caller's choice.
TModalResult ShowMessageBox(const String& title, const String& msg, TMsgDlgType type, TMsgDlgButtons buttons);

// Where a box of that size goes: centred on the primary screen, never at a negative
// coordinate. Never raises.
TRect MessageBoxBounds(TSize size) noexcept;

// text with each line wider than width (as lineWidth measures it) broken at its blanks: as many
// words on each line as fit, the blanks where it breaks dropped; a word wider than width stays
// whole, on a line of its own. A line that fits is kept as it is, its blanks too.
String WrapLines(const String& text, int width, const std::function<int(const String&)>& lineWidth);

// What the program's windows do around a box, asked before it opens: which window the box
// stays above (Owner, the peer of a shown window, or null), and what to do once it has closed
// (WhenClosed). The application is the host for its lifetime (the box stays above the active
// window or else the shown main window; the always-on-top windows leave their band meanwhile;
// the window that was active is activated again); without one, a box is only shown.
struct TMessageBoxVisit {
    TFormPeer* Owner = nullptr;
    std::function<void()> WhenClosed;
};
using TMessageBoxHost = std::function<TMessageBoxVisit()>;
void SetMessageBoxHost(TMessageBoxHost host);
