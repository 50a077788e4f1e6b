// CMDIChildWndEx: a document tab.
#include <wx/wx.h>
#include <wx/aui/auibook.h>
#include "WndRecord.h"
#include "WndClass.h"
#include "CMDIChildWndEx.h"
#include "PaintHold.h"
#include "CMDIFrameWndEx.h"
#include "MdiTabs.h"
#include "CWinApp.h"

// Makes a document tab a page of its MDI frame's tab control, and keeps the frame informed about
// that page. Create finds the frame. The "AfxMDIChild" class then builds a plain window inside the
// frame's wxAuiNotebook and adds it as an unselected page. WindowProc reports creation, caption
// changes and destruction to the frame, which selects, renames and removes the tab. Activation
// requests go through the frame's MDIActivate, which sends WM_MDIACTIVATE back to this window.
IMPLEMENT_DYNCREATE(CMDIChildWndEx, CFrameWnd)

CMDIChildWndEx::CMDIChildWndEx() : m_pMDIFrame(nullptr) {}

CMDIChildWndEx::~CMDIChildWndEx() {}

BOOL CMDIChildWndEx::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                            CMDIFrameWndEx* pParentWnd, LPVOID pContext)
{
    // Without a parent, the main window is used. Creation fails when that window is not a
    // CMDIFrameWndEx or its tab control is not built yet, because the page needs the notebook as
    // its parent.
    if (!pParentWnd)
        pParentWnd = dynamic_cast<CMDIFrameWndEx*>(AfxGetMainWnd());
    if (!pParentWnd || !AfxMDITabsOf(pParentWnd->GetSafeHwnd()))
        return FALSE;
    // Set before CreateEx so that WindowProc can already report WM_CREATE to the frame.
    m_pMDIFrame = pParentWnd;
    return CWnd::CreateEx(0, lpszClassName ? lpszClassName : "AfxMDIChild", lpszWindowName, (dwStyle | WS_CHILD) & ~WS_POPUP, rect, pParentWnd, 0,
                          pContext);
}

BOOL CMDIChildWndEx::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, LPVOID pContext)
{
    m_nIDHelp = nIDResource;
    CString strTitle;
    strTitle.LoadString(nIDResource);
    // Only the text before the first newline becomes the caption: "Report\nRep" gives "Report". A
    // string with no newline is used whole.
    int nl = strTitle.Find('\n');
    if (nl >= 0)
        strTitle = strTitle.Left(nl);
    return Create(nullptr, strTitle, dwDefaultStyle, rectDefault, dynamic_cast<CMDIFrameWndEx*>(pParentWnd), pContext);
}

namespace
{
// A document tab's window class: a page of its MDI frame's tab control, drawn as a plain window.
class CMDIChildWndClass : public CWndClass
{
public:
    CMDIChildWndClass() : CWndClass("AfxMDIChild") {}
    bool IsFrame() const override { return true; }
    wxWindow* CreateWidget(WndRecord* p, const CREATESTRUCT& cs, wxWindow*) const override
    {
        // Returns null, and so fails the creation, when the frame has no tab control or no plain
        // "AfxWnd" class is registered.
        wxAuiNotebook* pTabs = AfxMDITabsOf(cs.hwndParent);
        const CWndClass* pPlain = CWndClassRegistry::Find("AfxWnd");
        if (!pTabs || !pPlain)
            return nullptr;
        CREATESTRUCT page = cs;
        // The page starts at the origin with default size, because the notebook positions and
        // sizes its pages.
        page.x = page.y = 0;
        page.cx = page.cy = CW_USEDEFAULT;
        wxWindow* pWx = pPlain->CreateWidget(p, page, pTabs);
        if (!pWx)
            return nullptr;
        {
            CPaintHold hold(pTabs);
            // Added unselected. Selection and activation follow in the frame's OnChildCreated,
            // once WM_CREATE has succeeded.
            pTabs->AddPage(pWx, WxFromGbk(cs.lpszName), false);
        }
        // However the window goes, its tab goes with it.
        pWx->Bind(wxEVT_DESTROY, [pTabs, pWx](wxWindowDestroyEvent& e) {
            e.Skip();
            // Destroy events of windows inside the page reach this handler as well, so only the
            // page's own event removes the tab. Nothing is done while the whole notebook is being
            // deleted.
            if (e.GetEventObject() != pWx || pTabs->IsBeingDeleted())
                return;
            int idx = pTabs->GetPageIndex(pWx);
            CPaintHold hold(pTabs);
            if (idx != wxNOT_FOUND)
                pTabs->RemovePage((size_t)idx);
        });
        return pWx;
    }
};
PARVEL_REGISTER_WNDCLASS(CMDIChildWndClass);
}  // namespace

LRESULT CMDIChildWndEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Read into locals before the base call, so the checks after it go by handle and do not rely
    // on the object's members.
    HWND h = m_hWnd;
    CMDIFrameWndEx* pFrame = m_pMDIFrame;
    // The frame is told before the base handling, so the tab and the active-child handle are
    // dropped while this child is still whole.
    if (message == WM_DESTROY && pFrame)
        pFrame->OnChildDestroyed(this);
    LRESULT r = CFrameWnd::WindowProc(message, wParam, lParam);
    if (!::IsWindow(h) || !pFrame)
        return r;
    if (message == WM_CREATE && r != -1)
        pFrame->OnChildCreated(this);
    else if (message == WM_SETTEXT)
        pFrame->OnChildTextChanged(this);
    else if (message == WM_MDIACTIVATE)
        OnMDIActivate((HWND)lParam == h, CWnd::FromHandle((HWND)lParam), CWnd::FromHandle((HWND)wParam));
    return r;
}

void CMDIChildWndEx::OnMDIActivate(BOOL, CWnd*, CWnd*) {}

void CMDIChildWndEx::ActivateFrame(int nCmdShow)
{
    // SW_HIDE is ignored. Any other show command brings this tab forward.
    if (nCmdShow == SW_HIDE)
        return;
    MDIActivate();
}

void CMDIChildWndEx::MDIActivate()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWndEx::MDIDestroy()
{
    DestroyWindow();
}

CMDIFrameWndEx* CMDIChildWndEx::GetMDIFrame() const
{
    return m_pMDIFrame;
}
