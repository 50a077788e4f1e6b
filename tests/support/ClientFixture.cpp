#include "ClientFixture.h"

#include "ClientEnvironment.h"
#include "GuiWait.h"
#include "ParvelApp.h"
#include "TrayHost.h"
#include "X11Window.h"
#include "resource.h"

namespace
{
CTrayHost s_trayHost;

// One tray host for the run, ended with it: a host stopped and started again may still be leaving,
// and one left running would hold the test's output open.
class CTrayHostEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { s_trayHost.Stop(); }
};
const ::testing::Environment* const s_trayEnv = ::testing::AddGlobalTestEnvironment(new CTrayHostEnvironment);
}  // namespace

void CClientFixture::SetUp()
{
    static bool s_bTrayStarted = false;
    if (!s_bTrayStarted)
        s_trayHost.Start();
    s_bTrayStarted = true;
    ASSERT_TRUE(WaitFor([] { return TrayOwner() != 0; }, 10000)) << "no tray host";
    // The boxes an earlier test in the process saw, or the answer it chose, are not this test's.
    AnswerMessageBoxes("IDOK");
    ClearMessageBoxes();
    m_devnet = std::make_unique<CDevnetProcess>(DevnetArgs());
    ASSERT_TRUE(m_devnet->IsReady()) << m_devnet->Log();
}

void CClientFixture::MakeFrame(CMainFrame* pFrame)
{
    m_pFrame = pFrame ? pFrame : new CMainFrame;
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, 0xCF8000));
    m_hFrame = m_pFrame->GetSafeHwnd();
    theApp.m_pMainWnd = m_pFrame;
    m_pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    m_pFrame->UpdateWindow();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(m_hFrame) && AfxGetX11Window(m_hFrame) != 0; }, 5000));
}

void CClientFixture::TearDown()
{
    theApp.m_pMainWnd = nullptr;
    if (::IsWindow(m_hFrame))
        ::DestroyWindow(m_hFrame);
    WaitFor([&] { return !::IsWindow(m_hFrame); }, 2000);
    // What the frame's windows left queued runs before the next test.
    Pump(100);
}
