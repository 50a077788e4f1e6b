// Timers, worker threads, and the end of the message loop.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <gtk/gtk.h>
#include "AfxWin.h"
#include "ThreadState.h"
#include "UiTestUtil.h"
#include "WndRecord.h"

namespace
{
class CTimerWnd : public CWnd
{
public:
    std::map<UINT_PTR, int> m_ticks;
    std::thread::id m_thread;
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        ++m_ticks[nIDEvent];
        m_thread = std::this_thread::get_id();
        if (nIDEvent == 3)
            KillTimer(3);  // a timer may end itself in its own handler
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTimerWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()
}  // namespace

TEST(Timer, TicksByIdOnTheGuiThreadAndStopsWhenKilled)
{
    CTimerWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    HWND h = wnd.m_hWnd;
    // Set from another thread, as a worker does; the GUI thread serves it meanwhile.
    std::atomic<bool> bSet{false};
    std::thread t([h, &bSet] {
        EXPECT_EQ(1u, ::SetTimer(h, 1, 30, nullptr));
        EXPECT_EQ(2u, ::SetTimer(h, 2, 200, nullptr));
        EXPECT_EQ(3u, ::SetTimer(h, 3, 20, nullptr));
        bSet = true;
    });
    EXPECT_TRUE(WaitFor([&] { return bSet.load(); }));
    t.join();
    ASSERT_TRUE(WaitFor([&] { return wnd.m_ticks[1] >= 4; }, 3000));
    EXPECT_EQ(std::this_thread::get_id(), wnd.m_thread);
    EXPECT_LT(wnd.m_ticks[2], wnd.m_ticks[1]);  // the slower one ticks less often
    EXPECT_EQ(1, wnd.m_ticks[3]);
    EXPECT_TRUE(AfxIsTimerSet(h, 1));
    EXPECT_FALSE(AfxIsTimerSet(h, 3));
    std::atomic<bool> bKilled{false};
    std::thread k([h, &bKilled] {
        EXPECT_TRUE(::KillTimer(h, 1));
        bKilled = true;
    });
    EXPECT_TRUE(WaitFor([&] { return bKilled.load(); }));
    k.join();
    EXPECT_FALSE(wnd.KillTimer(1));  // already gone
    EXPECT_FALSE(AfxIsTimerSet(h, 1));
    EXPECT_TRUE(AfxIsTimerSet(h, 2));
    // A tick of the killed timer would come within its 30 ms; two more of the 200 ms one come later.
    int n = wnd.m_ticks[1];
    const int nSlow = wnd.m_ticks[2];
    EXPECT_TRUE(WaitFor([&] { return wnd.m_ticks[2] >= nSlow + 2; }, 3000));
    EXPECT_EQ(n, wnd.m_ticks[1]);
    wnd.DestroyWindow();
    EXPECT_FALSE(AfxIsTimerSet(h, 2));
    EXPECT_EQ(0u, ::SetTimer(h, 4, 10, nullptr));  // no timers on a dead window
}

namespace
{
// Notes when a posted message came, and ends the loop the test runs when it has one.
class CPostedWnd : public CWnd
{
public:
    GMainLoop* m_pLoop = nullptr;
    std::atomic<DWORD> m_dwArrived{0};
    std::atomic<bool> m_bSet{false};
    afx_msg LRESULT OnPosted(WPARAM, LPARAM)
    {
        m_dwArrived = GetTickCount();
        m_bSet = true;
        if (m_pLoop)
            g_main_loop_quit(m_pLoop);
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPostedWnd, CWnd)
    ON_MESSAGE(WM_APP + 1, &CPostedWnd::OnPosted)
END_MESSAGE_MAP()
}  // namespace

// A page that keeps WebKit busy, or a window that paints again and again, keeps work of lower
// priority than input ready all the time on the GUI thread: a message posted by a worker is still
// answered at once, as input is, not only once that work runs out.
TEST(Thread, APostedMessageGoesAheadOfTheGuiThreadsBusyWork)
{
    CPostedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    wnd.m_pLoop = g_main_loop_new(nullptr, FALSE);
    // Always ready, at the priority of GTK's paints and WebKit's tasks; a slice of work each turn.
    guint busy = g_idle_add_full(G_PRIORITY_HIGH_IDLE, [](gpointer) -> gboolean {
        const DWORD dwStart = GetTickCount();
        while (GetTickCount() - dwStart < 2) {}
        return G_SOURCE_CONTINUE;
    }, nullptr, nullptr);
    guint deadline = g_timeout_add(3000, [](gpointer p) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(p));
        return G_SOURCE_REMOVE;
    }, wnd.m_pLoop);
    const HWND h = wnd.m_hWnd;
    DWORD dwPosted = 0;
    std::thread worker([h, &dwPosted] {
        Sleep(50);
        dwPosted = GetTickCount();
        ::PostMessage(h, WM_APP + 1, 0, 0);
    });
    g_main_loop_run(wnd.m_pLoop);
    worker.join();
    g_source_remove(busy);
    const bool bGaveUp = !wnd.m_bSet;
    if (!bGaveUp)
        g_source_remove(deadline);
    g_main_loop_unref(wnd.m_pLoop);
    wnd.m_pLoop = nullptr;
    ASSERT_FALSE(bGaveUp) << "the posted message waited for the busy work to end";
    EXPECT_LT(wnd.m_dwArrived - dwPosted, 500u);
    wnd.DestroyWindow();
}

