// The registry of window classes and the defaults every class starts from.
#include <wx/wx.h>
#include <strings.h>
#include <mutex>
#include "WndClass.h"

namespace
{
struct ClassTable
{
    std::mutex lock;
    std::vector<const CWndClass*> classes;
    std::vector<std::unique_ptr<CWndClass>> owned;
    const CWndClass* pDefaultChild = nullptr;
    const CWndClass* pDefaultTopLevel = nullptr;
    const CWndClass* pForeign = nullptr;
};

ClassTable& Table()
{
    static auto* t = new ClassTable;
    return *t;
}

// Callers must already hold t.lock. The scan is linear and case-insensitive in registration order,
// so the first match wins. A NULL name finds nothing.
const CWndClass* FindLocked(ClassTable& t, const char* lpszName)
{
    if (!lpszName)
        return nullptr;
    for (const CWndClass* c : t.classes)
        if (strcasecmp(c->Name().c_str(), lpszName) == 0)
            return c;
    return nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Registry

void CWndClassRegistry::Add(const CWndClass* pClass)
{
    ClassTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    // A name already present is ignored without notice, so the first class registered under a name
    // keeps it.
    if (!FindLocked(t, pClass->Name().c_str()))
        t.classes.push_back(pClass);
}

BOOL CWndClassRegistry::AddOwned(std::unique_ptr<CWndClass> pClass)
{
    ClassTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    // On refusal the unique_ptr parameter still owns the object, so it is destroyed when the call
    // returns. The name of the class that was kept is not changed.
    if (!pClass || pClass->Name().empty() || FindLocked(t, pClass->Name().c_str()))
        return FALSE;
    t.classes.push_back(pClass.get());
    t.owned.push_back(std::move(pClass));
    return TRUE;
}

BOOL CWndClassRegistry::Remove(const char* lpszName)
{
    ClassTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Only classes a program registered go; their objects stay, as windows of them may live on.
    for (auto& p : t.owned)
        if (p && strcasecmp(p->Name().c_str(), lpszName ? lpszName : "") == 0)
        {
            for (auto it = t.classes.begin(); it != t.classes.end(); ++it)
                if (*it == p.get())
                {
                    t.classes.erase(it);
                    return TRUE;
                }
        }
    return FALSE;
}

const CWndClass* CWndClassRegistry::Find(const char* lpszName)
{
    ClassTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    return FindLocked(t, lpszName);
}

const CWndClass* CWndClassRegistry::Resolve(const CREATESTRUCT& cs)
{
    // Find releases the lock before ClassFor runs, so ClassFor runs unlocked. For an unknown name,
    // a style with WS_CHILD resolves to pDefaultChild and any other style resolves to
    // pDefaultTopLevel. Either result is NULL until its setter has run.
    const CWndClass* c = Find(cs.lpszClass);
    if (c)
        return c->ClassFor(cs);
    ClassTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    return (cs.style & WS_CHILD) ? t.pDefaultChild : t.pDefaultTopLevel;
}

void CWndClassRegistry::SetDefaultChild(const CWndClass* pClass)
{
    ClassTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.pDefaultChild = pClass;
}

void CWndClassRegistry::SetDefaultTopLevel(const CWndClass* pClass)
{
    ClassTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.pDefaultTopLevel = pClass;
}

void CWndClassRegistry::SetForeign(const CWndClass* pClass)
{
    ClassTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.pForeign = pClass;
}

const CWndClass* CWndClassRegistry::Foreign()
{
    ClassTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.pForeign;
}

LRESULT CWndClass::Send(WndRecord* p, UINT msg, WPARAM wParam, LPARAM lParam) const
{
    return DispatchToWindow(p->Handle(), msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// Defaults

std::unique_ptr<CWndState> CWndClass::NewState(const CREATESTRUCT&) const
{
    // With no state, the record's pState stays empty and StateOf<T> yields nullptr for windows of
    // this class.
    return nullptr;
}

wxWindow* CWndClass::CreateWidget(WndRecord* p, const CREATESTRUCT& cs, wxWindow* pParent) const
{
    return CreatePlainWidget(p, cs, pParent);
}

LRESULT CWndClass::DefProc(WndRecord* p, UINT msg, WPARAM wParam, LPARAM lParam) const
{
    return CommonWindowProc(p, msg, wParam, lParam);
}

LRESULT CWndClass::HitTest(WndRecord*) const
{
    return HTCLIENT;
}

CWnd* CWndClass::NewObject() const
{
    return new CWnd;
}

// ---------------------------------------------------------------------------------------------
// Helpers for classes

namespace
{
// A drawn window: the framework paints it through WM_PAINT.
class CWxPlain : public wxWindow
{
public:
    // wxWANTS_CHARS lets keys like Tab and Enter reach the window as input. wxBG_STYLE_PAINT stops
    // wx from erasing, so the paint path must cover the whole background.
    CWxPlain(wxWindow* pParent, const wxPoint& pos, const wxSize& size, long style)
        : wxWindow(pParent, wxID_ANY, pos, size, style | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
    }
    bool AcceptsFocus() const override { return m_bFocusable; }
    bool m_bFocusable = false;
};
}  // namespace

wxWindow* CreatePlainWidget(WndRecord* p, const CREATESTRUCT& cs, wxWindow* pParent, bool bFocusable)
{
    // WS_EX_CLIENTEDGE is the only style read here; it maps to a sunken border and anything else
    // gets none.
    auto* w = new CWxPlain(pParent, WxPos(cs), WxSize(cs), (cs.dwExStyle & WS_EX_CLIENTEDGE) ? wxBORDER_SUNKEN : wxBORDER_NONE);
    w->m_bFocusable = bFocusable;
    return w;
}

wxPoint WxPos(const CREATESTRUCT& cs)
{
    // Only cs.x is tested, so x == CW_USEDEFAULT gives wx's default position whatever cs.y holds.
    return cs.x == CW_USEDEFAULT ? wxDefaultPosition : wxPoint(cs.x, cs.y);
}

wxSize WxSize(const CREATESTRUCT& cs)
{
    // Only cs.cx selects the 800x600 default. Otherwise each non-positive side becomes 1, so cx=0,
    // cy=-5 gives 1x1.
    return cs.cx == CW_USEDEFAULT ? wxSize(800, 600) : wxSize(cs.cx > 0 ? cs.cx : 1, cs.cy > 0 ? cs.cy : 1);
}

void MakeWindowless(WndRecord* p, const CREATESTRUCT& cs)
{
    p->bLight = true;
    // Negative sizes clamp to zero width or height. For example x=10, cx=-3 gives left=right=10,
    // an empty rectangle.
    p->rcLight = {cs.x, cs.y, cs.x + (cs.cx > 0 ? cs.cx : 0), cs.y + (cs.cy > 0 ? cs.cy : 0)};
}

BOOL NotifyParent(HWND h, UINT nCode)
{
    WndRecord* p = LiveRec(h);
    if (!p || !p->hParent)
        return FALSE;
    // The low word of wParam is the child's id and the high word is the notification code. lParam
    // carries the child's handle.
    DispatchToWindow(p->hParent, WM_COMMAND, MAKEWPARAM(p->nID, nCode), (LPARAM)h);
    return TRUE;
}

LRESULT CopyWindowText(const std::string& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The length is in bytes of the GBK text, without a terminator.
    if (msg == WM_GETTEXTLENGTH)
        return (LRESULT)s.size();
    char* buf = (char*)lParam;
    int n = (int)wParam;
    if (!buf || n <= 0)
        return 0;
    // One byte is kept for the terminator. With s="abcdef" and n=4, the call copies "abc" and
    // returns 3; with n=1 it writes only the terminator and returns 0.
    int len = (int)s.size() < n - 1 ? (int)s.size() : n - 1;
    memcpy(buf, s.data(), (size_t)len);
    buf[len] = 0;
    return len;
}
