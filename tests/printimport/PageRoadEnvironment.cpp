/*
 * Starts, once for the whole run, a devnet server process, points the program's options at it and
 * opens a maximised main frame with one document template, then gives tests helpers that open
 * browser tabs, run script in them, click their elements with real input and read what the frame
 * was told. CRoadFrame catches WM_PRINT_RESULT and WM_IMPORT_DONE in DefWindowProc, calls the
 * test's hooks and stores a report under m_lock, so PrintReports, ImportReports and ClearReports
 * take the same lock. CPageRoadTest::SetUp resets hooks, reports, print queue and message-box
 * answers before each test; its TearDown drops the hooks first, then waits for workers to finish
 * before closing tabs.
 */
#include "PageRoadEnvironment.h"

#include <cstdlib>
#include <sys/stat.h>
#include "ChildFrm.h"
#include "WorkerEnvironment.h"
#include "CMultiDocTemplate.h"
#include "CodePage.h"
#include "DevnetProcess.h"
#include "GuiWait.h"
#include "OptionCtrl.h"
#include "OptionOverrides.h"
#include "ParvelApp.h"
#include "ParvelDoc.h"
#include "ParvelView.h"
#include "PrintWaybillThread.h"
#include "RealInput.h"
#include "Scrivo.h"
#include "TestFiles.h"
#include "resource.h"

namespace
{
// Set in the environment's SetUp and cleared in its TearDown; the free helpers below read them.
std::string g_strFolder;
CDevnetProcess* g_pDevnet = nullptr;
CRoadFrame* g_pFrame = nullptr;

class CPageRoadEnvironment : public CWorkerEnvironment
{
public:
    CPageRoadEnvironment() : CWorkerEnvironment("printimport_tests", "parvel-printimport", "Parvel_road", "ParvelRoad") {}
    void SetUp() override
    {
        CWorkerEnvironment::SetUp();
        // A fatal failure in the base setup stops here, so no server or frame is started.
        if (::testing::Test::HasFatalFailure())
            return;
        g_strFolder = Folder();

        g_pDevnet = new CDevnetProcess();
        ASSERT_TRUE(g_pDevnet->IsReady()) << g_pDevnet->Log();
        // The program's first page goes to devnet's own home page.
        SetOptionText(OptionText::AccountLoginUrl, g_pDevnet->Url("home"));
        COptionCtrl().SetServerUrlInfo(g_pDevnet->Url("home").c_str(), "", "", "", "", "");
        UseServices(g_pDevnet->Url("labelpdf"), g_pDevnet->Url("import"));
        COptionCtrl().SetUserInfo("demo", "SID4711", "TGT-1");

        theApp.AddDocTemplate(new CMultiDocTemplate(IDR_ParvelTYPE, RUNTIME_CLASS(CParvelDoc),
                                                    RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CParvelView)));
        g_pFrame = new CRoadFrame;
        ASSERT_TRUE(g_pFrame->LoadFrame(IDR_MAINFRAME, 0xCF8000));
        theApp.m_pMainWnd = g_pFrame;
        g_pFrame->ShowWindow(SW_SHOWMAXIMIZED);
        g_pFrame->UpdateWindow();
        // The first tab makes the program's first navigation; later tabs load only their address.
        ASSERT_TRUE(OpenPage(g_pDevnet->Url("home")));
        CloseAllPages();
    }
    void TearDown() override
    {
        // The main-window pointer is detached before the frame is destroyed, and the pump lets the
        // destroy messages run before the server process goes.
        if (g_pFrame)
        {
            CloseAllPages();
            theApp.m_pMainWnd = nullptr;
            if (::IsWindow(g_pFrame->GetSafeHwnd()))
                g_pFrame->DestroyWindow();
            Pump(200);
            g_pFrame = nullptr;
        }
        delete g_pDevnet;
        g_pDevnet = nullptr;
        CWorkerEnvironment::TearDown();
    }
};
const ::testing::Environment* const s_env = ::testing::AddGlobalTestEnvironment(new CPageRoadEnvironment);

// Strings keep their stored length and a null BSTR gives ""; any nonzero VARIANT_BOOL reads as
// "true"; numbers use the program's own ANSI form; any other type, such as an empty or null script
// result, gives "".
std::string VariantToUtf8(const VARIANT& v)
{
    switch (v.vt)
    {
    case VT_BSTR:
        return v.bstrVal ? CCodePage::WideToUtf8(std::wstring(v.bstrVal, SysStringLen(v.bstrVal))) : std::string();
    case VT_BOOL:
        return v.boolVal ? "true" : "false";
    case VT_I4:
    case VT_R8:
        return AfxVariantToAnsi(v).GetString();
    default:
        return std::string();
    }
}

