// CWnd: the framework's window object: creation, binding to windows, FromHandle, default handlers.
#include <wx/wx.h>
#include <mutex>
#include <unordered_map>
#include "WndClass.h"
#include "CWinApp.h"
#include "WndCreate.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)


BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_CTLCOLOR()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

const CWnd CWnd::wndTop(HWND_TOP);
// Marker objects whose m_hWnd is the HWND_ constant itself. FromHandle returns them for those
// values, so the z-order constants can travel as CWnd pointers.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() : m_hWnd(nullptr) {}
CWnd::CWnd(HWND hWndMarker) : m_hWnd(hWndMarker) {}

// Only an object that owns its record destroys the window. A detached object, or one attached to a
// window it does not own, leaves the window alone.
CWnd::~CWnd()
{
    WndRecord* pRec = LiveRec(m_hWnd);
    if (pRec && pRec->pWnd == this)
    {
        // The object goes first: the window is destroyed without it.
        pRec->pWnd = nullptr;
        HWND h = m_hWnd;
        m_hWnd = nullptr;
        ::DestroyWindow(h);
    }
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, LPVOID lpParam)
{
    // Create always makes a child window.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    RECT rc{x, y, x + nWidth, y + nHeight};
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rc, FromHandle(hWndParent),
                    (UINT)(UINT_PTR)nIDorHMenu, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    BOOL bResult = FALSE;
    // Creation happens inside RunOnGui. An object that already has a live window is not created
    // again, and the call gives FALSE.
    RunOnGui([&] {
        if (::IsWindow(m_hWnd))
            return;
        CREATESTRUCT cs{};
        cs.dwExStyle = dwExStyle;
        cs.lpszClass = lpszClassName;
        cs.lpszName = lpszWindowName;
        cs.style = (LONG)dwStyle;
        // CW_USEDEFAULT in left makes all four values default; the rest of the rectangle is not
        // read.
        if (rect.left == CW_USEDEFAULT)
        {
            cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
        }
        else
        {
            cs.x = rect.left;
            cs.y = rect.top;
            // The subtraction is done in long long so that extreme coordinates do not overflow int
            // before the cast.
            cs.cx = (int)((long long)rect.right - rect.left);
            cs.cy = (int)((long long)rect.bottom - rect.top);
        }
        cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
        cs.hMenu = (HMENU)(UINT_PTR)nID;
        cs.lpCreateParams = lpParam;
        // A FALSE from PreCreateWindow abandons creation, and the call gives FALSE.
        if (!PreCreateWindow(cs))
            return;
        m_hWnd = CreateWindowRecord(this, cs);
        bResult = m_hWnd != nullptr;
    });
    return bResult;
}

BOOL CWnd::DestroyWindow()
{
    return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

// Binds this object to an existing framework window. It gives FALSE for an unknown or foreign
// window, when this object already has a window, or when another permanent object owns it. A
// temporary object from FromHandle is replaced and deleted.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    BOOL bOk = FALSE;
    RunOnGui([&] {
        WndRecord* pRec = LiveRec(hWnd);
        if (!pRec || pRec->bForeign || m_hWnd)
            return;
        if (pRec->pWnd && !pRec->bTempWnd && pRec->pWnd != this)
            return;  // another object owns the window
        CWnd* pOld = pRec->bTempWnd ? pRec->pWnd : nullptr;
        pRec->pWnd = this;
        pRec->bTempWnd = false;
        m_hWnd = hWnd;
        if (pOld)
        {
            // The temporary's handle is cleared before the delete, so its destructor finds no
            // window to destroy.
            pOld->m_hWnd = nullptr;
            delete pOld;
        }
        PreSubclassWindow();
        bOk = TRUE;
    });
    return bOk;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent)
        return FALSE;
    HWND h = ::GetDlgItem(pParent->m_hWnd, (int)nID);
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    return Detach();
}

