// CMFCMenuBar: the frame menu in the frame's wx menu bar.
#include <vector>
#include <wx/wx.h>
#include "WndRecord.h"
#include "WndClass.h"
#include "CMFCMenuBar.h"
#include "CMDIFrameWndEx.h"
#include "WxMenu.h"

IMPLEMENT_DYNAMIC(CMFCMenuBar, CBasePane)

CMFCMenuBar::CMFCMenuBar() : m_pFrame(nullptr), m_hMenu(nullptr) {}

CMFCMenuBar::~CMFCMenuBar() {}

BOOL CMFCMenuBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(1, 1, 1, 1), nID);
}

// The control style and the border rectangle are accepted but not used. Creation fails unless the
// parent is a CMDIFrameWndEx whose default menu is a valid menu.
BOOL CMFCMenuBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID)
{
    m_pFrame = dynamic_cast<CMDIFrameWndEx*>(pParentWnd);
    if (!m_pFrame || !::IsMenu(m_pFrame->GetDefaultMenu()))
        return FALSE;
    // The low 16 bits of the style become the pane style. The window gets the style with WS_CHILD
    // added and WS_VISIBLE removed, so the empty pane is never shown.
    m_dwPaneStyle = dwStyle & 0xFFFF;
    if (!CWnd::CreateEx(0, "MFCMenuBar", "", (dwStyle | WS_CHILD) & ~WS_VISIBLE, CRect(0, 0, 1, 1), pParentWnd, nID))
        return FALSE;
    // The frame learns of the bar first. RebuildMenus returns early until m_hWnd is a window, so
    // it can only run after CWnd::CreateEx has succeeded.
    m_pFrame->OnMenuBarCreated(this);
    RebuildMenus();
    return TRUE;
}

namespace
{
// The menu bar's window class: an empty pane in its frame's dock area; the menu itself stands in
// the frame's menu bar.
class CMFCMenuBarClass : public CWndClass
{
public:
    CMFCMenuBarClass() : CWndClass("MFCMenuBar") {}
    // The widget is a plain "AfxWnd" widget of zero size, placed in the frame's dock parent.
    // Creation returns null if the parent is not a CMDIFrameWndEx, if it has no dock parent, or if
    // "AfxWnd" is not registered.
    wxWindow* CreateWidget(WndRecord* p, const CREATESTRUCT& cs, wxWindow*) const override
    {
        auto* pFrame = dynamic_cast<CMDIFrameWndEx*>(CWnd::FromHandlePermanent(cs.hwndParent));
        wxWindow* pDock = pFrame ? pFrame->GetDockParent() : nullptr;
        const CWndClass* pPlain = CWndClassRegistry::Find("AfxWnd");
        if (!pDock || !pPlain)
            return nullptr;
        CREATESTRUCT c = cs;
        c.cx = c.cy = 0;
        return pPlain->CreateWidget(p, c, pDock);
    }
};
PARVEL_REGISTER_WNDCLASS(CMFCMenuBarClass);
}  // namespace

void CMFCMenuBar::RebuildMenus()
{
    if (!m_pFrame || !::IsWindow(m_hWnd))
        return;
    auto* pFrameWx = dynamic_cast<wxFrame*>(m_pFrame->GetWxWindow());
    if (!pFrameWx)
        return;
    m_hMenu = m_pFrame->GetDefaultMenu();
    // Command UI runs over the whole menu before it is built, so the new wx items start with the
    // handlers' enabled and checked state.
    AfxUpdateMenuCmdUI(m_hMenu, m_pFrame, m_pFrame->m_bAutoMenuEnable);
    MenuImageProvider images = AfxMenuImagesOf(m_pFrame);
    struct BUILT
    {
        wxMenu* pMenu;
        wxString title;
        HMENU hMenu;
    };
    std::vector<BUILT> menus;
    int n = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < n; ++i)
    {
        MENU_ITEM_INFO info{};
        // Only top-level items that have a submenu become bar menus. Plain commands on the top
        // level are skipped.
        if (!AfxGetMenuItemInfo(m_hMenu, i, &info) || !info.hSubMenu)
            continue;
        menus.push_back(BUILT{ AfxBuildWxMenu(info.hSubMenu, images), AfxWxMenuText(info.strText), info.hSubMenu });
    }
    // m_menus maps each shown wxMenu to its popup, which is how OnMenuOpen finds the HMENU to
    // update. It is refilled so that no key points at a menu deleted below.
    m_menus.clear();
    for (const BUILT& menu : menus)
        m_menus[menu.pMenu] = menu.hMenu;
    // A bar with as many menus takes the new ones in place: taking the bar off the frame and
    // putting another on resizes the client area twice, which lays out and repaints the whole frame.
    wxMenuBar* pOld = pFrameWx->GetMenuBar();
    // Example: the frame menu has File, Edit and Window popups, and the bar already holds three
    // menus. Each old menu is swapped in place and deleted. If there were four popups instead, a
    // new bar is built.
    if (pOld && pOld->GetMenuCount() == menus.size())
    {
        for (size_t i = 0; i < menus.size(); ++i)
            delete pOld->Replace(i, menus[i].pMenu, menus[i].title);
    }
    else
    {
        auto* pBar = new wxMenuBar;
        for (const BUILT& menu : menus)
            pBar->Append(menu.pMenu, menu.title);
        pFrameWx->SetMenuBar(pBar);
        // The old bar is deleted only after SetMenuBar has put the new one on the frame.
        delete pOld;
    }
    // Unbinding first keeps exactly one binding of the handler, however often the menus are
    // rebuilt.
    pFrameWx->Unbind(wxEVT_MENU_OPEN, &CMFCMenuBar::OnMenuOpenEvent, this);
    pFrameWx->Bind(wxEVT_MENU_OPEN, &CMFCMenuBar::OnMenuOpenEvent, this);
}

