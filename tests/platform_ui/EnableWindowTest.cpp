// Enabling and disabling: a child greys and repaints; a top-level window keeps its look, so
// neither it nor anything in it is painted again.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/wx.h>
#include "AfxWin.h"
#include "UiTestUtil.h"
#include "WindowManagerClose.h"

namespace
{
class CPaintCounter : public CWnd
{
public:
    int m_nPaints = 0;
    afx_msg void OnPaint()
    {
        ++m_nPaints;
        CPaintDC dc(this);
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPaintCounter, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CEnableTop : public CWnd
{
public:
    std::vector<WPARAM> m_enables;  // WM_ENABLE's argument, in order
    int m_nCloses = 0;              // WM_CLOSE, which leaves the window open
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_ENABLE)
            m_enables.push_back(wParam);
        if (msg == WM_CLOSE)
        {
            ++m_nCloses;
            return 0;
        }
        return CWnd::WindowProc(msg, wParam, lParam);
    }
};

bool Sensitive(CWnd* p)
{
    wxWindow* w = AfxGetWxWindow(p->GetSafeHwnd());
    return w && gtk_widget_is_sensitive((GtkWidget*)w->GetHandle());
}

struct EnableFixture : ::testing::Test
{
    CEnableTop top;
    CPaintCounter child, marker;
    void SetUp() override
    {
        ASSERT_TRUE(top.CreateEx(WS_EX_TOPMOST, nullptr, "", WS_POPUP, CRect(300, 300, 520, 400), nullptr, 0));
        ASSERT_TRUE(child.Create(nullptr, "", WS_VISIBLE, CRect(10, 10, 100, 60), &top, 5));
        ASSERT_TRUE(marker.Create(nullptr, "", WS_VISIBLE, CRect(110, 10, 200, 60), &top, 6));
        top.ShowWindow(SW_SHOW);
        ASSERT_TRUE(WaitFor([&] { return child.m_nPaints > 0 && marker.m_nPaints > 0; }));
    }
    void TearDown() override { top.DestroyWindow(); }
    // The top level repaints all it asked for in one go: once the marker has been painted again,
    // whatever was waiting to be painted before has been too.
    void SettlePaints()
    {
        int n = marker.m_nPaints;
        marker.Invalidate();
        ASSERT_TRUE(WaitFor([&] { return marker.m_nPaints > n; }));
    }
};
}  // namespace

TEST_F(EnableFixture, TopLevelWindowKeepsItsLook)
{
    SettlePaints();
    int nPaints = child.m_nPaints;
    EXPECT_FALSE(top.EnableWindow(FALSE));
    EXPECT_FALSE(top.IsWindowEnabled());
    EXPECT_TRUE(Sensitive(&top));
    EXPECT_TRUE(Sensitive(&child));
    EXPECT_TRUE(child.IsWindowEnabled());
    SettlePaints();
    EXPECT_TRUE(top.EnableWindow(TRUE));
    EXPECT_TRUE(top.IsWindowEnabled());
    SettlePaints();
    EXPECT_EQ(nPaints, child.m_nPaints);
    EXPECT_EQ((std::vector<WPARAM>{FALSE, TRUE}), top.m_enables);
}

TEST_F(EnableFixture, ChildGreysAndRepaints)
{
    SettlePaints();
    int nPaints = child.m_nPaints;
    EXPECT_FALSE(child.EnableWindow(FALSE));
    EXPECT_FALSE(Sensitive(&child));
    EXPECT_TRUE(WaitFor([&] { return child.m_nPaints > nPaints; }));
    nPaints = child.m_nPaints;
    EXPECT_TRUE(child.EnableWindow(TRUE));
    EXPECT_TRUE(Sensitive(&child));
    EXPECT_TRUE(WaitFor([&] { return child.m_nPaints > nPaints; }));
}

// Through the style as well: a top level stays as it looks, a child greys.
TEST_F(EnableFixture, DisabledStyleSetDirectly)
{
    SettlePaints();
    int nPaints = child.m_nPaints;
    top.ModifyStyle(0, WS_DISABLED);
    EXPECT_FALSE(top.IsWindowEnabled());
    EXPECT_TRUE(Sensitive(&top));
    child.ModifyStyle(0, WS_DISABLED);
    EXPECT_FALSE(Sensitive(&child));
    EXPECT_TRUE(WaitFor([&] { return child.m_nPaints > nPaints; }));
    top.ModifyStyle(WS_DISABLED, 0);
    child.ModifyStyle(WS_DISABLED, 0);
    EXPECT_TRUE(Sensitive(&child));
}

// A window manager's close button does nothing to a disabled window.
TEST_F(EnableFixture, CloseOfADisabledWindowIsDropped)
{
    CEnableTop other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "", WS_POPUP, CRect(600, 300, 650, 350), nullptr, 0));
    other.ShowWindow(SW_SHOWNOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return other.GetX11Window() != 0; }));
    top.EnableWindow(FALSE);
    AskToClose(top.GetX11Window());
    // The server delivers in order: once the other window has its close, the first has come too.
    AskToClose(other.GetX11Window());
    EXPECT_TRUE(WaitFor([&] { return other.m_nCloses == 1; }));
    EXPECT_EQ(0, top.m_nCloses);
    top.EnableWindow(TRUE);
    AskToClose(top.GetX11Window());
    EXPECT_TRUE(WaitFor([&] { return top.m_nCloses == 1; }));
    other.DestroyWindow();
}
