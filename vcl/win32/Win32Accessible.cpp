// MSAA: the system's accessible object of each window, with the peer's name, role and value
// (see Win32Accessible.h). oleacc and oleaut32 are loaded only when a screen reader asks, so
// the program imports no more than Windows' base DLLs.
#include "Win32Accessible.h"
#include "Win32SystemLibrary.h"
#include "Win32Text.h"
#include "Win32Window.h"

#include <oleacc.h>

namespace {

// {618736E0-3C3D-11CF-810C-00AA00389B71}: written here, as MinGW's import library's may not match.
constexpr GUID AccessibleInterface = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// The three functions the accessible object needs, looked up at run time. They are null until Get
// has found them, so AnswerAccessibilityRequest checks Usable before it makes an Accessible.
struct AccessibilityLibrary {
    decltype(&CreateStdAccessibleObject) CreateStandard = nullptr;
    decltype(&LresultFromObject) Lresult = nullptr;
    BSTR(WINAPI* AllocString)(const OLECHAR*) = nullptr;

    static const AccessibilityLibrary& Get()
    {
        // The lambda runs once, at the first call, and its outcome is kept for the life of the
        // process: a failed load is not tried again. Nothing here unloads the two libraries, so
        // the pointers stay good.
        static const AccessibilityLibrary library = [] {
            AccessibilityLibrary l;
            const HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
            const HMODULE oleaut = LoadSystemLibrary(L"oleaut32.dll");
            // With either library absent all three pointers stay null and Usable is false.
            if (!oleacc || !oleaut)
                return l;
            FindFunction(oleacc, "CreateStdAccessibleObject", l.CreateStandard);
            FindFunction(oleacc, "LresultFromObject", l.Lresult);
            FindFunction(oleaut, "SysAllocString", l.AllocString);
            return l;
        }();
        return library;
    }