// Wraps text in single quotes, escaping quotes and backslashes: a'b becomes 'a\'b'.
std::string JsQuote(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
    {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}
}  // namespace

// Returns a copy under the lock, so the caller can read it while more reports arrive.
std::vector<CRoadFrame::PRINT_REPORT> CRoadFrame::PrintReports()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_printReports;
}

int CRoadFrame::ImportReports()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nImportReports;
}

void CRoadFrame::ClearReports()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_printReports.clear();
    m_nImportReports = 0;
}

// Both parameters are read as C strings, and the report notes whether the turn was held when it
// arrived. The hook runs before the lock is taken, so a hook that calls PrintReports does not
// block on the mutex. Every message still goes on to CMainFrame.
LRESULT CRoadFrame::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PRINT_RESULT)
    {
        PRINT_REPORT report{ (const char*)wParam, (const char*)lParam, TurnIsHeld() };
        if (m_onPrintResult)
            m_onPrintResult(report);
        std::lock_guard<std::mutex> guard(m_lock);
        m_printReports.push_back(report);
    }
    else if (message == WM_IMPORT_DONE)
    {
        if (m_onImportDone)
            m_onImportDone();
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_nImportReports;
    }
    return CMainFrame::DefWindowProc(message, wParam, lParam);
}

CRoadFrame* RoadFrame()
{
    return g_pFrame;
}

CDevnetProcess& Devnet()
{
    return *g_pDevnet;
}

const std::string& WorkFolder()
{
    return g_strFolder;
}

// Null when there is no frame, no active child or the active view is not a CParvelView.
CParvelView* ActivePage()
{
    CMDIChildWndEx* pChild = g_pFrame ? g_pFrame->MDIGetActive() : nullptr;
    CView* pView = pChild ? pChild->GetActiveView() : nullptr;
    return pView && pView->IsKindOf(RUNTIME_CLASS(CParvelView)) ? (CParvelView*)pView : nullptr;
}

// Counts documents over all templates, so one tab counts once.
int PageCount()
{
    int n = 0;
    POSITION pos = theApp.GetFirstDocTemplatePosition();
    while (CDocTemplate* pTemplate = pos ? theApp.GetNextDocTemplate(pos) : nullptr)
    {
        POSITION docPos = pTemplate->GetFirstDocPosition();
        while (docPos)
        {
            pTemplate->GetNextDoc(docPos);
            ++n;
        }
    }
    return n;
}

// Succeeds only if exactly one document was added and, within 20 seconds, the page is complete
// with the exact asked address; a redirect to another address makes it return null.
CParvelView* OpenPage(const std::string& strUrl)
{
    const int nBefore = PageCount();
    g_pFrame->OpenUrlInNewPage(strUrl.c_str(), "", "");
    CParvelView* pView = ActivePage();
    if (PageCount() != nBefore + 1 || !pView)
        return nullptr;
    bool bLoaded = WaitFor(
        [&] {
            return pView->GetReadyState() == READYSTATE_COMPLETE && pView->m_pHtmlDoc &&
                   std::string(pView->GetLocationURL().GetString()) == strUrl;
        },
        20000);
    return bLoaded ? pView : nullptr;
}

CParvelView* OpenBusinessPage(const std::string& strName)
{
    return OpenPage(g_pDevnet->Url("web") + "/kesta/biz/" + strName + ".php");
}

// The loop ends when no child is active or a close does not lower the count within a second, so a
// tab that stays ends it instead of spinning.
void CloseAllPages()
{
    // While the main window is shown the last tab stays (it goes home instead).
    for (int nPages = PageCount(); nPages > 0; nPages = PageCount())
    {
        CMDIChildWndEx* pChild = g_pFrame->MDIGetActive();
        if (!pChild)
            break;
        pChild->SendMessage(WM_CLOSE);
        if (!WaitFor([&] { return PageCount() < nPages; }, 1000))
            break;
    }
}

// Calls the document script's eval with the expression as a BSTR and converts the result; each
// interface is released once fetched. Any failure returns "", the same as an expression whose
// value is empty.
std::string PageEval(CHtmlView* pView, const std::string& strExpression)
{
    std::string result;
    IDispatch* pDisp = pView ? pView->GetHtmlDocument() : nullptr;
    if (!pDisp)
        return result;
    IHTMLDocument2* pDoc = nullptr;
    pDisp->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&pDoc));
    pDisp->Release();
    IDispatch* pScript = nullptr;
    if (pDoc)
    {
        pDoc->get_Script(&pScript);
        pDoc->Release();
    }
    if (!pScript)
        return result;
    std::wstring name = L"eval";
    LPOLESTR names[1] = { name.data() };
    DISPID id = DISPID_UNKNOWN;
    if (SUCCEEDED(pScript->GetIDsOfNames(IID_NULL, names, 1, 0x0800, &id)))
    {
        std::wstring code = CCodePage::Utf8ToWide(strExpression);
        VARIANT arg;
        VariantInit(&arg);
        arg.vt = VT_BSTR;
        arg.bstrVal = SysAllocStringLen(code.data(), (UINT)code.size());
        DISPPARAMS dp{ &arg, nullptr, 1, 0 };
        VARIANT value;
        VariantInit(&value);
        if (SUCCEEDED(pScript->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, &value, nullptr, nullptr)))
            result = VariantToUtf8(value);
        VariantClear(&value);
        VariantClear(&arg);
    }
    pScript->Release();
    return result;
}

