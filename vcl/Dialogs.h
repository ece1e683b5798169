#pragma once
// Modal message boxes.

#include "System.h"

#include <functional>
#include <initializer_list>

enum TMsgDlgType { mtError, mtInformation };
enum TMsgDlgBtn { mbYes, mbNo, mbOK };
using TMsgDlgButtons = std::initializer_list<TMsgDlgBtn>;

// What closed a modal box: the button chosen, or mrCancel when it was closed
// from its title bar without choosing.
enum TModalResult { mrNone = 0, mrOK = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Shows a modal box titled after its kind ("Error", "Information") and returns the
// button chosen. A lone carriage return in msg breaks the line. There are two rows of
// buttons: {mbYes, mbNo} (any set holding Yes or No) and {mbOK}. The first button is the
// default (Enter); Esc chooses No, or OK. The box is centred on the screen, and the
// window that was active is activated again when it closes.
TModalResult MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

// The same box with a title of the caller's choice.
TModalResult ShowMessageBox(const String& title, const String& msg, TMsgDlgType type, TMsgDlgButtons buttons);

// What the program's windows do around a box: called before it opens, it returns what to do
// once it has closed. The application sets it for its lifetime (the always-on-top windows
// leave their band meanwhile, the window that was active is activated again); without one,
// a box is only shown.
using TMessageBoxHost = std::function<std::function<void()>()>;
void SetMessageBoxHost(TMessageBoxHost host);