// Unlike SubclassWindow, this also accepts a foreign window or one another object owns. The object
// then holds the handle without taking the record, so its destructor leaves the window alone.
// PreSubclassWindow is not called.
BOOL CWnd::Attach(HWND hWnd)
{
    WndRecord* pRec = LiveRec(hWnd);
    if (!pRec || m_hWnd)
        return FALSE;
    if (!pRec->bForeign && (!pRec->pWnd || pRec->bTempWnd))
    {
        CWnd* pOld = pRec->bTempWnd ? pRec->pWnd : nullptr;
        pRec->pWnd = this;
        pRec->bTempWnd = false;
        if (pOld)
        {
            pOld->m_hWnd = nullptr;
            delete pOld;
        }
    }
    m_hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    WndRecord* pRec = LiveRec(h);
    // The record is released only when this object owns it; the window itself stays alive.
    if (pRec && pRec->pWnd == this)
        pRec->pWnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

void CWnd::PreSubclassWindow() {}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    RUN_WHOLE_ON_GUI(FromHandlePermanent(hWnd));
    WndRecord* pRec = LiveRec(hWnd);
    // Temporary objects made by FromHandle do not count as permanent, so they give null here.
    return pRec && !pRec->bTempWnd ? pRec->pWnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    RUN_WHOLE_ON_GUI(FromHandle(hWnd));
    if (!hWnd)
        return nullptr;
    if (hWnd == HWND_TOPMOST)
        return const_cast<CWnd*>(&wndTopMost);
    if (hWnd == HWND_NOTOPMOST)
        return const_cast<CWnd*>(&wndNoTopMost);
    if (hWnd == HWND_BOTTOM)
        return const_cast<CWnd*>(&wndBottom);
    WndRecord* pRec = LiveRec(hWnd);
    if (!pRec)
        return nullptr;
    if (pRec->pWnd)
        return pRec->pWnd;
    // A window nobody owns (a foreign one, or a control not bound to an object): a temporary
    // object of the control's class, so casting GetDlgItem's answer to it is sound; deleted with
    // the window (foreign ones live as long as the process).
    CWnd* pWnd = pRec->pClass ? pRec->pClass->NewObject() : new CWnd;
    pWnd->m_hWnd = hWnd;
    if (!pRec->bForeign)
    {
        // The record keeps the temporary object, marked so that SubclassWindow and Attach may
        // replace it and FromHandlePermanent ignores it.
        pRec->pWnd = pWnd;
        pRec->bTempWnd = true;
    }
    else
    {
        // A foreign window has no record owner to hold the object, so one object per handle is
        // kept in a process-wide map under a lock. A later call returns the first object and
        // deletes the one just made.
        static std::mutex s_lock;
        static auto* s_foreign = new std::unordered_map<HWND, CWnd*>;
        std::lock_guard<std::mutex> guard(s_lock);
        auto it = s_foreign->find(hWnd);
        if (it != s_foreign->end())
        {
            pWnd->m_hWnd = nullptr;
            delete pWnd;
            return it->second;
        }
        (*s_foreign)[hWnd] = pWnd;
    }
    return pWnd;
}

unsigned long CWnd::GetX11Window() const
{
    return AfxGetX11Window(m_hWnd);
}

wxWindow* CWnd::GetWxWindow() const
{
    return AfxGetWxWindow(m_hWnd);
}

wxDC* CWnd::GetPaintContext() const
{
    return AfxGetPaintContext(m_hWnd);
}

// Default handlers: the default processing of the message being handled.
int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }

void CWnd::OnNcDestroy()
{
    CWinApp* pApp = AfxGetApp();
    // Destroying the main window clears the application's pointer and ends the message loop; this
    // is how the program stops when its main window closes.
    if (pApp && pApp->m_pMainWnd == this)
    {
        pApp->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    Default();
}
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
// No brush unless a derived class supplies one.
HBRUSH CWnd::CtlColor(CDC*, UINT) { return nullptr; }

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The control may answer for itself (reflected WM_CTLCOLOR), else the default colours.
    const MSG* pMsg = GetCurrentMessage();
    // For a colour message about another window, that window's OnChildNotify may answer; its
    // result is returned as the brush. Otherwise default processing decides.
    if (pWnd && pWnd != this && pMsg && IsCtlColorMsg(pMsg->message))
    {
        LRESULT r = 0;
        if (pWnd->OnChildNotify(pMsg->message, pMsg->wParam, pMsg->lParam, &r))
            return (HBRUSH)r;
    }
    return (HBRUSH)Default();
}
