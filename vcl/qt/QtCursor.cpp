// The screen's cursor for Qt: an application-wide override cursor, pushed to the display at once.
#include "backend/Peers.h"

#include <QCursor>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// The handler that shows the wait cursor is about to keep the event loop waiting, so the display
// must have it now. Qt's X11 plugin writes the change to the X server at once (it flushes its
// connection), though nothing in Qt's interface promises it; one round trip on Qt's connection
// makes sure the server has taken it, and reads or handles no event. Elsewhere (Wayland, the
// offscreen platform) it is left to Qt.
void PushToDisplay()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

bool overridden = false;  // whether the wait cursor is Qt's override cursor now

} // namespace

void SetScreenCursor(TCursor cursor)
{
    const bool wait = cursor == crHourGlass;
    if (wait == overridden)
        return;
    if (wait)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    overridden = wait;
    PushToDisplay();
}
