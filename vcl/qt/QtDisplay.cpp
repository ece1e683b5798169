/*
 * Finds a display that answers by connecting to it before Qt starts, and words the reason when
 * none does. An explicit QT_QPA_PLATFORM is checked plugin by plugin through PluginAnswers;
 * without one, DISPLAY is tried first, then Wayland. The X and Wayland probes open a connection
 * and drop it at once, so Qt later makes its own. A failed probe leaves its reason in `why`, which
 * ChooseDisplay gathers into Problem.
 */
#include "QtDisplay.h"

#include <QCoreApplication>
#include <QStringList>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <xcb/xcb.h>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#define VCL_DISPLAY_PROBES 1
#endif

namespace {

QString Quoted(const QByteArray& value)
{
    return u'"' + QString::fromLocal8Bit(value) + u'"';
}

// Tries one of Qt's platform plugins by name ("xcb", "wayland", "wayland-egl", "xcb:arg", ...).
// Plugins that need no display server (offscreen, vnc, ...) are left to Qt.
bool PluginAnswers(const QByteArray& plugin, const TEnvironment& env, QString& why)
{
    // "xcb:arg" gives "xcb"; a value without a colon comes back whole, so first() has an element
    // either way.
    const QByteArray name = plugin.split(':').first();
    if (name == "xcb") {
        if (env("DISPLAY").isEmpty()) {
            why = QStringLiteral("DISPLAY is not set");
            return false;
        }
        return XDisplayAnswers(env("DISPLAY"), why);
    }
    if (name.startsWith("wayland")) {
        if (env("WAYLAND_DISPLAY").isEmpty() && env("WAYLAND_SOCKET").isEmpty()) {
            why = QStringLiteral("WAYLAND_DISPLAY is not set");
            return false;
        }
        // Comes before the WAYLAND_DISPLAY probe because this variable holds the number of an open
        // descriptor, not a path to connect to.
        if (!env("WAYLAND_SOCKET").isEmpty())
            return true;  // a connection handed over by whoever started the program
        return WaylandDisplayAnswers(env("WAYLAND_DISPLAY"), env("XDG_RUNTIME_DIR"), why);
    }
    return true;
}

} // namespace

TDisplayChoice ChooseDisplay(const TEnvironment& env)
{
#ifdef VCL_DISPLAY_PROBES
    QString why;
    const QByteArray explicitChoice = env("QT_QPA_PLATFORM");
    if (!explicitChoice.isEmpty()) {
        // Qt takes a list separated by semicolons and uses the first plugin that loads.
        QStringList tried;
        for (const QByteArray& plugin : explicitChoice.split(';')) {
            if (plugin.isEmpty())
                continue;
            // An empty result leaves the user's whole list in force. With "xcb;offscreen" and a
            // dead X server, the second entry passes unprobed and Qt walks the list itself.
            if (PluginAnswers(plugin, env, why))
                return {};
            // The next failing probe overwrites `why`, so each reason is saved here.
            tried << why;
        }
        return {{}, QStringLiteral("QT_QPA_PLATFORM=%1 was asked for, but %2; set the display variable it "
                                   "needs, or unset QT_QPA_PLATFORM")
                         .arg(QString::fromLocal8Bit(explicitChoice), tried.join(QStringLiteral(", and ")))};
    }

    const bool hasX = !env("DISPLAY").isEmpty();
    const bool hasWayland = !env("WAYLAND_DISPLAY").isEmpty() || !env("WAYLAND_SOCKET").isEmpty();
    if (!hasX && !hasWayland)
        return {{}, QStringLiteral("neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set; start it "
                                   "from a desktop session")};
    QStringList tried;
    if (hasX) {
        if (XDisplayAnswers(env("DISPLAY"), why))
            return {"xcb", {}};
        tried << why;
    }
    // Reached with DISPLAY set only if X failed. Going through PluginAnswers lets WAYLAND_SOCKET
    // alone be enough.
    if (hasWayland) {
        if (PluginAnswers("wayland", env, why))
            return {"wayland", {}};
        tried << why;
    }
    return {{}, tried.join(QStringLiteral(", and "))
                    + QStringLiteral("; start the display server or correct the variable")};
#else
    (void)env;
    return {};
#endif
}

#ifdef VCL_DISPLAY_PROBES

bool XDisplayAnswers(const QByteArray& display, QString& why)
{
    // The connection's setup alone, as Qt's own will make it: one exchange with the server.
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    // xcb_connect returns an object even on failure, never null, so the error is asked for
    // separately and the disconnect is due in both cases.
    const bool answered = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (!answered)
        why = QStringLiteral("the X display %1 (DISPLAY) did not answer").arg(Quoted(display));
    return answered;
}

bool WaylandDisplayAnswers(const QByteArray& socket, const QByteArray& runtimeDir, QString& why)
{
    QByteArray path = socket;
    if (!path.startsWith('/')) {
        if (runtimeDir.isEmpty()) {
            why = QStringLiteral("the Wayland display %1 (WAYLAND_DISPLAY) cannot be found: XDG_RUNTIME_DIR is "
                                 "not set")
                      .arg(Quoted(socket));
            return false;
        }
        // "wayland-0" in "/run/user/1000" becomes "/run/user/1000/wayland-0".
        path = runtimeDir + '/' + socket;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The >= keeps one byte for the terminating zero, already there from the zeroed address: a
    // 108-byte sun_path takes at most 107 characters.
    if (path.size() >= qsizetype(sizeof address.sun_path)) {
        why = QStringLiteral("the Wayland display %1 (WAYLAND_DISPLAY) has too long a path").arg(Quoted(path));
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = QStringLiteral("no socket for Wayland: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Saved before close(), which may change errno; it means something only when connect failed.
    const int error = errno;
    ::close(fd);
    if (!answered)
        why = QStringLiteral("the Wayland display %1 (WAYLAND_DISPLAY) did not answer (%2)")
                  .arg(Quoted(path), QString::fromLocal8Bit(std::strerror(error)));
    return answered;
}

#endif
