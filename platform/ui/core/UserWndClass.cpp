// Window classes a program registers (RegisterClass / RegisterClassEx) and CreateWindowEx. Such a
// class is a window class of the registry like the framework's: its windows get their messages
// in the program's procedure, and their default processing (DefWindowProc) is the plain window's
// or, for a top-level window, the frame's.
#include <wx/wx.h>
#include <atomic>
#include "WndClass.h"
#include "WndCreate.h"
#include "Gdi.h"

namespace
{
// The class's windows behave as the framework's base class underneath, with the program's
// procedure, cursor, icon and background on top.
class CUserWndClass : public CWndClass
{
public:
    // pBase is the framework class (plain window or frame) that widget behaviour is forwarded to;
    // only its pointer is kept, so it has to outlive this object.
    CUserWndClass(const WNDCLASSEX& wc, const CWndClass* pBase)
        : CWndClass(wc.lpszClassName), m_wc(wc), m_pBase(pBase)
    {
    }

    std::unique_ptr<CWndState> NewState(const CREATESTRUCT& cs) const override { return m_pBase->NewState(cs); }

    wxWindow* CreateWidget(WndRecord* p, const CREATESTRUCT& cs, wxWindow* pParent) const override
    {
        // Cursor and icons go on the record before the base makes the widget; a null hIconSm falls
        // back to the large icon for the small slot.
        p->hCursor = m_wc.hCursor;
        p->hIcon[1] = m_wc.hIcon;
        p->hIcon[0] = m_wc.hIconSm ? m_wc.hIconSm : m_wc.hIcon;
        wxWindow* w = m_pBase->CreateWidget(p, cs, pParent);
        if (w && (p->hIcon[0] || p->hIcon[1]))
        {
            // The record is given the new widget before ApplyWindowIcon receives it; this only
            // happens when an icon is set.
            p->pWx = w;
            ApplyWindowIcon(p);
        }
        return w;
    }
    void BindEvents(WndRecord* p, wxWindow* pWx) const override { m_pBase->BindEvents(p, pWx); }
    void UnbindEvents(WndRecord* p) const override { m_pBase->UnbindEvents(p); }

    LRESULT DefProc(WndRecord* p, UINT msg, WPARAM wParam, LPARAM lParam) const override
    {
        // With a class brush, erasing fills the whole client rectangle on the DC passed in wParam
        // and returns 1; without one, the base erases.
        if (msg == WM_ERASEBKGND && m_wc.hbrBackground)
        {
            RECT rc;
            GetClientRect(p->Handle(), &rc);
            FillRect((HDC)wParam, &rc, m_wc.hbrBackground);
            return 1;
        }
        return m_pBase->DefProc(p, msg, wParam, lParam);
    }
    void Paint(WndRecord* p, CPaintContext& paint) const override { m_pBase->Paint(p, paint); }
    bool PaintsOwnBackground(WndRecord* p) const override { return m_pBase->PaintsOwnBackground(p); }
    bool IsNative(WndRecord* p) const override { return m_pBase->IsNative(p); }
    bool HasNativeCursor(WndRecord* p) const override { return m_pBase->HasNativeCursor(p); }
    LRESULT HitTest(WndRecord* p) const override { return m_pBase->HitTest(p); }
    bool IsTopLevel() const override { return m_pBase->IsTopLevel(); }
    BOOL Show(WndRecord* p, int nCmdShow) const override { return m_pBase->Show(p, nCmdShow); }
    // Messages for the class's windows go to the program's procedure.
    WNDPROC ClassWndProc() const override { return m_wc.lpfnWndProc; }
    // Double-clicks are wanted only when CS_DBLCLKS is in the class style.
    bool WantsDoubleClicks() const override { return (m_wc.style & CS_DBLCLKS) != 0; }

    const WNDCLASSEX& Info() const { return m_wc; }

private:
    WNDCLASSEX m_wc;
    const CWndClass* m_pBase;
};

// The registered entry: a child window is made with the plain window underneath, a top-level one
// with the frame.
class CUserWndClassEntry : public CWndClass
{
public:
    // Name() belongs to the CWndClass base, which is built before these members, so Named can
    // already use it in their initialisers.
    CUserWndClassEntry(const WNDCLASSEX& wc, const CWndClass* pChildBase, const CWndClass* pTopBase)
        : CWndClass(wc.lpszClassName), m_child(Named(wc), pChildBase), m_top(Named(wc), pTopBase)
    {
    }
    const CWndClass* ClassFor(const CREATESTRUCT& cs) const override
    {
        // WS_CHILD picks the plain-window variant; every other style, popups included, gets the
        // frame variant.
        return (cs.style & WS_CHILD) ? static_cast<const CWndClass*>(&m_child) : &m_top;
    }
    // Both variants hold the same procedure and info, so the child's answers for the entry.
    WNDPROC ClassWndProc() const override { return m_child.ClassWndProc(); }
    const WNDCLASSEX& Info() const { return m_child.Info(); }

private:
    // The copy keeps no pointer to the caller's strings but the name, which the class object owns.
    WNDCLASSEX Named(const WNDCLASSEX& wc)
    {
        // The menu name is dropped, so GetClassInfoEx reports it as null.
        WNDCLASSEX c = wc;
        c.lpszMenuName = nullptr;
        c.lpszClassName = Name().c_str();
        return c;
    }
    CUserWndClass m_child;
    CUserWndClass m_top;
};

// Atom counter, incremented atomically so registrations from several threads get distinct values.
std::atomic<ATOM> g_nextAtom{0xC000};
}  // namespace

