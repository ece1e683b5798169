#include "QtWayland.h"

#include <QGuiApplication>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <wayland-client.h>

#include <cstring>
#define CALBIREX_WAYLAND_CLIENT 1
#endif

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool WindowsMayHaveFixedSize()
{
    return !OnWayland();
}

#ifdef CALBIREX_WAYLAND_CLIENT

bool CompositorDrawsFrames(const QByteArray& display)
{
    wl_display* connection = wl_display_connect(display.constData());
    if (!connection)
        return false;
    bool offered = false;
    static const wl_registry_listener listener = {
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &listener, &offered);
    wl_display_roundtrip(connection);  // the registry announces every global it has
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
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


namespace {

constexpr char decorationSetting[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
bool settingIsOurs = false;  // the program, not the user, turned Qt's title bars off

} // namespace

void TurnOffToolkitTitleBars()
{
    if (qEnvironmentVariableIsSet(decorationSetting))
        return;
    qputenv(decorationSetting, "1");
    settingIsOurs = true;
}

void WithoutOwnEnvironment(const std::function<void()>& start)
{
    if (settingIsOurs)
        qunsetenv(decorationSetting);
    start();
    if (settingIsOurs)
        qputenv(decorationSetting, "1");
}

bool OwnTitleBars()
{
    return settingIsOurs && OnWayland();
}