// A worker that posts a message and waits for what its handler does wakes as soon as the GUI
// thread has handled it, not at the end of its time-out.
TEST(Thread, AWorkerWaitingOnAPostedMessagesWorkWakesWhenItIsDone)
{
    CPostedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    const HWND h = wnd.m_hWnd;
    std::atomic<bool> bDone{false};
    std::atomic<DWORD> dwWaited{0};
    std::atomic<BOOL> bSeen{FALSE};
    std::thread worker([&] {
        const DWORD dwStart = GetTickCount();
        ::PostMessage(h, WM_APP + 1, 0, 0);
        bSeen = AfxWaitUntil([](void* p) -> BOOL { return static_cast<CPostedWnd*>(p)->m_bSet.load(); }, &wnd, 5000);
        dwWaited = GetTickCount() - dwStart;
        bDone = true;
    });
    // The GUI thread in its plain main loop, as the program runs it.
    GMainLoop* pLoop = g_main_loop_new(nullptr, FALSE);
    struct LOOKOUT
    {
        std::atomic<bool>* pDone;
        GMainLoop* pLoop;
        int nTurns;
    } lookout{ &bDone, pLoop, 0 };
    g_timeout_add(20, [](gpointer p) -> gboolean {
        auto* pLook = static_cast<LOOKOUT*>(p);
        if (!pLook->pDone->load() && ++pLook->nTurns < 400)
            return G_SOURCE_CONTINUE;
        g_main_loop_quit(pLook->pLoop);
        return G_SOURCE_REMOVE;
    }, &lookout);
    g_main_loop_run(pLoop);
    g_main_loop_unref(pLoop);
    worker.join();
    EXPECT_TRUE(bSeen.load());
    EXPECT_LT(dwWaited.load(), 1000u);
    wnd.DestroyWindow();
}

namespace
{
UINT WorkerProc(LPVOID p)
{
    auto* n = static_cast<std::atomic<int>*>(p);
    Sleep(20);
    n->store(7);
    return 5;
}
}  // namespace

TEST(Thread, BeginThreadRunsTheProcedureAndItsHandleSignals)
{
    std::atomic<int> n{0};
    CWinThread* pThread = AfxBeginThread(WorkerProc, &n, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pThread);
    pThread->m_bAutoDelete = FALSE;
    HANDLE h = pThread->m_hThread;
    ASSERT_NE(nullptr, h);
    // Still suspended: blocked in its wait for the resume, the procedure not begun. A thread that
    // ran would sleep in the procedure, then end.
    EXPECT_TRUE(PollUntil([&] { return CThreadState::Of(pThread->m_nThreadID).IsInFutexWait(); }, 5000, 5));
    EXPECT_EQ(0, n.load());
    pThread->ResumeThread();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 5000));
    EXPECT_EQ(7, n.load());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(5u, code);
    delete pThread;
}

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp("UiTest") {}
    int m_nAbout = 0;
    afx_msg void OnAppAbout() { ++m_nAbout; }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(0xE140, &CTestApp::OnAppAbout)
END_MESSAGE_MAP()

CTestApp theApp;

class CMainFrameStub : public CFrameWnd
{
public:
    static int s_nDeleted;
    ~CMainFrameStub() override { ++s_nDeleted; }
};
int CMainFrameStub::s_nDeleted = 0;
}  // namespace

TEST(App, LoopEndsWhenTheMainWindowIsDestroyed)
{
    auto* pFrame = new CMainFrameStub;
    ASSERT_TRUE(pFrame->Create(nullptr, "主窗口", WS_OVERLAPPEDWINDOW, CRect(10, 10, 300, 200)));
    theApp.m_pMainWnd = pFrame;
    EXPECT_EQ(pFrame, AfxGetMainWnd());
    pFrame->SendMessage(WM_COMMAND, 0xE140, 0);  // the frame hands commands it lacks to the application
    EXPECT_EQ(1, theApp.m_nAbout);
    HWND h = pFrame->m_hWnd;
    std::thread closer([h] {
        Sleep(100);
        ::PostMessage(h, WM_CLOSE, 0, 0);
    });
    // A guard in case the loop does not end: quit after a while.
    std::atomic<bool> bEnded{false};
    std::thread guard([&bEnded] {
        PollUntil([&bEnded] { return bEnded.load(); }, 8000);
        if (!bEnded)
            PostQuitMessage(99);
    });
    int code = AfxRunMessageLoop();
    bEnded = true;
    closer.join();
    guard.join();
    EXPECT_EQ(0, code);
    EXPECT_EQ(nullptr, theApp.m_pMainWnd);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(1, CMainFrameStub::s_nDeleted);  // frames delete themselves
    EXPECT_STREQ("UiTest", AfxGetAppName());
}

TEST(App, QuitPostedBeforeTheLoopEndsItAtOnce)
{
    PostQuitMessage(3);
    auto start = GetTickCount();
    EXPECT_EQ(3, AfxRunMessageLoop());
    EXPECT_LT(GetTickCount() - start, 2000u);
}