// Falls back to a full rebuild if there is no wx bar, if the window is gone, or if the frame's
// default menu is no longer the one shown.
void CMFCMenuBar::RebuildMenu(HMENU hPopup)
{
    auto* pFrameWx = m_pFrame ? dynamic_cast<wxFrame*>(m_pFrame->GetWxWindow()) : nullptr;
    wxMenuBar* pBar = pFrameWx ? pFrameWx->GetMenuBar() : nullptr;
    if (!pBar || !::IsWindow(m_hWnd) || m_hMenu != m_pFrame->GetDefaultMenu())
        return RebuildMenus();
    // The popup's place among the bar's menus; a bar that no longer matches the frame menu is
    // built whole.
    size_t nPopups = 0, nPos = 0;
    CString strTitle;
    bool bFound = false;
    int n = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < n; ++i)
    {
        MENU_ITEM_INFO info{};
        if (!AfxGetMenuItemInfo(m_hMenu, i, &info) || !info.hSubMenu)
            continue;
        // nPos counts popups, not items, because the bar holds popups only. Example: items File
        // (popup), a plain command, and Window (popup) put Window at item 2 but at bar position 1.
        // Only the first occurrence of hPopup is used.
        if (info.hSubMenu == hPopup && !bFound)
        {
            bFound = true;
            nPos = nPopups;
            strTitle = info.strText;
        }
        ++nPopups;
    }
    // A missing popup, or a popup count that differs from the bar's menu count, means the
    // positions cannot be trusted, so the whole bar is rebuilt.
    if (!bFound || nPopups != pBar->GetMenuCount())
        return RebuildMenus();
    AfxUpdateMenuCmdUI(hPopup, m_pFrame, m_pFrame->m_bAutoMenuEnable);
    wxMenu* pNew = AfxBuildWxMenu(hPopup, AfxMenuImagesOf(m_pFrame));
    wxMenu* pOld = pBar->Replace(nPos, pNew, AfxWxMenuText(strTitle));
    // The old menu's map entry is erased before the delete, so no key refers to freed memory.
    m_menus.erase(pOld);
    m_menus[pNew] = hPopup;
    delete pOld;
}

void CMFCMenuBar::OnMenuOpenEvent(wxMenuEvent& e)
{
    // Skip lets the frame's other handlers see the event too.
    e.Skip();
    OnMenuOpen(e.GetMenu());
}

// Menus that are not in m_menus are left alone, as are popups that are no longer valid menus.
void CMFCMenuBar::OnMenuOpen(wxMenu* pMenu)
{
    auto it = m_menus.find(pMenu);
    if (it == m_menus.end() || !::IsMenu(it->second) || !m_pFrame)
        return;
    HMENU hMenu = it->second;
    AfxUpdateMenuCmdUI(hMenu, m_pFrame, m_pFrame->m_bAutoMenuEnable);
    // Enabling and checks follow the handlers' answers.
    int n = ::GetMenuItemCount(hMenu);
    // Items are matched by position and then by wx id. The loop stops at the shorter menu, and an
    // item whose id does not match is skipped. This keeps a menu that changed since it was built
    // from being updated wrongly.
    for (int i = 0; i < n && i < (int)pMenu->GetMenuItemCount(); ++i)
    {
        MENU_ITEM_INFO info{};
        if (!AfxGetMenuItemInfo(hMenu, i, &info) || (info.nFlags & MF_SEPARATOR) || info.hSubMenu)
            continue;
        wxMenuItem* pItem = pMenu->FindItemByPosition((size_t)i);
        if (!pItem || pItem->GetId() != AfxWxIdOf(info.nID))
            continue;
        // Either MF_GRAYED or MF_DISABLED disables the item. The check state is set only on
        // checkable items.
        pItem->Enable(!(info.nFlags & (MF_GRAYED | MF_DISABLED)));
        if (pItem->IsCheckable())
            pItem->Check((info.nFlags & MF_CHECKED) != 0);
    }
}

LRESULT CMFCMenuBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // On WM_DESTROY the open handler is unbound, and the frame's wx menu bar is removed and
    // deleted. The frame is then told that the bar and the pane are gone, all before the base
    // window procedure runs.
    if (message == WM_DESTROY && m_pFrame)
    {
        if (auto* pFrameWx = dynamic_cast<wxFrame*>(m_pFrame->GetWxWindow()))
        {
            pFrameWx->Unbind(wxEVT_MENU_OPEN, &CMFCMenuBar::OnMenuOpenEvent, this);
            wxMenuBar* pOld = pFrameWx->GetMenuBar();
            pFrameWx->SetMenuBar(nullptr);
            delete pOld;
        }
        m_pFrame->OnMenuBarCreated(nullptr);
        m_pFrame->OnPaneDestroyed(this);
        m_menus.clear();
    }
    return CBasePane::WindowProc(message, wParam, lParam);
}
