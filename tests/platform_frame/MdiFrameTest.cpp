// The tabbed MDI frame: tabs come and go with their child frames, the active tab follows the
// selection, captions reach the tabs and the window list, closing goes through WM_CLOSE.
#include <gtest/gtest.h>
#include <functional>
#include <vector>
#include "AfxWin.h"
#include "CMDIFrameWndEx.h"
#include "CMDIChildWndEx.h"
#include "CMenu.h"
#include "CMFCMenuBar.h"
#include "CMFCToolBar.h"
#include "CMFCToolBarButton.h"
#include "MdiTabs.h"
#include "UiTestUtil.h"
#include <gtk/gtk.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/menu.h>

namespace
{
const MENUITEM_DATA s_items[] = {
    {0, MF_POPUP, 0, "系统(&S)"},
    {1, 0, 32803, "退出(&X)"},
    {0, MF_POPUP, 0, "窗口(&W)"},
    {1, 0, 32794, "关闭所有页面"},
    {0, MF_POPUP, 0, "帮助(&H)"},
    {1, 0, 0xE140, "关于(&A)"},
};
const MENU_TEMPLATE_DATA s_menu = {s_items, (int)(sizeof(s_items) / sizeof(s_items[0]))};
CResourceRegistrar s_reg([] {
    CResourceRegistry::AddString(7100, "MDI test");
    CResourceRegistry::AddData(7100, RT_MENU, &s_menu, sizeof(s_menu));
});

// A tab that records its activation and may refuse to close.
class CTestChild : public CMDIChildWndEx
{
public:
    std::vector<int>* pLog = nullptr;
    int nTag = 0;
    bool bRefuseClose = false;
    void OnMDIActivate(BOOL bActivate, CWnd*, CWnd*) override
    {
        if (pLog)
            pLog->push_back(bActivate ? nTag : -nTag);
    }
    afx_msg void OnClose()
    {
        if (!bRefuseClose)
            CMDIChildWndEx::OnClose();
    }
    void PostNcDestroy() override {}  // owned by the test
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestChild, CMDIChildWndEx)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

// Counts the layouts its size changes cause and the times the system menu's state is asked.
class CTestFrame : public CMDIFrameWndEx
{
public:
    int nSizes = 0;
    int nExitAsked = 0;
    void PostNcDestroy() override {}
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        ++nSizes;
        CMDIFrameWndEx::OnSize(nType, cx, cy);
    }
    afx_msg void OnUpdateExit(CCmdUI* pCmdUI)
    {
        ++nExitAsked;
        pCmdUI->Enable(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestFrame, CMDIFrameWndEx)
    ON_WM_SIZE()
    ON_UPDATE_COMMAND_UI(32803, &CTestFrame::OnUpdateExit)
END_MESSAGE_MAP()

// Whether GTK has laid out and painted the window once more since the call.
bool FrameClockTurned(wxWindow* pWindow)
{
    GdkWindow* pGdk = gtk_widget_get_window(pWindow->GetHandle());
    GdkFrameClock* pClock = pGdk ? gdk_window_get_frame_clock(pGdk) : nullptr;
    if (!pClock)
        return false;
    bool bTurned = false;
    gulong id = g_signal_connect(pClock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer p) {
        *static_cast<bool*>(p) = true;
    }), &bTurned);
    gdk_frame_clock_request_phase(pClock, GDK_FRAME_CLOCK_PHASE_LAYOUT);
    const bool bOk = WaitFor([&] { return bTurned; }, 3000);
    g_signal_handler_disconnect(pClock, id);
    return bOk;
}

struct MdiFrameTest : ::testing::Test
{
    CTestFrame frame;
    void SetUp() override
    {
        ASSERT_TRUE(frame.LoadFrame(7100, WS_OVERLAPPEDWINDOW));
        CMDITabInfo info;
        info.m_style = CMFCTabCtrl::STYLE_3D_ONENOTE;
        info.m_bActiveTabCloseButton = TRUE;
        frame.EnableMDITabbedGroups(TRUE, info);
        frame.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (frame.GetSafeHwnd())
            frame.DestroyWindow();
    }
    CString WindowListText(int pos)
    {
        HMENU hWin = frame.GetWindowMenuPopup(frame.GetDefaultMenu());
        char buf[64] = "";
        ::GetMenuString(hWin, (UINT)pos, buf, sizeof(buf), MF_BYPOSITION);
        return buf;
    }
};
}  // namespace

