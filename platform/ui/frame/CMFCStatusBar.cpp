// CMFCStatusBar on the frame's wx status bar.
#include <wx/wx.h>
#include <wx/statusbr.h>
#include <wx/statbmp.h>
#include "WndRecord.h"
#include "WndClass.h"
#include "CMFCStatusBar.h"
#include "CFrameWnd.h"
#include "WxMenu.h"

IMPLEMENT_DYNAMIC(CMFCStatusBar, CBasePane)

CMFCStatusBar::CMFCStatusBar() : m_nTipPane(-1) {}

CMFCStatusBar::~CMFCStatusBar() {}

BOOL CMFCStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

// The control style is not used, and only a non-null parent is checked here. The window class
// fails creation when the parent's wx window is not a wxFrame.
BOOL CMFCStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID)
{
    if (!pParentWnd)
        return FALSE;
    m_dwPaneStyle = dwStyle & 0xFFFF;
    // The low 16 bits become the pane style. Only the high 16 bits reach the window, so pane bits
    // are not taken as window style bits.
    return CWnd::CreateEx(0, "MFCStatusBar", "", (dwStyle | WS_CHILD) & 0xFFFF0000u, CRect(0, 0, 1, 1), pParentWnd, nID);
}

namespace
{
// The status bar's window class: the frame's wx status bar, which draws its panes itself.
class CMFCStatusBarClass : public CWndClass
{
public:
    CMFCStatusBarClass() : CWndClass("MFCStatusBar") {}
    bool IsNative(WndRecord*) const override { return true; }
    wxWindow* CreateWidget(WndRecord*, const CREATESTRUCT& cs, wxWindow*) const override
    {
        auto* pFrame = dynamic_cast<wxFrame*>(AfxGetWxWindow(cs.hwndParent));
        if (!pFrame)
            return nullptr;
        // The bar becomes the frame's status bar at once, so the frame lays it out. Text that does
        // not fit is cut with an ellipsis at its end.
        auto* pBar = new wxStatusBar(pFrame, wxID_ANY, wxSTB_SHOW_TIPS | wxSTB_ELLIPSIZE_END | wxFULL_REPAINT_ON_RESIZE);
        pFrame->SetStatusBar(pBar);
        return pBar;
    }
    void BindEvents(WndRecord* p, wxWindow* pWx) const override
    {
        HWND h = p->Handle();
        // A resize moves the field rectangles, so the icons are placed again once the event has
        // been handled.
        pWx->Bind(wxEVT_SIZE, [h](wxSizeEvent& e) {
            e.Skip();
            if (auto* pBar = dynamic_cast<CMFCStatusBar*>(CWnd::FromHandlePermanent(h)))
                pBar->CallAfterPlace();
        });
        // Pointer motion over the bar picks the tooltip of the pane under the pointer.
        pWx->Bind(wxEVT_MOTION, [h](wxMouseEvent& e) {
            e.Skip();
            if (auto* pBar = dynamic_cast<CMFCStatusBar*>(CWnd::FromHandlePermanent(h)))
                pBar->OnMotion(e.GetX(), e.GetY());
        });
    }
};
PARVEL_REGISTER_WNDCLASS(CMFCStatusBarClass);
}  // namespace

// The wx bar a status bar window shows.
static wxStatusBar* WxBarOf(const CWnd* pBar)
{
    return dynamic_cast<wxStatusBar*>(pBar->GetWxWindow());
}

// CallAfter defers PlaceIcons until the pending event has been processed. The handle is captured
// and checked, so a bar destroyed in the meantime is not touched.
void CMFCStatusBar::CallAfterPlace()
{
    if (wxStatusBar* pBar = WxBarOf(this))
    {
        HWND h = m_hWnd;
        pBar->CallAfter([this, h] {
            if (::IsWindow(h))
                PlaceIcons();
        });
    }
}

