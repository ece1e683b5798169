#pragma once
// The Qt backend's Wayland window policy, in one place: whether the program runs on
// Wayland, who draws the windows' frames there (see QtTitleBar.h for the program's own
// title bar), and whether a window may keep a fixed size.

#include "QtDisplay.h"

#include <QByteArray>

#include <functional>

// True when Qt runs on a Wayland compositor (once the QApplication exists).
bool OnWayland();

// Whether a window may have a fixed size. Not on Wayland: a compositor may maximise any
// window (Qt's own title bar offers it, weston has a key for it), and one that then keeps
// its size breaks the protocol and loses its connection. There a window only has a
// minimum size, and its controls stay in place when it grows.
bool WindowsMayHaveFixedSize();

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

// Before the QApplication is created, when Qt will start on a Wayland compositor that draws
// no frames (see ClientDrawsFrames): asks Qt's Wayland plugin for no title bars of its own
// (QT_WAYLAND_DISABLE_WINDOWDECORATION). The setting stays for the life of the process, as
// Qt reads it when it shows the first window. A value the user set wins: then no window
// gets a title bar from the program either.
void TurnOffToolkitTitleBars();

// Runs `start` (it launches another program) without that setting in the environment.
void WithoutOwnEnvironment(const std::function<void()>& start);

// True on Wayland when the program turned Qt's title bars off: framed windows get ours.
bool OwnTitleBars();

// The program's clipboard offers on Wayland (the text copied or cut in the field). Qt 6.4's
// Wayland plugin keeps each offer's data (QClipboard took it over) and never frees it, not
// even once a newer offer has replaced it or the program has ended. Once the QApplication
// exists, FreeClipboardOffers has the data of each offer freed as soon as the window system
// no longer holds the offer (a newer one replaced it, another program took the clipboard),
// as long as Qt has not freed it itself (newer Qt versions do). Before the QApplication goes,
// WithdrawClipboardOffers takes back the offers still held and frees their data: the text
// would go with the program anyway, as no Wayland compositor keeps it. Nothing is done on
// X11, where Qt frees what it is given and hands the clipboard to a clipboard manager at exit.
void FreeClipboardOffers();
void WithdrawClipboardOffers();
