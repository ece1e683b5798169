#pragma once
// Which window system the program runs on, chosen before the toolkit starts.

#include <QByteArray>
#include <QString>

#include <functional>

// The display the program is about to use: Qt's platform plugin(s) and, when there is
// none that answers, why not (one sentence saying what was tried and what to do).
struct TDisplayChoice {
    QByteArray Platform;  // the value for QT_QPA_PLATFORM; empty with an explicit choice or a failure
    QString Problem;      // empty when a display answers
};

// Reads an environment variable ("" when unset).
using TEnvironment = std::function<QByteArray(const char* name)>;

// A user's QT_QPA_PLATFORM always wins. Otherwise X11 comes first when DISPLAY is set,
// XWayland included, since only X11 lets a window ask for its place and to stay on top;
// a Wayland display is used when only WAYLAND_DISPLAY is set (or X11 does not answer).
// Each display is tried before the toolkit would open it: Qt aborts the process when it
// cannot, so a dead display must be found here.
TDisplayChoice ChooseDisplay(const TEnvironment& environment);

// Whether an X server answers at `display` (a DISPLAY value), and a Wayland compositor at
// `socket` (a WAYLAND_DISPLAY value, relative to `runtimeDir` unless absolute). On failure
// they set `why` to the reason.
bool XDisplayAnswers(const QByteArray& display, QString& why);
bool WaylandDisplayAnswers(const QByteArray& socket, const QByteArray& runtimeDir, QString& why);