// Replaces all panes: the old icons are destroyed, the panes reset, and the wx field count set. A
// null array gives nIDCount ID_SEPARATOR panes with no text. A count of zero or less fails and
// changes nothing.
BOOL CMFCStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    wxStatusBar* pBar = WxBarOf(this);
    if (!pBar || nIDCount <= 0)
        return FALSE;
    for (Pane& p : m_panes)
        if (p.pIcon)
            p.pIcon->Destroy();
    m_panes.assign((size_t)nIDCount, Pane());
    pBar->SetFieldsCount(nIDCount);
    for (int i = 0; i < nIDCount; ++i)
    {
        Pane& p = m_panes[(size_t)i];
        p.nID = lpIDArray ? lpIDArray[i] : 0;
        // Separator panes get no string. Every other pane takes the string resource of its
        // indicator id.
        if (p.nID != ID_SEPARATOR)
            p.strText.LoadString(p.nID);
        // As the framework sizes an indicator: by its text.
        p.cxWidth = p.strText.IsEmpty() ? 0 : pBar->GetTextExtent(WxFromGbk(p.strText.GetString())).x + 4;
        // Example of the width set just above: a text 52 pixels wide gives cxWidth 56. An empty
        // text gives 0, a zero-width field, until the pane gets a width or SBPS_STRETCH.
        pBar->SetStatusText(WxFromGbk(p.strText.GetString()), i);
    }
    // Icons were all destroyed above, so only the widths matter at this point.
    ApplyWidths();
    return TRUE;
}

UINT CMFCStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[(size_t)nIndex].nID : 0;
}

// Returns the first pane with the id, or -1 if there is none. Separator panes all have id 0, so
// looking up 0 finds the first of them.
int CMFCStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[(size_t)i].nID == nIDFind)
            return i;
    return -1;
}

// Out-of-range indexes are ignored. The pane's text is not reloaded for the new id.
void CMFCStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& p = m_panes[(size_t)nIndex];
    p.nID = nID;
    p.nStyle = nStyle;
    p.cxWidth = cxWidth;
    ApplyWidths();
}

// For an out-of-range index all three outputs are 0.
void CMFCStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    nID = GetItemID(nIndex);
    nStyle = GetPaneStyle(nIndex);
    cxWidth = GetPaneWidth(nIndex);
}

UINT CMFCStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[(size_t)nIndex].nStyle : 0;
}

void CMFCStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_panes[(size_t)nIndex].nStyle = nStyle;
    ApplyWidths();
}

// The last argument is not used. A null text clears the pane, and the text is stored and shown at
// once.
BOOL CMFCStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL)
{
    wxStatusBar* pBar = WxBarOf(this);
    if (!pBar || nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    m_panes[(size_t)nIndex].strText = lpszNewText ? lpszNewText : "";
    pBar->SetStatusText(WxFromGbk(m_panes[(size_t)nIndex].strText.GetString()), nIndex);
    return TRUE;
}

// The text is read back from the wx bar and converted to GBK, not taken from the stored strText.
CString CMFCStatusBar::GetPaneText(int nIndex) const
{
    wxStatusBar* pBar = WxBarOf(this);
    if (!pBar || nIndex < 0 || nIndex >= GetCount())
        return CString();
    // What the bar shows.
    return CString(GbkFromWx(pBar->GetStatusText(nIndex)).c_str());
}

void CMFCStatusBar::SetPaneWidth(int nIndex, int cx)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_panes[(size_t)nIndex].cxWidth = cx;
    ApplyWidths();
}

int CMFCStatusBar::GetPaneWidth(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[(size_t)nIndex].cxWidth : 0;
}

// A stretched pane gets -1, a wx variable-width field that takes the space the fixed fields leave.
// Every other pane gets cxWidth pixels. Example: widths {-1, 56, 40} give the first field what
// remains after 96 pixels.
void CMFCStatusBar::ApplyWidths()
{
    wxStatusBar* pBar = WxBarOf(this);
    if (!pBar || m_panes.empty())
        return;
    std::vector<int> widths;
    for (const Pane& p : m_panes)
        widths.push_back((p.nStyle & SBPS_STRETCH) ? -1 : p.cxWidth);
    pBar->SetStatusWidths((int)widths.size(), widths.data());
    PlaceIcons();
}