TEST_F(MdiFrameTest, ChildrenBecomeTabsAndTheNewOneIsActive)
{
    std::vector<int> log;
    CTestChild a, b;
    a.pLog = b.pLog = &log;
    a.nTag = 1;
    b.nTag = 2;
    ASSERT_TRUE(a.Create(nullptr, "页面加载中....", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, &frame));
    EXPECT_EQ(frame.MDIGetActive(), &a);
    ASSERT_TRUE(b.Create(nullptr, "second", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, &frame));
    EXPECT_EQ(frame.GetMDIChildCount(), 2);
    EXPECT_EQ(frame.GetMDIChild(0), &a);
    EXPECT_EQ(frame.MDIGetActive(), &b);
    EXPECT_EQ(b.GetParentFrame(), &frame);
    EXPECT_EQ(log, (std::vector<int>{1, -1, 2}));

    // The window popup (before the last one) lists the tabs after a separator.
    HMENU hWin = frame.GetWindowMenuPopup(frame.GetDefaultMenu());
    ASSERT_EQ(::GetMenuItemCount(hWin), 4);
    EXPECT_EQ(::GetMenuItemID(hWin, 1), 0u);
    EXPECT_STREQ(WindowListText(2), "&1 页面加载中....");
    EXPECT_STREQ(WindowListText(3), "&2 second");

    // Captions reach the tab and the list.
    b.SetWindowText("业务页面");
    auto* pTabs = AfxMDITabsOf(frame.GetSafeHwnd());
    EXPECT_EQ(pTabs->GetPageText(1).utf8_string(), std::string((const char*)u8"业务页面"));
    EXPECT_STREQ(WindowListText(3), "&2 业务页面");

    frame.MDIActivate(&a);
    EXPECT_EQ(frame.MDIGetActive(), &a);
    EXPECT_EQ(log.back(), 1);

    // Destroying a tab removes it; its neighbour becomes active.
    a.DestroyWindow();
    EXPECT_EQ(frame.GetMDIChildCount(), 1);
    EXPECT_EQ(frame.MDIGetActive(), &b);
    EXPECT_EQ(::GetMenuItemCount(hWin), 3);
    EXPECT_STREQ(WindowListText(2), "&1 业务页面");
    b.DestroyWindow();
    EXPECT_EQ(frame.GetMDIChildCount(), 0);
    EXPECT_EQ(frame.MDIGetActive(), nullptr);
    EXPECT_EQ(::GetMenuItemCount(hWin), 1);
}

// The window list in the frame's menu bar follows the tabs' captions without the frame being laid
// out again: a bar taken off and put back resized the client area twice and repainted all of it.
TEST_F(MdiFrameTest, ACaptionReachesTheMenuBarWithoutALayoutOfTheFrame)
{
    CMFCMenuBar menuBar;
    ASSERT_TRUE(menuBar.Create(&frame));
    CTestChild a;
    ASSERT_TRUE(a.Create(nullptr, "one", WS_CHILD | WS_VISIBLE, CFrameWnd::rectDefault, &frame));
    auto* pWxFrame = dynamic_cast<wxFrame*>(frame.GetWxWindow());
    ASSERT_NE(pWxFrame, nullptr);
    wxMenuBar* pBar = pWxFrame->GetMenuBar();
    ASSERT_NE(pBar, nullptr);
    ASSERT_TRUE(FrameClockTurned(pWxFrame));
    const int nSizes = frame.nSizes;
    const wxSize client = pWxFrame->GetClientSize();

    a.SetWindowText("业务页面");
    ASSERT_TRUE(FrameClockTurned(pWxFrame));
    EXPECT_EQ(frame.nSizes, nSizes);
    EXPECT_EQ(pWxFrame->GetClientSize(), client);
    ASSERT_EQ(pWxFrame->GetMenuBar(), pBar);
    wxMenu* pWindowMenu = pBar->GetMenu(1);
    ASSERT_NE(pWindowMenu, nullptr);
    wxMenuItem* pLast = pWindowMenu->FindItemByPosition(pWindowMenu->GetMenuItemCount() - 1);
    EXPECT_EQ(pLast->GetItemLabelText().utf8_string(), std::string((const char*)u8"1 业务页面"));

    // A second tab adds a line; the menus stay three.
    CTestChild b;
    ASSERT_TRUE(b.Create(nullptr, "two", WS_CHILD | WS_VISIBLE, CFrameWnd::rectDefault, &frame));
    ASSERT_TRUE(FrameClockTurned(pWxFrame));
    EXPECT_EQ(pBar->GetMenuCount(), 3u);
    pWindowMenu = pBar->GetMenu(1);
    EXPECT_EQ(pWindowMenu->FindItemByPosition(pWindowMenu->GetMenuItemCount() - 1)->GetItemLabelText().utf8_string(),
              "2 two");
    b.DestroyWindow();
    a.DestroyWindow();
    menuBar.DestroyWindow();
}

