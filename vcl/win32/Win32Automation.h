#pragma once
// UI Automation for the result panel: a live region that screen readers of Windows 10 and
// later announce when its text changes. uiautomationcore.dll is loaded at the first need and
// every function of it is looked up then, so the program starts where it is missing.

#include "Win32Peer.h"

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

// Identifiers of UI Automation that MinGW's headers lack.
constexpr int UiaLiveRegionChangedEvent = 20024;      // UIA_LiveRegionChangedEventId
constexpr int UiaNotificationEvent = 20035;           // UIA_NotificationEventId
constexpr int UiaTextControlType = 50020;             // UIA_TextControlTypeId
constexpr int UiaLiveSettingPolite = 1;               // LiveSetting Polite
constexpr long UiaRootObject = -25;                   // UiaRootObjectId
constexpr HRESULT UiaElementNotAvailable = static_cast<HRESULT>(0x80040201L);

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
    // The window's text became text (the panel's caption): announced unless it is empty.
    void TextChanged(const String& text);
    // The window is being destroyed.
    void WindowGone();

    // The provider, for the in-process tests (null before anyone asked for it).
    IRawElementProviderSimple* Provider() const;

private:
    LiveRegionProvider* Made();

    HWND FWindow;
    LiveRegionProvider* FProvider = nullptr;
};
