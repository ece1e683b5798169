// A screen reader's view of the running program, through MSAA (oleacc) from another process:
// starts calbirex.exe, prints the splash's tree if it catches it, then the name, role and value of
// the main window's client area and of each control, checks them, runs a check of 97 through the
// screen reader's press of "Esegui la verifica" (accDoDefaultAction) and waits for the result panel's
// value-change event, then prints and checks again; last it presses "Informazioni", finds the
// information box and answers No (with --mail: Yes, so that the program opens the mail link).
// Exit code 0 when everything was as expected.
// Usage: msaa_client <calbirex.exe> [--mail]
#include "ClientProcess.h"
#include "MsaaObject.h"

#include <windows.h>

#include <oleacc.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace client;
using namespace msaa;

namespace {

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string RoleName(long role)
{
    switch (role) {
    case ROLE_SYSTEM_CLIENT: return "client";
    case ROLE_SYSTEM_WINDOW: return "window";
    case ROLE_SYSTEM_STATICTEXT: return "static text";
    case ROLE_SYSTEM_TEXT: return "editable text";
    case ROLE_SYSTEM_PUSHBUTTON: return "push button";
    case ROLE_SYSTEM_GRAPHIC: return "graphic";
    default: return "role " + std::to_string(role);
    }
}

struct Node {
    HWND Window = nullptr;
    std::string Name, Value;
    long Role = 0;
    bool Read = false;
};

Node Read(HWND window)
{
    Node node;
    node.Window = window;
    IAccessible* acc = ObjectOf(window);
    if (!acc)
        return node;
    const VARIANT self = Self();
    BSTR text = nullptr;
    if (SUCCEEDED(acc->get_accName(self, &text)))
        node.Name = Utf8(Take(text));
    text = nullptr;
    if (SUCCEEDED(acc->get_accValue(self, &text)))
        node.Value = Utf8(Take(text));
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(acc->get_accRole(self, &role)) && role.vt == VT_I4)
        node.Role = role.lVal;
    VariantClear(&role);
    acc->Release();
    node.Read = true;
    return node;
}

// The name of the window's default action, and its press, as a screen reader's click does them.
std::string DefaultAction(HWND window)
{
    IAccessible* acc = ObjectOf(window);
    if (!acc)
        return "(no object)";
    BSTR text = nullptr;
    const std::string action = SUCCEEDED(acc->get_accDefaultAction(Self(), &text)) ? Utf8(Take(text)) : "(none)";
    acc->Release();
    return action;
}

HRESULT DoDefaultAction(HWND window)
{
    IAccessible* acc = ObjectOf(window);
    if (!acc)
        return E_FAIL;
    const HRESULT result = acc->accDoDefaultAction(Self());
    acc->Release();
    return result;
}

// The window that has the keyboard focus in the program's thread.
HWND FocusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

struct BoxSearch {
    DWORD Process;
    HWND Box;
};

BOOL CALLBACK FindBox(HWND window, LPARAM search)
{
    auto* s = reinterpret_cast<BoxSearch*>(search);
    wchar_t kind[16] = {};
    GetClassNameW(window, kind, 16);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == s->Process && std::wstring(kind) == L"#32770" && IsWindowVisible(window)) {
        s->Box = window;
        return FALSE;
    }
    return TRUE;
}

// The program's open message box, waited for up to ms milliseconds.
HWND BoxOf(DWORD process, int ms)
{
    BoxSearch search{process, nullptr};
    for (int waited = 0; waited <= ms && !search.Box; waited += 50) {
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
        if (!search.Box)
            Pump(50);
    }
    return search.Box;
}

std::vector<Node> Tree(HWND main)
{
    std::vector<Node> tree{Read(main)};
    std::vector<HWND> children;
    EnumChildWindows(main, AddChild, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children)
        tree.push_back(Read(child));
    return tree;
}

void Print(const char* title, const std::vector<Node>& tree)
{
    std::printf("%s\n", title);
    for (std::size_t i = 0; i < tree.size(); ++i)
        std::printf("%s%-13s \"%s\"  value \"%s\"\n", i == 0 ? "  " : "    ", RoleName(tree[i].Role).c_str(),
                    tree[i].Name.c_str(), tree[i].Value.c_str());
    std::fflush(stdout);
}

const Node* Named(const std::vector<Node>& tree, const std::string& name)
{
    for (const Node& node : tree)
        if (node.Name == name)
            return &node;
    return nullptr;
}

struct Expected {
    const char* Name;
    long Role;
    const char* Value;  // null: any
};

void Check(const std::vector<Node>& tree, const std::vector<Expected>& expected)
{
    for (const Expected& e : expected) {
        const Node* node = Named(tree, e.Name);
        Expect(node != nullptr, std::string("a control named \"") + e.Name + "\"");
        if (!node)
            continue;
        Expect(node->Role == e.Role, std::string("\"") + e.Name + "\" is " + RoleName(e.Role) + " (" + RoleName(node->Role) + ")");
        if (e.Value)
            Expect(node->Value == e.Value, std::string("\"") + e.Name + "\" has the value \"" + e.Value + "\" (\"" + node->Value + "\")");
    }
}