// Tabs come, change their captions and go all day: only the window menu is built again for them,
// and the other menus' command states are not asked (their handlers may read files).
TEST_F(MdiFrameTest, TheWindowListRebuildsOnlyTheWindowMenu)
{
    CMFCMenuBar menuBar;
    ASSERT_TRUE(menuBar.Create(&frame));
    auto* pWxFrame = dynamic_cast<wxFrame*>(frame.GetWxWindow());
    ASSERT_NE(pWxFrame, nullptr);
    wxMenuBar* pBar = pWxFrame->GetMenuBar();
    ASSERT_NE(pBar, nullptr);
    ASSERT_EQ(pBar->GetMenuCount(), 3u);
    wxMenu* pSystem = pBar->GetMenu(0);
    wxMenu* pHelp = pBar->GetMenu(2);
    const int nAsked = frame.nExitAsked;

    CTestChild a, b;
    ASSERT_TRUE(a.Create(nullptr, "one", WS_CHILD | WS_VISIBLE, CFrameWnd::rectDefault, &frame));
    ASSERT_TRUE(b.Create(nullptr, "two", WS_CHILD | WS_VISIBLE, CFrameWnd::rectDefault, &frame));
    a.SetWindowText("业务页面");
    auto lastLine = [&] {
        wxMenu* pWindow = pBar->GetMenu(1);
        return pWindow->FindItemByPosition(pWindow->GetMenuItemCount() - 1)->GetItemLabelText().utf8_string();
    };
    EXPECT_EQ(lastLine(), "2 two");
    b.DestroyWindow();
    EXPECT_EQ(lastLine(), std::string((const char*)u8"1 业务页面"));

    EXPECT_EQ(pWxFrame->GetMenuBar(), pBar);
    EXPECT_EQ(pBar->GetMenu(0), pSystem);
    EXPECT_EQ(pBar->GetMenu(2), pHelp);
    EXPECT_EQ(frame.nExitAsked, nAsked);
    EXPECT_EQ(pBar->GetMenuLabelText(1).utf8_string(), std::string((const char*)u8"窗口"));

    // A frame menu changed as a whole is still built whole.
    menuBar.RebuildMenus();
    EXPECT_NE(pBar->GetMenu(0), pSystem);
    EXPECT_GT(frame.nExitAsked, nAsked);
    a.DestroyWindow();
    menuBar.DestroyWindow();
}