    // All three are required together: Answer calls AllocString with no check of its own.
    bool Usable() const { return CreateStandard && Lresult && AllocString; }
};

// True for the window itself, not one of its parts. The type is checked first, as lVal means
// something only in a VT_I4 variant; CHILDID_SELF is 0, so VT_I4 with 0 passes and VT_I4 with 3
// goes on to the system's object.
bool IsSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The window's peer, or null when the window or its control is gone.
Win32Window* PeerOf(HWND window)
{
    Win32Window* peer = Win32Window::FromHandle(window);
    return peer && peer->Events() ? peer : nullptr;
}

// The peer's facts, read at each question: the window may have changed, or gone.
bool FactsOf(HWND window, Win32AccessibleFacts& facts)
{
    // When the peer is gone, facts stays as the caller made it and the caller falls back to the
    // system's object.
    const Win32Window* peer = PeerOf(window);
    if (!peer)
        return false;
    facts = peer->AccessibleFacts();
    return true;
}

// The system's object for the window's client area, with the peer's name, role and value;
// every other question goes to the system's object.
class Accessible final : public IAccessible {
public:
    Accessible(HWND window, IAccessible* standard) : FWindow(window), FStandard(standard) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all
        // three. Answering them here keeps a client that asks for IAccessible on this object;
        // passed on, the question would lead to the system's object and lose the peer's answers.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, AccessibleInterface)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // Other interfaces the system's object offers (IEnumVARIANT, IOleWindow) are its own.
        return FStandard->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&FReferences)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local, as the member is gone once the object has deleted itself.
        const LONG left = InterlockedDecrement(&FReferences);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return FStandard->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override
    {
        return FStandard->GetTypeInfo(i, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        return FStandard->GetIDsOfNames(iid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argument) override
    {
        return FStandard->Invoke(id, iid, lcid, flags, params, result, exception, argument);
    }

    // IAccessible: the answers of our own
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        Win32AccessibleFacts facts;
        // The tests run left to right, so a null pointer or a part's id goes to the system's
        // object without reading the peer. An empty name does too, which keeps the system's own
        // name for the window.
        if (name && IsSelf(child) && FactsOf(FWindow, facts) && !facts.Name.empty())
            return Answer(name, facts.Name);
        return FStandard->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        Win32AccessibleFacts facts;
        if (role && IsSelf(child) && FactsOf(FWindow, facts) && facts.Role != 0) {
            role->vt = VT_I4;
            role->lVal = facts.Role;
            return S_OK;
        }
        return FStandard->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        Win32AccessibleFacts facts;
        // HasValue decides, not an empty text: a peer with HasValue true and Value "" reports an
        // empty value, while HasValue false leaves the question to the system.
        if (value && IsSelf(child) && FactsOf(FWindow, facts) && facts.HasValue)
            return Answer(value, facts.Value);
        return FStandard->get_accValue(child, value);
    }

    // IAccessible: the rest as the system answers it
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return FStandard->get_accParent(parent); }
    // Children are counted, found and described by the system's object alone, so the ids it gives
    // out come back to the object that knows them.
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return FStandard->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return FStandard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return FStandard->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return FStandard->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override { return FStandard->get_accHelp(child, text); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        return FStandard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override
    {
        return FStandard->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return FStandard->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return FStandard->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        Win32AccessibleFacts facts;
        if (action && IsSelf(child) && FactsOf(FWindow, facts) && !facts.DefaultAction.empty())
            return Answer(action, facts.DefaultAction);
        return FStandard->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override { return FStandard->accSelect(how, child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* w, LONG* h, VARIANT child) override
    {
        return FStandard->accLocation(x, y, w, h, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        return FStandard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override
    {
        return FStandard->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        Win32AccessibleFacts facts;
        // The same condition as in get_accDefaultAction, so the peer carries out a press exactly
        // when the action's name came from it; otherwise the system's object does both.
        if (IsSelf(child) && FactsOf(FWindow, facts) && !facts.DefaultAction.empty())
            return PeerOf(FWindow)->DoDefaultAction() ? S_OK : E_FAIL;
        return FStandard->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return FStandard->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return FStandard->put_accValue(child, value);
    }

private:
    // Private, so that the object can live only on the heap and end only through Release. It gives
    // back the reference to the system's object that the constructor took over.
    ~Accessible() { FStandard->Release(); }

    // Hands out a newly allocated copy, which the client frees, so the temporary from Widen may go
    // at once. Null from the allocation means no memory.
    static HRESULT Answer(BSTR* out, const String& text)
    {
        *out = AccessibilityLibrary::Get().AllocString(Widen(text).c_str());
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    // The handle is kept rather than the peer, since a client may hold this object longer than the
    // window lives; each question looks the peer up again.
    HWND FWindow;
    IAccessible* FStandard;
    // Starts at 1 for the creator, which must call Release once.
    LONG FReferences = 1;
};

} // namespace

bool AnswerAccessibilityRequest(HWND window, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Only the low 32 bits count: OBJID_CLIENT is -4, and in a 64-bit program lParam may arrive as
    // 0xFFFFFFFC or sign-extended. Cast to LONG, both are -4.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT))
        return false;
    const AccessibilityLibrary& library = AccessibilityLibrary::Get();
    if (!library.Usable())
        return false;
    IAccessible* standard = nullptr;
    if (FAILED(library.CreateStandard(window, OBJID_CLIENT, AccessibleInterface, reinterpret_cast<void**>(&standard)))
        || !standard)
        return false;
    // Each request gets a new object, which now owns the reference in standard; it must not be
    // released here as well.
    auto* accessible = new Accessible(window, standard);
    result = library.Lresult(AccessibleInterface, wParam, static_cast<IAccessible*>(accessible));
    accessible->Release();  // LresultFromObject holds its own reference while the answer is on its way
    // LresultFromObject reports failure as a negative error code, so only a positive result is an
    // answer to return from WM_GETOBJECT.
    return result > 0;
}

void NotifyValueChanged(HWND window)
{
    // The event carries no value. It names the client area and CHILDID_SELF, the pair for which a
    // client that asks back reaches get_accValue and the peer's current value.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}
