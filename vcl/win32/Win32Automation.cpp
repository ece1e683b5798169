// UI Automation: the live region of a panel (see Win32Automation.h). The provider
// reads the window's peer at each question, as the MSAA object does, so both tell the same.
#include "Win32Automation.h"
#include "Win32SystemLibrary.h"
#include "Win32Text.h"
#include "Win32Window.h"

#include <uiautomationcore.h>

namespace {

// {d6dd68d1-86fd-4332-8666-9abedea2d24c}: written here, as MinGW has no import library with it.
constexpr GUID SimpleProviderInterface = {0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};

constexpr HRESULT InvalidOperation = static_cast<HRESULT>(0x80131509L);  // UIA_E_INVALIDOPERATION
constexpr int ActionCompleted = 2;                 // NotificationKind_ActionCompleted
constexpr int MostRecent = 3;                      // NotificationProcessing_MostRecent

BSTR Allocate(const String& text)
{
    return Win32AutomationCore::Get().AllocString(Widen(text).c_str());
}

} // namespace

Win32AutomationCore& Win32AutomationCore::Get()
{
    static Win32AutomationCore core = [] {
        Win32AutomationCore c;
        const HMODULE automation = LoadSystemLibrary(L"uiautomationcore.dll");
        const HMODULE oleaut = LoadSystemLibrary(L"oleaut32.dll");
        if (!automation || !oleaut)
            return c;
        FindFunction(automation, "UiaReturnRawElementProvider", c.ReturnRawElementProvider);
        FindFunction(automation, "UiaHostProviderFromHwnd", c.HostProviderFromHwnd);
        FindFunction(automation, "UiaRaiseAutomationEvent", c.RaiseAutomationEvent);
        FindFunction(automation, "UiaRaiseNotificationEvent", c.RaiseNotificationEvent);
        FindFunction(automation, "UiaClientsAreListening", c.ClientsAreListening);
        FindFunction(automation, "UiaDisconnectProvider", c.DisconnectProvider);
        FindFunction(oleaut, "SysAllocString", c.AllocString);
        FindFunction(oleaut, "SysFreeString", c.FreeString);
        return c;
    }();
    return core;
}

// A text element with the peer's accessible name, its text the value of a read-only Value
// pattern, polite live setting. Everything else (position, visibility, the parent) comes
// from the system's provider of the window (HostRawElementProvider).
class LiveRegionProvider final : public IRawElementProviderSimple, public UiaValueProvider {
public:
    explicit LiveRegionProvider(HWND window) : FWindow(window) {}

    // After this the provider answers only that its element is gone.
    void Disconnect() { FWindow = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, SimpleProviderInterface))
            *object = static_cast<IRawElementProviderSimple*>(this);
        else if (IsEqualIID(iid, UiaValueProviderInterface))
            *object = static_cast<UiaValueProvider*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&FReferences)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&FReferences);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override
    {
        if (!options)
            return E_POINTER;
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override
    {
        if (!provider)
            return E_POINTER;
        *provider = nullptr;
        if (!Peer())
            return UiaElementNotAvailable;
        if (pattern == UiaValuePattern) {
            *provider = static_cast<UiaValueProvider*>(this);
            AddRef();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override
    {
        if (!value)
            return E_POINTER;
        // VT_EMPTY: the host provider's answer, or none (set by hand: VariantInit would import oleaut32)
        value->vt = VT_EMPTY;
        const Win32Window* peer = Peer();
        if (!peer)
            return UiaElementNotAvailable;
        switch (property) {
        case UiaNameProperty: {
            const String name = peer->AccessibleFacts().Name;
            if (!name.empty()) {
                value->vt = VT_BSTR;
                value->bstrVal = Allocate(name);
                return value->bstrVal ? S_OK : E_OUTOFMEMORY;
            }
            break;
        }
        case UiaControlTypeProperty:
            value->vt = VT_I4;
            value->lVal = UiaTextControlType;
            break;
        case UiaLiveSettingProperty:
            value->vt = VT_I4;
            value->lVal = UiaLiveSettingPolite;
            break;
        default:
            break;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override
    {
        if (!host)
            return E_POINTER;
        *host = nullptr;
        if (!Peer())
            return UiaElementNotAvailable;
        return Win32AutomationCore::Get().HostProviderFromHwnd(FWindow, host);
    }

    // UiaValueProvider: the caption, read-only
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR) override { return Peer() ? InvalidOperation : UiaElementNotAvailable; }
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) override
    {
        if (!value)
            return E_POINTER;
        *value = nullptr;
        const Win32Window* peer = Peer();
        if (!peer)
            return UiaElementNotAvailable;
        *value = Allocate(peer->AccessibleFacts().Value);
        return *value ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) override
    {
        if (!readOnly)
            return E_POINTER;
        *readOnly = TRUE;
        return Peer() ? S_OK : UiaElementNotAvailable;
    }

private:
    ~LiveRegionProvider() = default;

    // The window's peer, or null once the window is gone.
    const Win32Window* Peer() const
    {
        const Win32Window* peer = FWindow ? Win32Window::FromHandle(FWindow) : nullptr;
        return peer && peer->Events() ? peer : nullptr;
    }

    HWND FWindow;
    LONG FReferences = 1;
};

bool Win32LiveRegion::Answer(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (static_cast<LONG>(lParam) != UiaRootObject || !FWindow)
        return false;
    LiveRegionProvider* provider = Made();
    if (!provider)
        return false;
    result = Win32AutomationCore::Get().ReturnRawElementProvider(FWindow, wParam, lParam, provider);
    return true;
}

void Win32LiveRegion::Announce(const String& text)
{
    if (!FWindow)
        return;
    const Win32AutomationCore& core = Win32AutomationCore::Get();
    if (!core.Usable() || (!FProvider && core.ClientsAreListening && !core.ClientsAreListening()))
        return;
    LiveRegionProvider* provider = Made();
    if (!provider)
        return;
    core.RaiseAutomationEvent(provider, UiaLiveRegionChangedEvent);
    // A live region is announced by its name; the caption itself goes with a notification
    // where the system has one (Windows 10 1709 and later).
    if (core.RaiseNotificationEvent) {
        const BSTR display = Allocate(text);
        const BSTR activity = core.AllocString(L"LiveRegion");
        if (display && activity)
            core.RaiseNotificationEvent(provider, ActionCompleted, MostRecent, display, activity);
        core.FreeString(display);
        core.FreeString(activity);
    }
}

void Win32LiveRegion::WindowGone()
{
    if (!FWindow)
        return;
    const HWND window = FWindow;
    FWindow = nullptr;
    if (!FProvider)
        return;
    LiveRegionProvider* provider = FProvider;
    FProvider = nullptr;
    provider->Disconnect();
    const Win32AutomationCore& core = Win32AutomationCore::Get();
    // UI Automation lets go of what it holds of the window, and of this provider.
    core.ReturnRawElementProvider(window, 0, 0, nullptr);
    if (core.DisconnectProvider)
        core.DisconnectProvider(provider);
    provider->Release();
}

IRawElementProviderSimple* Win32LiveRegion::Provider() const
{
    return FProvider;
}

LiveRegionProvider* Win32LiveRegion::Made()
{
    if (!FProvider && FWindow && Win32AutomationCore::Get().Usable())
        FProvider = new LiveRegionProvider(FWindow);
    return FProvider;
}
