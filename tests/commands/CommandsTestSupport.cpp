/*
 * Sets up the command tests' fixture: one global environment per process, then per test the
 * autostart folders, the program path, devnet-backed option URLs, a real CAS sign-on for the demo
 * account, and finally the marked frame. FindSignOnDialog and FindTopLevel poll the window list
 * through WaitOnGui and give nullptr when the time runs out. Because SetUp points
 * g_pszQueryTokenUrl into m_strQueryTokenUrl, that member must outlive any use of the pointer
 * during the test.
 */
#include "CommandsTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include "CasClient.h"
#include "ClientEnvironment.h"
#include "CodePage.h"
#include "GuiWait.h"
#include "IdleTime.h"
#include "OptionCtrl.h"
#include "ParvelApp.h"
#include "TestFiles.h"
#include "X11Window.h"

namespace
{
const ::testing::Environment* const s_env =
    ::testing::AddGlobalTestEnvironment(new CClientEnvironment("commands_tests", "parvel-commands"));
}  // namespace

HWND FindSignOnDialog(HWND hFrame, int nTimeoutMs)
{
    HWND hFound = nullptr;
    WaitOnGui([&] {
        HWND h = nullptr;
        // Only a visible window other than the frame counts, because the frame carries the same
        // instance mark.
        EnumWindows(FindPreviousInstanceProc, (LPARAM)&h);
        if (h && h != hFrame && ::IsWindowVisible(h))
            hFound = h;
        return hFound != nullptr;
    }, nTimeoutMs);
    return hFound;
}

HWND FindTopLevel(const char* pszCaption, int nTimeoutMs)
{
    HWND hFound = nullptr;
    WaitOnGui([&] {
        HWND h = ::FindWindow(nullptr, pszCaption);
        if (h && ::IsWindowVisible(h))
            hFound = h;
        return hFound != nullptr;
    }, nTimeoutMs);
    return hFound;
}

std::vector<std::string> CFrameTest::DevnetArgs() const
{
    // The browser installer stands on port 81 of the update service's host: a loopback address of
    // this process's own, so that runs beside each other do not meet.
    const unsigned nPid = (unsigned)getpid();
    // Builds the host from the low 16 bits of the pid, with the last octet forced odd so it is
    // never 0. For example, pid 0x1234 gives 127.81.18.53.
    const std::string host = "127.81." + std::to_string((nPid >> 8) & 0xFF) + "." + std::to_string((nPid & 0xFF) | 1);
    return {"--installer-delay-ms", "100", "--update-host", host};
}

void CFrameTest::SetUp()
{
    CClientFixture::SetUp();
    if (HasFatalFailure())
        return;
    char szCwd[512] = "";
    ASSERT_TRUE(getcwd(szCwd, sizeof(szCwd)));
    // Both autostart variables are set before SetPathInfo and MakeFrame, so the autorun value
    // lands under the test's own folder.
    setenv("PARVEL_AUTOSTART_USER", (std::string(szCwd) + "/autostart").c_str(), 1);
    setenv("PARVEL_AUTOSTART_SYSTEM", (std::string(szCwd) + "/autostart-system").c_str(), 1);
    // The program's place, which names its autorun value.
    COptionCtrl().SetPathInfo((std::string(szCwd) + "/Parvel").c_str());
    SetIdleTimeSource(nullptr);
    PointOptionsAt(*m_devnet, {OptionText::MessageUrl, OptionText::UpdateClientUrl, OptionText::QueryLink});
    SetOptionText(OptionText::AccountLoginUrl, m_devnet->Url("cas_http"));
    m_strQueryTokenUrl = m_devnet->Url("querytoken");
    g_pszQueryTokenUrl = m_strQueryTokenUrl.c_str();
    SetMinuteToOff(10);
    SetFirstRun(0);
    SetMiniSizeAtExit(0);
    // A real sign-on, so that the revalidation has a ticket-granting ticket to show.
    char* pszSession = nullptr;
    char* pszTgt = nullptr;
    // The session and ticket strings come back allocated by CAS_login; they are freed once
    // SetUserInfo has them.
    ASSERT_EQ(CAS_login(m_devnet->Url("cas_http").c_str(), "demo", "velkor2026", &pszSession, &pszTgt), 1)
        << m_devnet->Log();
    COptionCtrl().SetUserInfo("demo", pszSession, pszTgt);
    free(pszSession);
    free(pszTgt);
    MakeFrame();
}

void CFrameTest::MakeFrame()
{
    CClientFixture::MakeFrame();
    ::SetProp(m_hFrame, GetParvelTitle(), (HANDLE)(ULONG_PTR)PROP_INSTANCE_MARK);
}

void CFrameTest::TearDown()
{
    SetIdleTimeSource(nullptr);
    // Any message box raised while the frame is torn down is answered at once, so teardown cannot
    // block on one.
    AnswerMessageBoxes("IDOK");
    CClientFixture::TearDown();
}
