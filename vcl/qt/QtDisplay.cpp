#include "QtDisplay.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>
#include <QStringList>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <wayland-client-core.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#define CALBIREX_DISPLAY_PROBES 1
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
        if (!env("WAYLAND_SOCKET").isEmpty())
            return true;  // a connection handed over by whoever started the program
        return WaylandDisplayAnswers(env("WAYLAND_DISPLAY"), env("XDG_RUNTIME_DIR"), why);
    }
    return true;
}

} // namespace

TDisplayChoice ChooseDisplay(const TEnvironment& env)
{
#ifdef CALBIREX_DISPLAY_PROBES
    QString why;
    const QByteArray explicitChoice = env("QT_QPA_PLATFORM");
    if (!explicitChoice.isEmpty()) {
        // Qt takes a list separated by semicolons and uses the first plugin that loads.
        QStringList tried;
        for (const QByteArray& plugin : explicitChoice.split(';')) {
            if (plugin.isEmpty())
                continue;
            if (PluginAnswers(plugin, env, why))
                return {};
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

#ifdef CALBIREX_DISPLAY_PROBES

bool XDisplayAnswers(const QByteArray& display, QString& why)
{
    // The connection's setup alone, as Qt's own will make it: one exchange with the server.
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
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
        path = runtimeDir + '/' + socket;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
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
    const int error = errno;
    ::close(fd);
    if (!answered)
        why = QStringLiteral("the Wayland display %1 (WAYLAND_DISPLAY) did not answer (%2)")
                  .arg(Quoted(path), QString::fromLocal8Bit(std::strerror(error)));
    return answered;
}

namespace {

// The parts of libwayland-client the question needs. The library is opened only when it is
// asked, on Wayland, where Qt loads it anyway; on X11 the program does not load it.
struct TWaylandClient {
    void* Library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    template <class F>
    F* Function(const char* name) const
    {
        return Library ? reinterpret_cast<F*>(dlsym(Library, name)) : nullptr;
    }
    decltype(wl_display_connect)* Connect = Function<decltype(wl_display_connect)>("wl_display_connect");
    decltype(wl_display_roundtrip)* Roundtrip = Function<decltype(wl_display_roundtrip)>("wl_display_roundtrip");
    decltype(wl_display_disconnect)* Disconnect = Function<decltype(wl_display_disconnect)>("wl_display_disconnect");
    decltype(wl_proxy_marshal_flags)* MarshalFlags =
        Function<decltype(wl_proxy_marshal_flags)>("wl_proxy_marshal_flags");
    decltype(wl_proxy_add_listener)* AddListener = Function<decltype(wl_proxy_add_listener)>("wl_proxy_add_listener");
    decltype(wl_proxy_get_version)* GetVersion = Function<decltype(wl_proxy_get_version)>("wl_proxy_get_version");
    decltype(wl_proxy_destroy)* Destroy = Function<decltype(wl_proxy_destroy)>("wl_proxy_destroy");
    const wl_interface* RegistryInterface = Function<const wl_interface>("wl_registry_interface");

    ~TWaylandClient()
    {
        if (Library)
            dlclose(Library);
    }
    bool Complete() const
    {
        return Connect && Roundtrip && Disconnect && MarshalFlags && AddListener && GetVersion && Destroy
            && RegistryInterface;
    }
};

// wl_registry's one event this asks for: a global the compositor offers.
struct TRegistryListener {
    void (*Global)(void* data, wl_proxy* registry, uint32_t name, const char* interface, uint32_t version);
    void (*GlobalRemove)(void* data, wl_proxy* registry, uint32_t name);
};

} // namespace

bool CompositorDrawsFrames(const QByteArray& display)
{
    const TWaylandClient wl;
    if (!wl.Complete())
        return false;
    wl_display* connection = wl.Connect(display.constData());
    if (!connection)
        return false;
    bool offered = false;
    static const TRegistryListener listener = {
        [](void* data, wl_proxy*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool*>(data) = true;
        },
        [](void*, wl_proxy*, uint32_t) {},
    };
    // wl_display.get_registry (request 1), as wayland-client-protocol.h's inline function sends it.
    auto* displayProxy = reinterpret_cast<wl_proxy*>(connection);
    wl_proxy* registry =
        wl.MarshalFlags(displayProxy, 1, wl.RegistryInterface, wl.GetVersion(displayProxy), 0, nullptr);
    if (registry) {
        wl.AddListener(registry, reinterpret_cast<void (**)(void)>(const_cast<TRegistryListener*>(&listener)),
                       &offered);
        wl.Roundtrip(connection);  // the registry announces every global it has
        wl.Destroy(registry);
    }
    wl.Disconnect(connection);
    return offered;
}

#else

bool CompositorDrawsFrames(const QByteArray&)
{
    return false;
}

#endif

bool ClientDrawsFrames(const QByteArray& platform, const TEnvironment& env,
                       const std::function<bool(const QByteArray& display)>& compositorDrawsFrames)
{
    const QByteArray plugins = platform.isEmpty() ? env("QT_QPA_PLATFORM") : platform;
    if (!plugins.contains("wayland") || env("WAYLAND_DISPLAY").isEmpty() || !env("WAYLAND_SOCKET").isEmpty())
        return false;
    return !compositorDrawsFrames(env("WAYLAND_DISPLAY"));
}

bool WindowsCanBePainted()
{
    QWindow window;  // created natively but never shown
    window.setSurfaceType(QSurface::RasterSurface);
    window.resize(1, 1);
    window.create();
    QBackingStore store(&window);
    store.resize(QSize(1, 1));
    // Where the buffer has no format Qt can draw on, beginPaint warns about an inactive
    // painter: that is the very fault asked about here, and the caller reports it in its own words.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString&) {});
    store.beginPaint(QRegion(0, 0, 1, 1));
    const QPaintDevice* device = store.paintDevice();
    const bool canPaint = device && device->paintEngine();
    store.endPaint();
    qInstallMessageHandler(previous);
    return canPaint;
}

void RequirePaintableDisplay()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->depth() > 8 || WindowsCanBePainted())
        return;
    std::fprintf(stderr,
                 "%s: cannot draw windows on this display of %d bits per pixel; "
                 "use a display of 16 bits or more\n",
                 qPrintable(QCoreApplication::applicationName()), screen->depth());
    std::exit(1);
}
