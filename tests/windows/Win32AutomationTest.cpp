// What screen readers are given beyond the MSAA tree, in-process with the real main window:
// the result panel's UI Automation provider (its answers, the events it raises, watched by
// replacing the looked-up functions of uiautomationcore, and its end with its window) and the
// buttons' press through MSAA. (win32_uia reads the provider from another process, through
// the system's UI Automation core, as far as Wine delivers it.)
#include "MainSpF.h"
#include "Win32TestSupport.h"
#include "win32/Win32Automation.h"
#include "win32/Win32Text.h"

#include <gtest/gtest.h>

#include <oleacc.h>
#include <uiautomationcore.h>

#include <string>
#include <vector>

namespace {

using win32test::HandleOf;
using win32test::ActiveWithTheFocus;
using win32test::SplashGone;
using win32test::OpenBox;
using win32test::PumpPending;
using win32test::PumpUntil;
using win32test::WindowOf;

String Text(BSTR text)
{
    const String out = text ? Narrow(std::wstring(text, SysStringLen(text))) : String();
    SysFreeString(text);
    return out;
}

IRawElementProviderSimple* ProviderOf(const TControl* control)
{
    const auto* holder = dynamic_cast<const Win32LiveRegionHolder*>(WindowOf(control));
    return holder && holder->LiveRegion() ? holder->LiveRegion()->Provider() : nullptr;
}

// The provider a UI Automation client gets: asked for through WM_GETOBJECT, as the core asks.
IRawElementProviderSimple* AskedProviderOf(const TControl* control)
{
    SendMessageW(HandleOf(control), WM_GETOBJECT, 0, static_cast<LPARAM>(UiaRootObject));
    return ProviderOf(control);
}

// The raise functions replaced by recorders while it lives, and whether clients listen.
struct RaisedEvents {
    struct Raised {
        IRawElementProviderSimple* Provider;
        int Event;
        String Display;  // the notification's text
    };
    static inline std::vector<Raised> events;
    static inline bool listening = true;

    static HRESULT WINAPI Raise(IRawElementProviderSimple* provider, int event)
    {
        events.push_back({provider, event, {}});
        return S_OK;
    }
    static HRESULT WINAPI Notify(IRawElementProviderSimple* provider, int, int, BSTR display, BSTR)
    {
        events.push_back({provider, UiaNotificationEventId, display ? Narrow(display) : String()});
        return S_OK;
    }
    static BOOL WINAPI Listening() { return listening; }

    explicit RaisedEvents(bool clientsListen = true) : FSaved(Win32AutomationCore::Get())
    {
        events.clear();
        listening = clientsListen;
        Win32AutomationCore& core = Win32AutomationCore::Get();
        core.RaiseAutomationEvent = Raise;
        core.RaiseNotificationEvent = Notify;
        core.ClientsAreListening = Listening;
    }
    ~RaisedEvents() { Win32AutomationCore::Get() = FSaved; }

    static constexpr int UiaNotificationEventId = 20035;

private:
    Win32AutomationCore FSaved;
};

void CALLBACK CloseBoxWithEsc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (const HWND box = OpenBox()) {
        KillTimer(nullptr, id);
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
}

class Win32AutomationTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!MainForm) {
            Application->CreateForm(MainForm);
            MainForm->Show();
            ASSERT_TRUE(PumpUntil(SplashGone)) << "the splash comes and goes";
        }
        ASSERT_TRUE(Win32AutomationCore::Get().Usable()) << "Wine's uiautomationcore.dll has the provider functions";
    }

    void SetUp() override
    {
        SetForegroundWindow(HandleOf(MainForm));
        MainForm->Edit1->SetFocus();
        ASSERT_TRUE(PumpUntil([] { return GetFocus() == HandleOf(MainForm->Edit1); }));
    }

    // A check of the text, as a click on "Esegui" runs it; an error box is closed with Esc.
    static void Check(const String& text)
    {
        MainForm->Edit1->SetText(text);
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, CloseBoxWithEsc);
        SendMessageW(HandleOf(MainForm->Eseguibtn), BM_CLICK, 0, 0);  // returns once a box is answered
        KillTimer(nullptr, timer);  // when no box came
        PumpUntil([] { return ActiveWithTheFocus(HandleOf(MainForm)); });
    }
};

