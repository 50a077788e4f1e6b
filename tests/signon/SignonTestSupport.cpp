/*
 * Supports the sign-on tests with three pieces: a global environment that puts a stubs folder
 * ahead of PATH, a dialog subclass that records its controls right after OnInitDialog, and a
 * runner that keeps the dialog modal on the calling thread while a second thread drives it. The
 * driver starts only once m_hReady is set, and OnInitDialog sets it last. The record helpers read
 * and truncate the message-box and program-start logs.
 */
#include "SignonTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include "KernelObject.h"
#include <unistd.h>
#include "CodePage.h"
#include "ClientEnvironment.h"
#include "GuiWait.h"
#include "TestFiles.h"

namespace
{
// Set in SetUp once the scratch folder exists, so StubFolder and SetStubPrograms need the
// environment set up first.
std::string g_strFolder;

// Drops empty lines, so "a\n\nb\n" gives {"a","b"}.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// Program starts find the stand-ins of the stubs folder first.
class CSignonEnvironment : public CClientEnvironment
{
public:
    CSignonEnvironment() : CClientEnvironment("signon_tests", "parvel-signon") {}
    void SetUp() override
    {
        CClientEnvironment::SetUp();
        // A failed base SetUp leaves PATH and the stubs folder untouched.
        if (::testing::Test::HasFatalFailure())
            return;
        g_strFolder = Folder();
        mkdir((g_strFolder + "/stubs").c_str(), 0755);
        // Replaces PATH entirely, so only the stubs folder, /usr/bin and /bin are searched, in
        // that order.
        setenv("PATH", (g_strFolder + "/stubs:/usr/bin:/bin").c_str(), 1);
    }
};

const ::testing::Environment* const s_env = ::testing::AddGlobalTestEnvironment(new CSignonEnvironment);
}  // namespace

BOOL CTestLoginDlg::OnInitDialog()
{
    BOOL bResult = CLoginDlg::OnInitDialog();
    m_afterInit.bOkEnabled = GetDlgItem(IDOK)->IsWindowEnabled();
    m_afterInit.bCancelEnabled = GetDlgItem(IDCANCEL)->IsWindowEnabled();
    // The dialog itself is not shown yet: read the controls' own visibility.
    m_afterInit.bProgressVisible = (m_progress.GetStyle() & WS_VISIBLE) != 0;
    CWnd* pStatus = GetDlgItem(1048);
    m_afterInit.bStatusVisible = (pStatus->GetStyle() & WS_VISIBLE) != 0;
    pStatus->GetWindowText(m_afterInit.strStatus);
    GetWindowRect(&m_afterInit.rcWindow);
    m_afterInit.rcInitial = m_rcInitial;
    m_progress.GetWindowRect(&m_afterInit.rcProgress);
    // Converted to the dialog's client coordinates, as the STATE field expects.
    ScreenToClient(&m_afterInit.rcProgress);
    CWnd* pFocus = CWnd::GetFocus();
    m_afterInit.nFocusId = pFocus ? pFocus->GetDlgCtrlID() : 0;
    // Set last so that every recorded field is filled before the driver thread sees a non-null
    // handle.
    m_hReady = m_hWnd;
    return bResult;
}

INT_PTR RunDialogDriven(CTestLoginDlg& dlg, const std::function<void(HWND)>& drive)
{
    std::atomic<bool> bDriverDone{false};
    std::thread driver([&] {
        PollUntil([&] { return dlg.m_hReady != nullptr; }, 15000);
        HWND hDlg = dlg.m_hReady;
        // A null handle after the wait means the dialog never initialised, so drive is skipped.
        if (hDlg)
        {
            drive(hDlg);
            // A dialog that ended itself goes away when its modal loop returns.
            PollUntil([&] { return !::IsWindow(hDlg); }, 500, 20);
            if (::IsWindow(hDlg))
                ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        }
        bDriverDone = true;
    });
    INT_PTR nResult = dlg.DoModal();
    // The driver may still be asking the GUI thread for something: serve it until it is done.
    WaitFor([&] { return bDriverDone.load(); }, 30000);
    driver.join();
    return nResult;
}

std::vector<std::string> MessageBoxTexts()
{
    std::vector<std::string> texts;
    for (const std::string& line : MessageBoxLines())
    {
        size_t tab = line.find('\t');
        // Keeps the text after the first tab and drops the caption, keeps a line with no tab
        // whole, and skips empty lines.
        if (!line.empty())
            texts.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
    }
    return texts;
}

std::vector<std::string> ShellStarts()
{
    return Lines(ShellLog());
}

void ClearRecords()
{
    ClearMessageBoxes();
    ClearShellLog();
}

std::string StubFolder()
{
    return g_strFolder + "/stubs";
}

void SetStubPrograms(const std::vector<std::string>& names)
{
    // Empties the folder first so that only the named programs remain, and discards the shell's
    // result.
    std::string cmd = "rm -f '" + StubFolder() + "'/*";
    (void)!system(cmd.c_str());
    for (const std::string& name : names)
    {
        std::string path = StubFolder() + "/" + name;
        // The temporary stream closes at the end of this statement, before chmod makes the file
        // executable.
        std::ofstream(path) << "#!/bin/sh\nexit 0\n";
        chmod(path.c_str(), 0755);
    }
}

CString WindowText(HWND hWnd)
{
    // GetWindowText cuts longer text to 511 characters to leave room for the terminator.
    char szText[512] = "";
    ::GetWindowText(hWnd, szText, sizeof(szText));
    return CString(szText);
}

