// The application object and the program's start.
#include <wx/wx.h>
#include <algorithm>
#include <climits>
#include <vector>
#include <unistd.h>
#include "WndRecord.h"
#include "CWinApp.h"
#include "CAppDocuments.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)
IMPLEMENT_DYNAMIC(CWinAppEx, CWinApp)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
END_MESSAGE_MAP()

static CWinApp* g_pApp = nullptr;
// Application objects alive, the newest last: an object made for a while (a test's) gives the
// application back to the one before it when it goes.
static std::vector<CWinApp*>& Apps()
{
    // Made on the heap and never freed, so the list still exists when a global application
    // object's destructor runs at process exit.
    static auto* v = new std::vector<CWinApp*>;
    return *v;
}

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_lpCmdLine(""), m_nCmdShow(SW_SHOWNORMAL), m_hInstance(nullptr), m_pszAppName(nullptr),
      m_pszRegistryKey(nullptr), m_pszProfileName(nullptr), m_pszExeName(nullptr), m_argc(0), m_argv(nullptr),
      m_pDocManager(nullptr)
{
    // The newest object becomes the application at once, so AfxGetApp answers before AfxWinMain
    // runs.
    g_pApp = this;
    Apps().push_back(this);
    // The application object is not deleted when its thread ends; it lives as long as its own
    // storage.
    m_bAutoDelete = FALSE;
    if (lpszAppName)
    {
        m_strAppName = lpszAppName;
        // The pointer aims into m_strAppName, so it stays valid only while that string is
        // unchanged.
        m_pszAppName = m_strAppName;
    }
}

CWinApp::~CWinApp()
{
    // The application owns the document manager that AddDocTemplate made.
    delete m_pDocManager;
    m_pDocManager = nullptr;
    auto& apps = Apps();
    apps.erase(std::remove(apps.begin(), apps.end(), this), apps.end());
    // The application falls back to the newest object still alive, or to null when none is left.
    g_pApp = apps.empty() ? nullptr : apps.back();
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

int CWinApp::Run()
{
    AfxRunMessageLoop();
    // ExitInstance's value becomes the exit code; the message loop's own code is dropped.
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    return CWinThread::OnIdle(lCount);
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_strRegistryKey;
    // The profile name is the application name's pointer, which may still be null before
    // AfxWinMain fills it in.
    m_pszProfileName = m_pszAppName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString s;
    s.LoadString(nIDRegistryKey);
    SetRegistryKey(s);
}

void CWinApp::LoadStdProfileSettings(UINT)
{
    // The program keeps no recent-file list of its own.
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIcon(nullptr, MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadIcon(LPCSTR lpszResourceName) const
{
    return ::LoadIcon(nullptr, lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT) const
{
    // Every resource id gives the standard arrow.
    return ::LoadCursor(nullptr, IDC_ARROW);
}

HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const
{
    return ::LoadCursor(nullptr, lpszCursorName);
}

void CWinApp::OnAppExit()
{
    // With a main window, WM_CLOSE lets it close the usual way, and its destruction ends the loop
    // through CWnd::OnNcDestroy. Without one, the loop is ended directly.
    if (m_pMainWnd)
        m_pMainWnd->PostMessage(WM_CLOSE);
    else
        PostQuitMessage(0);
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

CWnd* AfxGetMainWnd()
{
    // A thread of the framework has a main window of its own (none for a worker); the GUI
    // thread and threads the framework did not start see the application's.
    CWinThread* pThread = AfxGetThread();
    if (pThread && pThread != g_pApp)
        return pThread->GetMainWnd();
    return g_pApp ? g_pApp->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    return g_pApp ? g_pApp->m_hInstance : nullptr;
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

LPCSTR AfxGetAppName()
{
    return g_pApp && g_pApp->m_pszAppName ? g_pApp->m_pszAppName : "";
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    CWnd* pMain = AfxGetMainWnd();
    // The box is owned by the main window only while that window is visible; otherwise it has no
    // owner.
    HWND hOwner = pMain && ::IsWindowVisible(pMain->m_hWnd) ? pMain->m_hWnd : nullptr;
    return ::MessageBox(hOwner, lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString s;
    s.LoadString(nIDPrompt);
    return AfxMessageBox(s, nType, nIDHelp);
}

BOOL AfxInitRichEdit2()
{
    return TRUE;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce)
{
    // Any non-null struct succeeds; its fields are not read.
    return picce != nullptr;
}

int AfxWinMain(int argc, char** argv)
{
    // A global application object must already exist. Without one, the process exits with 1 before
    // wx is started.
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return 1;
    if (!AfxWinInit(argc, argv))
        return 1;
    pApp->m_argc = argc;
    pApp->m_argv = argv;
    char exe[PATH_MAX];
    // readlink does not add a terminator, so its length is used and one byte is kept back. When it
    // fails, argv[0] is used instead.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path = n > 0 ? std::string(exe, (size_t)n) : std::string(argc > 0 ? argv[0] : "");
    // Keeps what follows the last slash and cuts at the first dot. For example, "/opt/x/tool.bin"
    // gives "tool". A path with no slash is kept whole, because npos + 1 wraps to 0.
    std::string name = path.substr(path.find_last_of('/') + 1);
    pApp->m_strExeName = name.substr(0, name.find('.')).c_str();
    pApp->m_pszExeName = pApp->m_strExeName;
    if (!pApp->m_pszAppName)
    {
        pApp->m_strAppName = pApp->m_strExeName;
        pApp->m_pszAppName = pApp->m_strAppName;
    }
    std::string cmd;
    // The arguments after the program's name, joined by single blanks: "a", "b c" gives "a b c".
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            cmd += ' ';
        cmd += argv[i];
    }
    pApp->m_strCmdLine = cmd.c_str();
    pApp->m_lpCmdLine = pApp->m_strCmdLine;
    int nResult;
    // A failed InitInstance destroys any main window it made and skips the loop, but ExitInstance
    // still runs.
    if (!pApp->InitInstance())
    {
        if (pApp->m_pMainWnd)
            pApp->m_pMainWnd->DestroyWindow();
        nResult = pApp->ExitInstance();
    }
    else
        nResult = pApp->Run();
    // Runs on both paths, after ExitInstance.
    AfxWinTerm();
    return nResult;
}

namespace
{
CAppDocuments* (*g_pfnMakeDocuments)() = nullptr;
}  // namespace

void CAppDocuments::SetMaker(CAppDocuments* (*pfnMake)())
{
    g_pfnMakeDocuments = pfnMake;
}

CAppDocuments* CAppDocuments::Make()
{
    return g_pfnMakeDocuments ? g_pfnMakeDocuments() : nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // The manager is made on first use. When no maker is registered it stays null, and the
    // template is not recorded.
    if (!m_pDocManager)
        m_pDocManager = CAppDocuments::Make();
    if (m_pDocManager)
        m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return m_pDocManager ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount()
{
    return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0;
}

void CWinApp::OnFileNew()
{
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
}
