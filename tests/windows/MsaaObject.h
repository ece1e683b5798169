// What the two MSAA clients (msaa_client, msaa_locate) share: a window's MSAA object, the
// child id of the object itself, and a BSTR answer taken over.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string>

namespace msaa {

// {618736E0-3C3D-11CF-810C-00AA00389B71}: MinGW's import library's IID_IAccessible gives
// E_NOINTERFACE under Wine, so it is written here.
inline constexpr GUID AccessibleInterface = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// The MSAA object of the window's client area, or null; the caller releases it.
inline IAccessible* ObjectOf(HWND window)
{
    IAccessible* acc = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, AccessibleInterface, reinterpret_cast<void**>(&acc))))
        return nullptr;
    return acc;
}

inline VARIANT Self()
{
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// The text of an answer, freeing the BSTR (which may be null).
inline std::wstring Take(BSTR text)
{
    std::wstring out = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return out;
}

} // namespace msaa
