// A UI Automation client's view of the running program, through the system's UI Automation core
// (uiautomationcore.dll, its functions looked up at run time) from another process: starts
// calbirex.exe, finds the result panel among the main window's controls by its UI Automation
// name, prints and checks its name, control type, live setting and value, listens for its
// live-region event, runs a check of 97 and waits for the event and the new value.
// Exit code 0 when everything was as expected.
//
// What the system cannot deliver is printed as such, not failed: Wine 8.0's UiaAddEvent and
// UiaRaiseAutomationEvent carry no event between processes (the in-process tests watch the
// raise instead, Win32WindowTest). Usage: uia_client <calbirex.exe>
#include "ClientProcess.h"

#include <windows.h>

#include <oleauto.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace client;

namespace {

DECLARE_HANDLE(Node);
DECLARE_HANDLE(Event);

constexpr int NameProperty = 30005;         // UIA_NamePropertyId
constexpr int ControlTypeProperty = 30003;  // UIA_ControlTypePropertyId
constexpr int ValueProperty = 30045;        // UIA_ValueValuePropertyId
constexpr int LiveSettingProperty = 30135;  // UIA_LiveSettingPropertyId
constexpr int TextControlType = 50020;      // UIA_TextControlTypeId
constexpr int Polite = 1;                   // LiveSetting Polite
constexpr int LiveRegionChanged = 20024;    // UIA_LiveRegionChangedEventId
constexpr int TreeScopeElement = 1;         // TreeScope_Element

struct CacheRequest {  // UiaCacheRequest
    void* ViewCondition;
    int Scope;
    int* Properties;
    int PropertyCount;
    int* Patterns;
    int PatternCount;
    int ElementMode;
};
struct Condition {  // UiaCondition
    int Type;       // ConditionType_True: 0
};
struct EventArgs {  // UiaEventArgs
    int Type;
    int EventId;
};
using EventCallback = void(CALLBACK*)(EventArgs*, SAFEARRAY*, BSTR);

struct Core {
    HRESULT(WINAPI* NodeFromHandle)(HWND, Node*) = nullptr;
    HRESULT(WINAPI* GetPropertyValue)(Node, int, VARIANT*) = nullptr;
    BOOL(WINAPI* NodeRelease)(Node) = nullptr;
    HRESULT(WINAPI* AddEvent)(Node, int, EventCallback, int, int*, int, CacheRequest*, Event*) = nullptr;
    HRESULT(WINAPI* RemoveEvent)(Event) = nullptr;
};

template <class Function>
void Find(HMODULE module, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::string Utf8(const wchar_t* text, int length)
{
    if (length <= 0)
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

std::string Hex(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

// A property's answer: its text (a string or a number), or the error.
struct Answer {
    HRESULT Result = E_FAIL;
    std::string Text;
    // E_NOTIMPL: the system's UI Automation core cannot fetch it (Wine 8.0: the Value pattern's properties).
    bool Delivered() const { return Result != E_NOTIMPL; }
};

Answer Read(const Core& core, Node node, int property)
{
    VARIANT value;
    VariantInit(&value);
    Answer answer;
    answer.Result = core.GetPropertyValue(node, property, &value);
    if (FAILED(answer.Result))
        answer.Text = "error " + Hex(answer.Result);
    else if (value.vt == VT_BSTR)
        answer.Text = Utf8(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal)));
    else if (value.vt == VT_I4)
        answer.Text = std::to_string(value.lVal);
    else
        answer.Text = "(variant type " + std::to_string(value.vt) + ")";
    VariantClear(&value);
    return answer;
}

// Checks a property the system may be unable to fetch: what it cannot is printed, not failed.
void ExpectIfDelivered(const Answer& answer, const std::string& expected, const std::string& what)
{
    if (answer.Delivered())
        Expect(answer.Result == S_OK && answer.Text == expected, what + " (\"" + answer.Text + "\")");
    else
        std::printf("not delivered by this system: %s (%s)\n", what.c_str(), Hex(answer.Result).c_str());
}

int eventsHeard = 0;

void CALLBACK OnEvent(EventArgs* args, SAFEARRAY* data, BSTR)
{
    if (args && args->EventId == LiveRegionChanged)
        ++eventsHeard;
    if (data)
        SafeArrayDestroy(data);
}

// Reads the program's controls through UI Automation; runs a check of 97 on the way.
void Examine(const Core& core, HWND main)
{
    std::vector<HWND> children;
    EnumChildWindows(main, AddChild, reinterpret_cast<LPARAM>(&children));
    Node panel = nullptr;
    for (HWND child : children) {
        Node node = nullptr;
        const HRESULT result = core.NodeFromHandle(child, &node);
        if (FAILED(result) || !node) {
            std::printf("window %p: UiaNodeFromHandle %s\n", static_cast<void*>(child), Hex(result).c_str());
            continue;
        }
        const std::string name = Read(core, node, NameProperty).Text;
        std::printf("window %p: name \"%s\"\n", static_cast<void*>(child), name.c_str());
        if (name == "Risultato" && !panel)
            panel = node;
        else
            core.NodeRelease(node);
    }
    std::fflush(stdout);
    Expect(panel != nullptr, "a UI Automation element named \"Risultato\"");
    if (!panel)
        return;
    Expect(Read(core, panel, ControlTypeProperty).Text == std::to_string(TextControlType), "\"Risultato\" is a text element");
    Expect(Read(core, panel, LiveSettingProperty).Text == std::to_string(Polite), "\"Risultato\" is a polite live region");
    ExpectIfDelivered(Read(core, panel, ValueProperty), "", "\"Risultato\" has an empty value at start");

    // Listening for the live-region event of the panel.
    Condition all{0};
    int name = NameProperty;
    CacheRequest request{&all, TreeScopeElement, &name, 1, nullptr, 0, 0};
    Event listener = nullptr;
    const HRESULT added = core.AddEvent ? core.AddEvent(panel, LiveRegionChanged, OnEvent, TreeScopeElement, nullptr,
                                                        0, &request, &listener)
                                        : E_NOTIMPL;
    std::printf("UiaAddEvent(LiveRegionChanged): %s\n", Hex(added).c_str());

    HWND field = nullptr;
    HWND button = nullptr;
    for (HWND child : children) {
        wchar_t kind[32] = {};
        GetClassNameW(child, kind, 32);
        if (lstrcmpiW(kind, L"Edit") == 0)
            field = child;
        if (lstrcmpiW(kind, L"Button") == 0)
            button = child;
    }
    Expect(field && button, "the field and the button \"Esegui\" are there");
    if (field && button) {
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"97"));
        PostMessageW(main, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }
    // Read until the verdict is there (the click is posted); where this system's core delivers no
    // value there is nothing to wait for.
    const std::string verdict = "SI...97... è un numero primo !";
    Answer after = Read(core, panel, ValueProperty);
    for (int i = 0; i < 200 && after.Delivered() && after.Text != verdict; ++i) {
        Pump(50);
        after = Read(core, panel, ValueProperty);
    }
    ExpectIfDelivered(after, verdict, "after checking 97 \"Risultato\" has the verdict as its value");
    Expect(Read(core, panel, NameProperty).Text == "Risultato", "after checking 97 the element is still named \"Risultato\"");
    if (SUCCEEDED(added)) {
        for (int i = 0; i < 100 && eventsHeard == 0; ++i)
            Pump(50);
        Expect(eventsHeard == 1, "one live-region event from \"Risultato\" (" + std::to_string(eventsHeard) + ")");
        core.RemoveEvent(listener);
    } else {
        std::printf("not delivered by this system: the live-region event (UiaAddEvent %s)\n", Hex(added).c_str());
    }
    core.NodeRelease(panel);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: uia_client <calbirex.exe>\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Core core;
    // From the system folder only: the DLL-planting test starts this client in a folder that
    // holds a fake uiautomationcore.dll, and a fake loaded here would be counted as the program's.
    if (const HMODULE automation = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        Find(automation, "UiaNodeFromHandle", core.NodeFromHandle);
        Find(automation, "UiaGetPropertyValue", core.GetPropertyValue);
        Find(automation, "UiaNodeRelease", core.NodeRelease);
        Find(automation, "UiaAddEvent", core.AddEvent);
        Find(automation, "UiaRemoveEvent", core.RemoveEvent);
    }
    if (!core.NodeFromHandle || !core.GetPropertyValue || !core.NodeRelease) {
        std::fprintf(stderr, "uia_client: this system has no UI Automation client functions\n");
        return 2;
    }
    PROCESS_INFORMATION process;
    if (!StartProgram("uia_client", argv[1], process))
        return 2;
    HWND main = nullptr;
    for (int i = 0; i < 6000 && !main; ++i) {
        main = FindWindowW(L"VclForm", L"Trova Numeri Primi");
        if (main && !IsWindowVisible(main))
            main = nullptr;
        Pump(10);
    }
    if (main) {
        Expect(PumpUntil(SplashGone, 10000), "the splash has come and gone");
        Examine(core, main);
        PostMessageW(main, WM_CLOSE, 0, 0);
    } else {
        Expect(false, "the main window came up within 60 s");
    }
    return Finish(process, "UI Automation");
}
