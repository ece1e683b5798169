// The screen's cursor for Qt: an application-wide override cursor, pushed to the display at once.
#include "backend/Peers.h"

#include <QCursor>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Qt hands the new cursor to the window system only as a request queued in its connection, sent
// when the event loop next turns. A handler that shows the wait cursor is about to keep the loop
// waiting, so the request goes out now, with nothing else of Qt's (no event is read or handled):
// on X11 the connection's queue is flushed and one round trip made, after which the X server has
// the cursor on every window. Elsewhere (Wayland, the offscreen platform) Qt's own way stands.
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