// The bitmap becomes a wx bitmap with clrTransparent left out. If that fails, the pane's icon is
// removed. Otherwise one icon, a child of the wx bar, is created per pane and reused on later
// calls. The last argument is not used.
void CMFCStatusBar::SetPaneIcon(int nIndex, HBITMAP hBmp, COLORREF clrTransparent, BOOL)
{
    wxStatusBar* pBar = WxBarOf(this);
    if (!pBar || nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& p = m_panes[(size_t)nIndex];
    wxBitmap bmp = AfxWxBitmapFromHandle(hBmp, clrTransparent);
    if (!bmp.IsOk())
    {
        if (p.pIcon)
            p.pIcon->Destroy();
        p.pIcon = nullptr;
        return;
    }
    if (!p.pIcon)
    {
        p.pIcon = new wxStaticBitmap(pBar, wxID_ANY, bmp);
        HWND h = m_hWnd;
        // Motion over the icon only records its pane in m_nTipPane; the icon shows the tip through
        // its own tooltip. The index check keeps m_nTipPane within the current panes.
        p.pIcon->Bind(wxEVT_MOTION, [this, h, nIndex](wxMouseEvent& e) {
            e.Skip();
            if (::IsWindow(h) && nIndex < GetCount())
                m_nTipPane = nIndex;
        });
        // A tip set before the icon existed is applied now.
        if (!p.strTip.IsEmpty())
            p.pIcon->SetToolTip(WxFromGbk(p.strTip.GetString()));
    }
    else
        p.pIcon->SetBitmap(bmp);
    PlaceIcons();
}

void CMFCStatusBar::SetTipText(int nIndex, LPCSTR pszTipText)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& p = m_panes[(size_t)nIndex];
    p.strTip = pszTipText ? pszTipText : "";
    // The tip is stored per pane. OnMotion puts it on the bar, and an existing icon takes it as
    // its own tooltip.
    if (p.pIcon)
        p.pIcon->SetToolTip(WxFromGbk(p.strTip.GetString()));
}

CString CMFCStatusBar::GetTipText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[(size_t)nIndex].strTip : CString();
}

// The result stays all zeros for a bad index, or when wx gives no field rectangle.
void CMFCStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    wxStatusBar* pBar = WxBarOf(this);
    wxRect rc;
    if (pBar && nIndex >= 0 && nIndex < GetCount() && pBar->GetFieldRect(nIndex, rc))
        *lpRect = RECT{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height};
}

// Each icon keeps its bitmap size and is centred in its field. Example: a 16x16 icon in a field at
// x=100, y=0, 60 wide and 20 high is placed at (122, 2).
void CMFCStatusBar::PlaceIcons()
{
    wxStatusBar* pBar = WxBarOf(this);
    if (!pBar)
        return;
    for (int i = 0; i < GetCount(); ++i)
    {
        Pane& p = m_panes[(size_t)i];
        wxRect rc;
        if (!p.pIcon || !pBar->GetFieldRect(i, rc))
            continue;
        wxSize sz = p.pIcon->GetBitmap().GetSize();
        p.pIcon->SetSize(rc.x + (rc.width - sz.x) / 2, rc.y + (rc.height - sz.y) / 2, sz.x, sz.y);
    }
}

// Finds the first field that contains the point. The tooltip changes only when the pane under the
// pointer changes, so moving within one pane leaves it as is. With no pane hit, or a pane without
// a tip, the bar's tooltip is removed.
void CMFCStatusBar::OnMotion(int x, int y)
{
    wxStatusBar* pBar = WxBarOf(this);
    if (!pBar)
        return;
    int hit = -1;
    for (int i = 0; i < GetCount() && hit < 0; ++i)
    {
        wxRect rc;
        if (pBar->GetFieldRect(i, rc) && rc.Contains(x, y))
            hit = i;
    }
    if (hit == m_nTipPane)
        return;
    m_nTipPane = hit;
    if (hit >= 0 && !m_panes[(size_t)hit].strTip.IsEmpty())
        pBar->SetToolTip(WxFromGbk(m_panes[(size_t)hit].strTip.GetString()));
    else
        pBar->UnsetToolTip();
}

LRESULT CMFCStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The frame lets go of the bar only while it is still the frame's status bar, so a frame that
    // has taken another status bar keeps that one.
    if (message == WM_DESTROY)
        if (auto* pFrame = dynamic_cast<wxFrame*>(AfxGetWxWindow(::GetParent(m_hWnd))))
            if (pFrame->GetStatusBar() == GetWxWindow())
                pFrame->SetStatusBar(nullptr);
    return CBasePane::WindowProc(message, wParam, lParam);
}
