/*
 * Sets up one worker environment for the whole test run and keeps its scratch folder for
 * WorkFolder. CWorkerHost gets the workers' result and import messages on the GUI thread. It runs
 * an optional callback for each one, then records it under a mutex, so other threads read copies
 * through PrintResults and ImportPayloads. CWorkerTest creates a host before each test and makes
 * it theApp's main window. It undoes both afterwards.
 */
#include "WorkersEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include "WorkerEnvironment.h"
#include "KernelObject.h"
#include "ImportOrderThread.h"
#include "OptionCtrl.h"
#include "ParvelApp.h"
#include "PrintWaybillThread.h"
#include "Scrivo.h"
#include "X11Window.h"

namespace
{
std::string g_strFolder;

class CWorkersEnvironment : public CWorkerEnvironment
{
public:
    CWorkersEnvironment() : CWorkerEnvironment("workers_tests", "parvel-workers", "Parvel_workers", "ParvelWorkers") {}
    void SetUp() override
    {
        CWorkerEnvironment::SetUp();
        // Set only after the base SetUp has made the folder; before that WorkFolder returns an
        // empty string.
        g_strFolder = Folder();
    }
};
// Registering during static initialization puts the environment in place before any test runs;
// gtest owns the object.
const ::testing::Environment* const s_env = ::testing::AddGlobalTestEnvironment(new CWorkersEnvironment);
}  // namespace

const std::string& WorkFolder()
{
    return g_strFolder;
}

BOOL CWorkerHost::CreateHost()
{
    return CreateEx(0, nullptr, "Parvel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
}

std::vector<CWorkerHost::PRINT_RESULT> CWorkerHost::PrintResults()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_printResults;
}

std::vector<std::string> CWorkerHost::ImportPayloads()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_importPayloads;
}

LRESULT CWorkerHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PRINT_RESULT)
    {
        // The two parameters are read as C strings and copied here, while the sending worker still
        // waits.
        PRINT_RESULT result{ (const char*)wParam, (const char*)lParam };
        if (m_onPrintResult)
            m_onPrintResult(result);
        // The lock is taken after the callback, so a callback can call PrintResults or
        // ImportPayloads without deadlocking on this non-recursive mutex.
        std::lock_guard<std::mutex> guard(m_lock);
        m_printResults.push_back(result);
        return 0;
    }
    if (message == WM_IMPORT_DONE)
    {
        std::string payload = theApp.m_strImportData.GetString();
        if (m_onImportDone)
            m_onImportDone(payload);
        std::lock_guard<std::mutex> guard(m_lock);
        m_importPayloads.push_back(payload);
        return 0;
    }
    if (message == WM_TIMER && wParam == TIMER_IMPORT_PROGRESS)
    {
        ++m_nTicks;
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CWorkerTest::SetUp()
{
    ASSERT_TRUE(m_host.CreateHost());
    theApp.m_pMainWnd = &m_host;
    AnswerMessageBoxes("IDOK");
    ClearMessageBoxes();
}

void CWorkerTest::TearDown()
{
    // Cleared before the window is destroyed, so theApp never points at a destroyed host.
    theApp.m_pMainWnd = nullptr;
    m_host.DestroyWindow();
}