// Each change of the tab control painted the frame at once (the notebook's own Update), so a tab's
// coming, selection, caption and going painted the page view several times in one call. They are
// painted once, with the next frame.
TEST_F(MdiFrameTest, TabChangesPaintWithTheNextFrameNotInsideTheCall)
{
    auto* pWxFrame = dynamic_cast<wxFrame*>(frame.GetWxWindow());
    ASSERT_NE(pWxFrame, nullptr);
    CTestChild a;
    ASSERT_TRUE(a.Create(nullptr, "one", WS_CHILD | WS_VISIBLE, CFrameWnd::rectDefault, &frame));
    ASSERT_TRUE(FrameClockTurned(pWxFrame));
    int nDraws = 0;
    gulong id = g_signal_connect(pWxFrame->GetHandle(), "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer p) {
        ++*static_cast<int*>(p);
        return FALSE;
    }), &nDraws);

    struct STEP
    {
        const char* pszName;
        std::function<void()> fn;
    };
    CTestChild b;
    const STEP steps[] = {
        { "a new tab", [&] { ASSERT_TRUE(b.Create(nullptr, "two", WS_CHILD | WS_VISIBLE, CFrameWnd::rectDefault, &frame)); } },
        { "another tab selected", [&] { frame.MDIActivate(&a); } },
        { "a new caption", [&] { a.SetWindowText("业务页面"); } },
        { "a tab closed", [&] { b.DestroyWindow(); } },
    };
    for (const STEP& step : steps)
    {
        SCOPED_TRACE(step.pszName);
        nDraws = 0;
        step.fn();
        EXPECT_EQ(nDraws, 0);
        ASSERT_TRUE(FrameClockTurned(pWxFrame));
        EXPECT_GE(nDraws, 1);
    }
    g_signal_handler_disconnect(pWxFrame->GetHandle(), id);
    a.DestroyWindow();
}

TEST_F(MdiFrameTest, TheTabCloseButtonAsksTheChild)
{
    CTestChild a;
    ASSERT_TRUE(a.Create(nullptr, "one", WS_CHILD | WS_VISIBLE, CFrameWnd::rectDefault, &frame));
    a.bRefuseClose = true;
    auto* pTabs = AfxMDITabsOf(frame.GetSafeHwnd());
    auto send = [&] {
        wxAuiNotebookEvent e(wxEVT_AUINOTEBOOK_PAGE_CLOSE, pTabs->GetId());
        e.SetSelection(0);
        e.SetEventObject(pTabs);
        pTabs->GetEventHandler()->ProcessEvent(e);
    };
    send();
    Pump(200);
    EXPECT_TRUE(a.GetSafeHwnd() && ::IsWindow(a.GetSafeHwnd()));
    a.bRefuseClose = false;
    send();
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(a.GetSafeHwnd()); }, 3000));
    EXPECT_EQ(frame.GetMDIChildCount(), 0);
}

TEST_F(MdiFrameTest, CommandsGoToTheActiveTabFirst)
{
    CTestChild a;
    ASSERT_TRUE(a.Create(nullptr, "one", WS_CHILD | WS_VISIBLE, CFrameWnd::rectDefault, &frame));
    // The window list's commands activate their tab.
    CTestChild b;
    ASSERT_TRUE(b.Create(nullptr, "two", WS_CHILD | WS_VISIBLE, CFrameWnd::rectDefault, &frame));
    EXPECT_EQ(frame.MDIGetActive(), &b);
    frame.SendMessage(WM_COMMAND, 0xFF00);
    EXPECT_EQ(frame.MDIGetActive(), &a);
}

TEST_F(MdiFrameTest, ABarFilledButtonByButtonIsLaidOutOnceTheLoopTurns)
{
    CMFCToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&frame, TBSTYLE_FLAT, 0x50000051, CRect(1, 1, 1, 1), AFX_IDW_TOOLBAR));
    bar.EnableDocking(CBRS_ALIGN_TOP);
    frame.DockPane(&bar);
    for (UINT id : {32801u, 32802u, 32803u})
    {
        int n = bar.InsertButton(CMFCToolBarButton(id, -1, "按钮"));
        bar.SetButtonText(n, "一个较长的按钮文字");
    }
    // The frame is laid out after the last button, not after each: back in the loop the bar has
    // room for all three, and the tabs start below it.
    wxWindow* pBar = bar.GetWxWindow();
    ASSERT_NE(pBar, nullptr);
    EXPECT_TRUE(WaitFor([&] {
        return pBar->GetSize().x >= pBar->GetBestSize().x && pBar->GetBestSize().x > 3 * 40 &&
               AfxMDITabsOf(frame.GetSafeHwnd())->GetScreenRect().GetTop() > pBar->GetScreenRect().GetBottom();
    }, 5000));
    bar.DestroyWindow();
}
