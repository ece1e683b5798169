#pragma once
// UI Automation for a panel: a live region that screen readers of Windows 10 and later
// announce when its caption changes. uiautomationcore.dll is loaded at the first need and
// every function of it is looked up then, so the program starts where it is missing.

#include "../backend/Peers.h"

#include <windows.h>
#include <ole2.h>

struct IRawElementProviderSimple;

// The functions of uiautomationcore.dll the program uses; null where the system has none
// (Windows 7 has no notification event, Wine 8 neither).
struct Win32AutomationCore {
    LRESULT(WINAPI* ReturnRawElementProvider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*) = nullptr;
    HRESULT(WINAPI* HostProviderFromHwnd)(HWND, IRawElementProviderSimple**) = nullptr;
    HRESULT(WINAPI* RaiseAutomationEvent)(IRawElementProviderSimple*, int) = nullptr;
    HRESULT(WINAPI* RaiseNotificationEvent)(IRawElementProviderSimple*, int, int, BSTR, BSTR) = nullptr;
    BOOL(WINAPI* ClientsAreListening)() = nullptr;
    HRESULT(WINAPI* DisconnectProvider)(IRawElementProviderSimple*) = nullptr;
    BSTR(WINAPI* AllocString)(const OLECHAR*) = nullptr;  // oleaut32, which uiautomationcore loads
    void(WINAPI* FreeString)(BSTR) = nullptr;

    // Looked up once; the in-process tests replace a pointer to watch the calls.
    static Win32AutomationCore& Get();
    bool Usable() const
    {
        return ReturnRawElementProvider && HostProviderFromHwnd && RaiseAutomationEvent && AllocString && FreeString;
    }
};

// Identifiers of UI Automation, some of which MinGW's headers lack.
constexpr int UiaValuePattern = 10002;            // UIA_ValuePatternId
constexpr int UiaControlTypeProperty = 30003;     // UIA_ControlTypePropertyId
constexpr int UiaNameProperty = 30005;            // UIA_NamePropertyId
constexpr int UiaLiveSettingProperty = 30135;     // UIA_LiveSettingPropertyId
constexpr int UiaLiveRegionChangedEvent = 20024;  // UIA_LiveRegionChangedEventId
constexpr int UiaTextControlType = 50020;         // UIA_TextControlTypeId
constexpr int UiaLiveSettingPolite = 1;           // LiveSetting Polite
constexpr long UiaRootObject = -25;               // UiaRootObjectId
constexpr HRESULT UiaElementNotAvailable = static_cast<HRESULT>(0x80040201L);

// The Value pattern's interface (IValueProvider of the Windows SDK, which MinGW lacks).
// {c7935180-6fb3-4201-b174-7df73adbf64a}
constexpr GUID UiaValueProviderInterface = {0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};
struct UiaValueProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) = 0;
};

class LiveRegionProvider;

// The live region of one window: its provider, made when a client asks for it or when there
// is something to announce to listening clients, and cut off from the window when the window
// goes (it then answers UIA_E_ELEMENTNOTAVAILABLE to whoever still holds it).
class Win32LiveRegion {
public:
    explicit Win32LiveRegion(HWND window) : FWindow(window) {}
    ~Win32LiveRegion() { WindowGone(); }
    Win32LiveRegion(const Win32LiveRegion&) = delete;
    Win32LiveRegion& operator=(const Win32LiveRegion&) = delete;

    // WM_GETOBJECT: true with the answer when it asks for the UI Automation root object.
    bool Answer(WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Has screen readers speak text, the window's text (the panel's caption) just set.
    void Announce(const String& text);
    // The window is being destroyed.
    void WindowGone();

    // The provider, for the in-process tests (null before anyone asked for it).
    IRawElementProviderSimple* Provider() const;

private:
    LiveRegionProvider* Made();

    HWND FWindow;
    LiveRegionProvider* FProvider = nullptr;
};

// A window that can be a live region (a panel's): its live region while it is one, or null.
class Win32LiveRegionHolder {
public:
    virtual Win32LiveRegion* LiveRegion() const = 0;

protected:
    ~Win32LiveRegionHolder() = default;
};
