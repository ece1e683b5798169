#include "QtWayland.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <vector>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <wayland-client-core.h>

#include <cstring>
#include <dlfcn.h>
#define VCL_WAYLAND_CLIENT 1
#endif

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool WindowsMayHaveFixedSize()
{
    return !OnWayland();
}

#ifdef VCL_WAYLAND_CLIENT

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

namespace {

// The data of the program's offers that may still be alive; QPointer notices where Qt frees it.
std::vector<QPointer<QMimeData>> offeredData;

// The data the program offers now in `mode`, if it owns that clipboard.
const QMimeData* Offered(QClipboard::Mode mode)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const bool owned = mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
    return owned ? clipboard->mimeData(mode) : nullptr;
}

// Called whenever a clipboard changes: frees the data no offer holds any more, and notes the new.
void FreeDataOfPastOffers()
{
    const QMimeData* const held[] = {Offered(QClipboard::Clipboard), Offered(QClipboard::Selection)};
    std::erase_if(offeredData, [&held](const QPointer<QMimeData>& data) {
        if (data && std::find(std::begin(held), std::end(held), data.get()) != std::end(held))
            return false;
        delete data.get();
        return true;
    });
    for (const QMimeData* data : held)
        if (data && std::find(offeredData.begin(), offeredData.end(), data) == offeredData.end())
            offeredData.emplace_back(const_cast<QMimeData*>(data));
}

} // namespace

void FreeClipboardOffers()
{
    if (OnWayland())
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, qApp, &FreeDataOfPastOffers);
}

void WithdrawClipboardOffers()
{
    if (!OnWayland())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection})
        if (Offered(mode))
            clipboard->clear(mode);  // its change frees the data
    FreeDataOfPastOffers();
}
