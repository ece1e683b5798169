#pragma once
// Which window system the program runs on, chosen before the toolkit starts, and whether
// the toolkit can paint on it: the Qt backend's checks.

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

// Asks the compositor at `display` (a WAYLAND_DISPLAY value) whether it draws windows'
// frames itself: it offers the xdg-decoration manager (KWin and sway do, weston 10 does
// not). One look at its registry; false when it does not answer.
bool CompositorDrawsFrames(const QByteArray& display);

// Whether the program must draw its windows' title bars itself: Qt starts on Wayland
// (`platform`, ChooseDisplay's choice, or else the user's QT_QPA_PLATFORM names it) and
// the compositor draws no frames (`compositorDrawsFrames`, asked only then). Never with a
// connection handed over in WAYLAND_SOCKET, which is Qt's alone: there Qt keeps its own bars.
bool ClientDrawsFrames(const QByteArray& platform, const TEnvironment& environment,
                       const std::function<bool(const QByteArray& display)>& compositorDrawsFrames);

// True when Qt can paint a window on the display: it asks Qt for a window's paint buffer,
// without showing the window. Qt paints only into buffers of 16 bits per pixel or more;
// on an X display of 8 bits it gets none, and every widget would paint through a null engine.
bool WindowsCanBePainted();

// On a screen of 8 bits per pixel or fewer where Qt cannot paint, says so in one line on
// stderr and ends the program with exit code 1. Deeper screens are not asked (no cost).
void RequirePaintableDisplay();