std::string PageResult(CHtmlView* pView)
{
    return PageEval(pView, "document.getElementById('result').textContent");
}

// Wraps the page's print_complete so each call is logged as "o t k" before going on to the page's
// own function; the trailing '' keeps eval's result empty.
void RecordPrintCompletes(CHtmlView* pView)
{
    PageEval(pView,
             "window.printCompletes = []; window.pagePrintComplete = window.print_complete;"
             "window.print_complete = function (o, t, k) { window.printCompletes.push(o + ' ' + t + ' ' + k);"
             " return window.pagePrintComplete(o, t, k); }; ''");
}

// Splits the log on newlines: "a\nb" gives {"a","b"}, "a\n" gives {"a",""}, and "" gives no
// entries.
std::vector<std::string> RecordedPrintCompletes(CHtmlView* pView)
{
    std::vector<std::string> calls;
    std::string all = PageEval(pView, "window.printCompletes ? window.printCompletes.join('\\n') : ''");
    for (size_t pos = 0; !all.empty() && pos <= all.size();)
    {
        size_t end = all.find('\n', pos);
        if (end == std::string::npos)
            end = all.size();
        calls.push_back(all.substr(pos, end - pos));
        pos = end + 1;
    }
    return calls;
}

bool ClickPageButton(CHtmlView* pView, const std::string& strId)
{
    // Scrolls the element into view and takes the rounded centre of its box in client coordinates;
    // a missing element yields "", which fails the scan below.
    std::string where = PageEval(pView, "(function () { var e = document.getElementById(" + JsQuote(strId) +
                                            "); if (!e) return ''; e.scrollIntoView(); var r = e.getBoundingClientRect();"
                                            " return Math.round(r.left + r.width / 2) + ' ' +"
                                            " Math.round(r.top + r.height / 2); })()");
    int x = 0, y = 0;
    CWnd* pBrowser = pView->GetBrowserWnd();
    if (!pBrowser || sscanf(where.c_str(), "%d %d", &x, &y) != 2)
        return false;
    POINT pt = { x, y };
    // The click is real input, so the client point is turned into screen coordinates first.
    pBrowser->ClientToScreen(&pt);
    // No --sync: it waits for a motion that never comes when the pointer stands there already. The
    // server takes the click after the move either way.
    return XdoClickAt(pt.x, pt.y);
}

// The script runs from a zero timeout, so eval returns at once and a script that blocks, such as
// one opening a dialog, does not hold this call.
void RunInPage(CHtmlView* pView, const std::string& strScript)
{
    PageEval(pView, "setTimeout(function () { " + strScript + " }, 0); ''");
}

std::string ProgressPaneText()
{
    return g_pFrame->m_wndStatusBar.GetPaneText(2).GetString();
}

// Only the label and import service addresses are given; the other fields are passed empty.
void UseServices(const std::string& strLabelUrl, const std::string& strImportUrl)
{
    COptionCtrl().SetServerUrlInfo("", "", "", strLabelUrl.c_str(), strImportUrl.c_str(), "");
}

// Each test starts with the services pointing at devnet, an empty print queue, message boxes
// answered with OK and no hooks or old reports.
void CPageRoadTest::SetUp()
{
    ASSERT_TRUE(g_pFrame && g_pDevnet);
    UseServices(g_pDevnet->Url("labelpdf"), g_pDevnet->Url("import"));
    theApp.m_printQueue.RemoveAll();
    AnswerMessageBoxes("IDOK");
    ClearMessageBoxes();
    g_pFrame->m_onPrintResult = nullptr;
    g_pFrame->m_onImportDone = nullptr;
    g_pFrame->ClearReports();
}

void CPageRoadTest::TearDown()
{
    // The hooks hold the test's locals: a worker of a test that failed early must not reach them.
    g_pFrame->m_onPrintResult = nullptr;
    g_pFrame->m_onImportDone = nullptr;
    // No worker outlives its test.
    EXPECT_TRUE(WaitFor(
        [] { return !TurnIsHeld() && theApp.m_bImporting == 0 && theApp.m_waitDlg.GetSafeHwnd() == nullptr; }, 30000));
    CloseAllPages();
}