// The value-change events of the program's windows, as a screen reader hears them.
std::vector<std::pair<HWND, std::string>> events;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    IAccessible* acc = nullptr;
    VARIANT which;
    VariantInit(&which);
    std::string value;
    if (SUCCEEDED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child), &acc, &which)) && acc) {
        BSTR text = nullptr;
        if (SUCCEEDED(acc->get_accValue(which, &text)))
            value = Utf8(Take(text));
        acc->Release();
    }
    events.emplace_back(window, value);
}

} // namespace

int main(int argc, char* argv[])
{
    const bool mail = argc == 3 && std::string(argv[2]) == "--mail";
    if (argc != 2 && !mail) {
        std::fprintf(stderr, "usage: msaa_client <calbirex.exe> [--mail]\n");
        return 2;
    }
    CoInitialize(nullptr);
    PROCESS_INFORMATION process;
    if (!StartProgram("msaa_client", argv[1], process))
        return 2;

    // The splash shows for half a second before the main window: read it while it is there
    // (again, until its picture has been read, should its controls not have answered yet).
    HWND main = nullptr;
    std::vector<Node> splash;
    const auto complete = [&splash] {
        for (const Node& node : splash)
            if (node.Role == ROLE_SYSTEM_GRAPHIC)
                return true;
        return false;
    };
    for (int i = 0; i < 6000 && !main; ++i) {
        const HWND shown = FindWindowW(L"VclForm", L"SplashF");
        if (!complete() && shown && IsWindowVisible(shown))
            splash = Tree(shown);
        main = FindWindowW(L"VclForm", L"Trova Numeri Primi");
        if (main && !IsWindowVisible(main))
            main = nullptr;
        Pump(10);
    }
    // Only shown: on a busy machine the half second may end before every control has answered
    // (Win32WindowTest checks the splash in-process).
    if (!splash.empty())
        Print("MSAA tree of the splash:", splash);
    if (main) {
        Expect(PumpUntil(SplashGone, 10000), "the splash has come and gone");
        const std::vector<Node> before = Tree(main);
        Print("MSAA tree at start:", before);
        Expect(before[0].Read, "the main window's client area answers");
        Check(before, {{"Trova Numeri Primi", ROLE_SYSTEM_CLIENT, nullptr},
                       {"Esegue la ricerca dei numeri primi da 1 a 2.000.000.000 ", ROLE_SYSTEM_STATICTEXT, nullptr},
                       {"Informazioni", ROLE_SYSTEM_PUSHBUTTON, nullptr},
                       {"Esegui la verifica", ROLE_SYSTEM_PUSHBUTTON, nullptr},
                       {"Risultato", ROLE_SYSTEM_STATICTEXT, ""},
                       {"Numero da verificare", ROLE_SYSTEM_TEXT, "1"}});

        const Node* panel = Named(before, "Risultato");
        const Node* field = Named(before, "Numero da verificare");
        const Node* button = Named(before, "Esegui la verifica");
        if (panel && field && button) {
            const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                                       OnEvent, process.dwProcessId, 0, WINEVENT_OUTOFCONTEXT);
            Expect(hook != nullptr, "a value-change hook on the program");
            Expect(DefaultAction(button->Window) == "Press", "\"Esegui la verifica\" has the default action \"Press\"");
            SendMessageW(field->Window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"97"));
            // A screen reader's click on "Esegui la verifica".
            Expect(DoDefaultAction(button->Window) == S_OK, "the press of \"Esegui la verifica\" is taken");
            const std::string verdict = "SI...97... è un numero primo !";
            for (int i = 0; i < 300; ++i) {
                Pump(50);
                bool heard = false;
                for (const auto& [window, value] : events)
                    heard = heard || (window == panel->Window && value == verdict);
                if (heard)
                    break;
            }
            if (hook)
                UnhookWinEvent(hook);
            bool heard = false;
            for (const auto& [window, value] : events) {
                std::printf("event: value change of %s: \"%s\"\n", window == panel->Window ? "the result panel" : "another window",
                            value.c_str());
                heard = heard || (window == panel->Window && value == verdict);
            }
            Expect(heard, "the result panel's value change reached the client with the verdict");
            const std::vector<Node> after = Tree(main);
            Print("MSAA tree after checking 97:", after);
            Check(after, {{"Risultato", ROLE_SYSTEM_STATICTEXT, verdict.c_str()},
                          {"Numero da verificare", ROLE_SYSTEM_TEXT, "97"}});
            Expect(FocusOf(main) == field->Window, "after the press the focus is in the field");
        }
        const Node* help = Named(before, "Informazioni");
        if (help) {
            Expect(DefaultAction(help->Window) == "Press", "\"Informazioni\" has the default action \"Press\"");
            Expect(BoxOf(process.dwProcessId, 0) == nullptr, "no box is open before \"Informazioni\" is pressed");
            Expect(DoDefaultAction(help->Window) == S_OK, "the press of \"Informazioni\" is taken");
            const HWND box = BoxOf(process.dwProcessId, 15000);
            Expect(box != nullptr, "the press of \"Informazioni\" opens the information box");
            if (box) {
                // With --mail the program opens the link before it handles the close below.
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(mail ? IDYES : IDNO, BN_CLICKED), 0);
                Expect(PumpUntil([&] { return !IsWindow(box); }, 5000), "the answered box goes");
            }
        }
        PostMessageW(main, WM_CLOSE, 0, 0);
    } else {
        Expect(false, "the main window came up within 60 s");
    }
    return Finish(process, "MSAA");
}