TEST_F(Win32AutomationTest, TheResultPanelIsAPoliteLiveRegionNamedRisultatoWithTheVerdictAsItsValue)
{
    MainForm->Pannello->SetCaption("NO...4... non è numero primo !");
    IRawElementProviderSimple* provider = AskedProviderOf(MainForm->Pannello);
    ASSERT_NE(provider, nullptr);

    ProviderOptions options{};
    EXPECT_EQ(provider->get_ProviderOptions(&options), S_OK);
    EXPECT_EQ(options, ProviderOptions_ServerSideProvider);

    struct Property {
        int id;
        VARTYPE type;
        long number;
        const char* text;
    };
    const Property properties[] = {
        {UiaNameProperty, VT_BSTR, 0, "Risultato"},
        {UiaControlTypeProperty, VT_I4, UiaTextControlType, nullptr},
        {UiaLiveSettingProperty, VT_I4, UiaLiveSettingPolite, nullptr},
        {30011 /* AutomationId: the system's */, VT_EMPTY, 0, nullptr},
    };
    for (const Property& p : properties) {
        SCOPED_TRACE(p.id);
        VARIANT value;
        ASSERT_EQ(provider->GetPropertyValue(p.id, &value), S_OK);
        EXPECT_EQ(value.vt, p.type);
        if (p.type == VT_I4) {
            EXPECT_EQ(value.lVal, p.number);
        } else if (p.type == VT_BSTR) {
            EXPECT_EQ(Text(value.bstrVal), p.text);
        }
    }

    IUnknown* pattern = nullptr;
    ASSERT_EQ(provider->GetPatternProvider(UiaValuePattern, &pattern), S_OK);
    ASSERT_NE(pattern, nullptr);
    UiaValueProvider* value = nullptr;
    ASSERT_EQ(pattern->QueryInterface(UiaValueProviderInterface, reinterpret_cast<void**>(&value)), S_OK);
    BSTR verdict = nullptr;
    EXPECT_EQ(value->get_Value(&verdict), S_OK);
    EXPECT_EQ(Text(verdict), "NO...4... non è numero primo !");
    BOOL readOnly = FALSE;
    EXPECT_EQ(value->get_IsReadOnly(&readOnly), S_OK);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(FAILED(value->SetValue(L"SI")));
    value->Release();
    pattern->Release();

    IUnknown* invoke = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(provider->GetPatternProvider(10000 /* Invoke */, &invoke), S_OK);
    EXPECT_EQ(invoke, nullptr) << "a text has no other pattern";

    IRawElementProviderSimple* host = nullptr;
    EXPECT_EQ(provider->get_HostRawElementProvider(&host), S_OK);
    EXPECT_NE(host, nullptr) << "the system's provider of the window gives position and parent";
    if (host)
        host->Release();

    EXPECT_EQ(AskedProviderOf(MainForm->Pannello), provider) << "one provider for the window's life";
}

TEST_F(Win32AutomationTest, EachVerdictRaisesOneLiveRegionChangeAndTheEmptiedPanelNone)
{
    AskedProviderOf(MainForm->Pannello);
    Check("2");  // a known start
    RaisedEvents raised;
    IRawElementProviderSimple* const panel = ProviderOf(MainForm->Pannello);
    struct Step {
        const char* input;
        const char* verdict;  // null: nothing announced
    };
    const Step steps[] = {
        {"97", "SI...97... è un numero primo !"},
        {"4", "NO...4... non è numero primo !"},
        {"$61", "SI...97... è un numero primo !"},
        {"abc", nullptr},  // the error box empties the panel
        {"97", "SI...97... è un numero primo !"},
        {"97", "SI...97... è un numero primo !"},  // the same verdict again: a new check, spoken again
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.input);
        RaisedEvents::events.clear();
        Check(step.input);
        if (!step.verdict) {
            EXPECT_TRUE(RaisedEvents::events.empty());
            continue;
        }
        ASSERT_EQ(RaisedEvents::events.size(), 2u);
        EXPECT_EQ(RaisedEvents::events[0].Provider, panel);
        EXPECT_EQ(RaisedEvents::events[0].Event, UiaLiveRegionChangedEvent);
        EXPECT_EQ(RaisedEvents::events[1].Provider, panel);
        EXPECT_EQ(RaisedEvents::events[1].Event, RaisedEvents::UiaNotificationEventId);
        EXPECT_EQ(RaisedEvents::events[1].Display, step.verdict);
    }
}

TEST_F(Win32AutomationTest, WithoutNotificationsTheLiveRegionChangeAloneIsRaised)
{
    RaisedEvents raised;
    Win32AutomationCore::Get().RaiseNotificationEvent = nullptr;  // Windows before 10 1709, and Wine
    AskedProviderOf(MainForm->Pannello);
    Check("5");
    ASSERT_EQ(RaisedEvents::events.size(), 1u);
    EXPECT_EQ(RaisedEvents::events[0].Event, UiaLiveRegionChangedEvent);
}