ATOM RegisterClassEx(const WNDCLASSEX* lpWndClass)
{
    // A null structure, a missing or empty name, or no procedure is rejected.
    if (!lpWndClass || !lpWndClass->lpszClassName || !*lpWndClass->lpszClassName || !lpWndClass->lpfnWndProc)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Resolving with no class name, once with WS_CHILD and once without, gives the bases for child
    // and top-level windows.
    CREATESTRUCT child{}, top{};
    child.style = WS_CHILD;
    const CWndClass* pChild = CWndClassRegistry::Resolve(child);
    const CWndClass* pTop = CWndClassRegistry::Resolve(top);
    if (!pChild || !pTop ||
        !CWndClassRegistry::AddOwned(std::make_unique<CUserWndClassEntry>(*lpWndClass, pChild, pTop)))
    {
        // A missing base and a refused add (the name already registered) are both reported as an
        // existing class.
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // The value before the increment is returned: the first registration gets 0xC000, the next
    // 0xC001.
    return g_nextAtom++;
}

ATOM RegisterClass(const WNDCLASS* lpWndClass)
{
    if (!lpWndClass)
        return 0;
    // hIconSm stays null, so the class's large icon also serves as its small one.
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.style = lpWndClass->style;
    wc.lpfnWndProc = lpWndClass->lpfnWndProc;
    wc.cbClsExtra = lpWndClass->cbClsExtra;
    wc.cbWndExtra = lpWndClass->cbWndExtra;
    wc.hInstance = lpWndClass->hInstance;
    wc.hIcon = lpWndClass->hIcon;
    wc.hCursor = lpWndClass->hCursor;
    wc.hbrBackground = lpWndClass->hbrBackground;
    wc.lpszMenuName = lpWndClass->lpszMenuName;
    wc.lpszClassName = lpWndClass->lpszClassName;
    return RegisterClassEx(&wc);
}

BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE)
{
    return CWndClassRegistry::Remove(lpClassName);
}

BOOL GetClassInfoEx(HINSTANCE, LPCSTR lpszClass, WNDCLASSEX* lpwcx)
{
    // Only classes registered through RegisterClassEx are found here; framework classes fail the
    // cast and give FALSE.
    auto* pEntry = dynamic_cast<const CUserWndClassEntry*>(CWndClassRegistry::Find(lpszClass));
    if (!pEntry || !lpwcx)
        return FALSE;
    *lpwcx = pEntry->Info();
    return TRUE;
}

int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    RUN_WHOLE_ON_GUI(GetClassName(hWnd, lpClassName, nMaxCount));
    WndRecord* p = LiveRec(hWnd);
    if (!p || !p->pClass || !lpClassName || nMaxCount <= 0)
        return 0;
    // The class name is copied as WM_GETTEXT copies text, with nMaxCount as the buffer size.
    return (int)CopyWindowText(p->pClass->Name(), WM_GETTEXT, (WPARAM)nMaxCount, (LPARAM)lpClassName);
}

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    // Only a registered class makes a window here (CWnd::Create falls back to a plain window).
    if (!lpClassName || !CWndClassRegistry::Find(lpClassName))
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    HWND h = nullptr;
    RunOnGui([&] {
        CREATESTRUCT cs{};
        cs.dwExStyle = dwExStyle;
        cs.lpszClass = lpClassName;
        cs.lpszName = lpWindowName;
        cs.style = (LONG)dwStyle;
        cs.x = x;
        cs.y = y;
        // When x is CW_USEDEFAULT, width and height become CW_USEDEFAULT as well, whatever nWidth
        // and nHeight are.
        cs.cx = x == CW_USEDEFAULT ? CW_USEDEFAULT : nWidth;
        cs.cy = x == CW_USEDEFAULT ? CW_USEDEFAULT : nHeight;
        cs.hwndParent = hWndParent;
        cs.hMenu = hMenu;
        cs.hInstance = hInstance;
        cs.lpCreateParams = lpParam;
        h = CreateWindowRecord(nullptr, cs);
    });
    return h;
}
