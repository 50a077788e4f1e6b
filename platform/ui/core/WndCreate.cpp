// Making a window: the record, its class's state and widget, WM_CREATE. One path for framework
// objects (CWnd::CreateEx) and for windows of a program-registered class (CreateWindowEx).
#include <wx/wx.h>
#include "WndClass.h"
#include "WndCreate.h"

// Registers the record and its handle, makes the widget, then sends WM_CREATE. It returns null
// when a child's parent is not live, the class doesn't resolve, a non-light window gets no widget,
// or WM_CREATE returns -1.
HWND CreateWindowRecord(CWnd* pWnd, CREATESTRUCT& cs)
{
    bool bChild = (cs.style & WS_CHILD) != 0;
    WndRecord* pParentRec = LiveRec(cs.hwndParent);
    if (bChild && !pParentRec)
        return nullptr;
    const CWndClass* pClass = CWndClassRegistry::Resolve(cs);
    if (!pClass)
        return nullptr;
    auto* pRec = new WndRecord;
    pRec->pClass = pClass;
    pRec->pState = pClass->NewState(cs);
    pRec->pfnWndProc = pClass->ClassWndProc();
    pRec->pWnd = pWnd;
    // WS_VISIBLE is kept out so that the window is shown only at the end, after WM_CREATE has
    // succeeded.
    pRec->dwStyle = (DWORD)cs.style & ~WS_VISIBLE;
    pRec->dwExStyle = cs.dwExStyle;
    pRec->nID = bChild ? (int)(UINT_PTR)cs.hMenu : 0;
    pRec->strText = cs.lpszName ? cs.lpszName : "";
    if (bChild)
        pRec->hParent = cs.hwndParent;
    else
        pRec->hOwner = cs.hwndParent;
    // The handle exists before the widget and WM_CREATE, so the object's m_hWnd is set when its
    // handlers run.
    HWND h = RegisterRecord(pRec);
    if (bChild)
        pParentRec->children.push_back(h);
    if (pWnd)
        pWnd->m_hWnd = h;
    wxWindow* pParentWx = pParentRec ? pParentRec->pWx : nullptr;
    wxWindow* pWx = pClass->CreateWidget(pRec, cs, bChild ? pParentWx : nullptr);
    // A light window may have no widget; any other window without one is torn down.
    if (!pWx && !pRec->bLight)
    {
        DestroyWindowTree(h);
        return nullptr;
    }
    pRec->pWx = pWx;
    if (pWx)
        BindWidgetEvents(pRec, pWx);
    if (DispatchToWindow(h, WM_CREATE, 0, (LPARAM)&cs) == -1)
    {
        DestroyWindowTree(h);
        return nullptr;
    }
    // The WM_CREATE handler may itself have destroyed the window.
    if (!LiveRec(h))
        return nullptr;
    if (cs.style & WS_VISIBLE)
        ::ShowWindow(h, (cs.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    AfxWakeWaiters();  // a thread may wait for this window
    return h;
}