TEST_F(Win32AutomationTest, APanelNobodyAskedForMakesNoProviderWhileNoClientListens)
{
    auto* panel = new TPanel(MainForm);
    panel->SetAnnouncesCaption(true);
    panel->SetBounds(0, 0, 20, 20);
    PumpPending();
    {
        RaisedEvents raised(false);
        panel->SetCaption("uno");
        EXPECT_TRUE(RaisedEvents::events.empty());
        EXPECT_EQ(ProviderOf(panel), nullptr);
    }
    {
        RaisedEvents raised(true);
        panel->SetCaption("due");
        ASSERT_FALSE(RaisedEvents::events.empty()) << "a listening client gets the event";
        EXPECT_EQ(RaisedEvents::events[0].Provider, ProviderOf(panel));
    }
    delete panel;
}

TEST_F(Win32AutomationTest, AProviderHeldAfterItsWindowIsGoneAnswersElementNotAvailable)
{
    auto* panel = new TPanel(MainForm);
    panel->SetAnnouncesCaption(true);
    panel->SetAccessibleName("Altro");
    panel->SetCaption("testo");
    IRawElementProviderSimple* provider = AskedProviderOf(panel);
    ASSERT_NE(provider, nullptr);
    const ULONG held = provider->AddRef();  // as a client still holding it would
    VARIANT name;
    ASSERT_EQ(provider->GetPropertyValue(UiaNameProperty, &name), S_OK);
    EXPECT_EQ(Text(name.bstrVal), "Altro");

    delete panel;
    VARIANT value;
    EXPECT_EQ(provider->GetPropertyValue(UiaNameProperty, &value), UiaElementNotAvailable);
    EXPECT_EQ(value.vt, VT_EMPTY);
    IUnknown* pattern = nullptr;
    EXPECT_EQ(provider->GetPatternProvider(UiaValuePattern, &pattern), UiaElementNotAvailable);
    EXPECT_EQ(pattern, nullptr);
    IRawElementProviderSimple* host = nullptr;
    EXPECT_EQ(provider->get_HostRawElementProvider(&host), UiaElementNotAvailable);
    // The window's own reference went with it: what remains is the client's (and what the
    // system still holds of the answer to WM_GETOBJECT).
    EXPECT_EQ(provider->Release(), held - 2);
}

// A screen reader's press (MSAA accDoDefaultAction) of each button: the click comes after
// the call has returned, and the focus stays where it was.
TEST_F(Win32AutomationTest, AScreenReadersPressClicksTheButtonLaterAndLeavesTheFocusInTheField)
{
    // {618736E0-3C3D-11CF-810C-00AA00389B71}, written here as MinGW's import library's may not match.
    const GUID accessibleInterface = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    struct Button {
        TControl* control;
        TNotifyEvent& onClick;
    };
    const Button buttons[] = {{MainForm->Eseguibtn, MainForm->Eseguibtn->OnClick},
                              {MainForm->HelpBtn, MainForm->HelpBtn->OnClick}};
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.control->Name());
        MainForm->Edit1->SetFocus();
        ASSERT_TRUE(PumpUntil([] { return GetFocus() == HandleOf(MainForm->Edit1); }));
        const TNotifyEvent saved = button.onClick;
        int clicks = 0;
        button.onClick = [&clicks](TObject*) { ++clicks; };

        IAccessible* object = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(HandleOf(button.control), static_cast<DWORD>(OBJID_CLIENT),
                                             accessibleInterface, reinterpret_cast<void**>(&object)), S_OK);
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR action = nullptr;
        EXPECT_EQ(object->get_accDefaultAction(self, &action), S_OK);
        EXPECT_EQ(Text(action), "Press");

        EXPECT_EQ(object->accDoDefaultAction(self), S_OK);
        EXPECT_EQ(clicks, 0) << "the screen reader's call returns before the click";
        EXPECT_TRUE(PumpUntil([&clicks] { return clicks == 1; }));
        EXPECT_EQ(GetFocus(), HandleOf(MainForm->Edit1));

        // Refused where the mouse could not click either: a disabled button, a window disabled
        // while a box is open.
        button.control->SetEnabled(false);
        EXPECT_EQ(object->accDoDefaultAction(self), E_FAIL);
        button.control->SetEnabled(true);
        EnableWindow(HandleOf(MainForm), FALSE);
        EXPECT_EQ(object->accDoDefaultAction(self), E_FAIL);
        EnableWindow(HandleOf(MainForm), TRUE);
        SetForegroundWindow(HandleOf(MainForm));  // as the end of a box leaves it
        PumpUntil([] { return ActiveWithTheFocus(HandleOf(MainForm)); });
        PumpPending();
        EXPECT_EQ(clicks, 1) << "no refused press came later";

        object->Release();
        button.onClick = saved;
    }
}

} // namespace
