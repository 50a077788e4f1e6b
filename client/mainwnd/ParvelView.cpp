// CParvelView: a page tab's browser view and the page's window.external.
#include "ParvelView.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "CDocTemplate.h"
#include "CMenu.h"
#include "CodePage.h"
#include "DocHostSite.h"
#include "FileApi.h"
#include "FormatMessage.h"
#include "ImportOrderThread.h"
#include "InternetCookie.h"
#include "MainFrm.h"
#include "OptionCtrl.h"
#include "ParvelApp.h"
#include "ParvelDoc.h"
#include "PrintWaybillThread.h"
#include "Process.h"
#include "Scrivo.h"
#include "resource.h"

namespace
{
// Written over the page by OnDocumentComplete when the page source contains "CAS Authentication
// failed".
const char kSignOnFailedNotice[] =
    "<html><head><title>提示</title></head><body><p align='center'><font color='#000000'>"
    "当前业务系统正在更新或者升级暂停使用，请及时联系系统管理员获取帮助</font></p></html>";
// A format string with one %s, filled by OnNavigateError with the escaped next transfer address,
// which the button then navigates to.
const char kNavigateFailedNotice[] =
    "<html><head><title>提示</title></head><body><p align='center'><font color='#000000'>"
    "当前业务系统正在更新或者升级暂停使用，请及时联系系统管理员获取帮助</font></p><p align='center'>"
    "<button type='button' onclick=\"javascript:location.href='%s'\">进入内部事务</button></p></html>";

// How long a closing last page waits for the server to answer its logout.
const UINT_PTR TIMER_SIGN_OFF = 1;
// If neither OnDocumentComplete nor OnNavigateError answers the logout within this time, OnTimer
// ends the sign-off anyway.
const UINT kSignOffTimeoutMs = 10000;
// A page script call that the page cannot take now is tried again this often, for this long.
const UINT_PTR TIMER_PAGE_SCRIPT = 2;
const UINT kPageScriptRetryMs = 200;
// Measured from each call's dwSince, so a call that stays busy is tried about 300 times, 200 ms
// apart, before it is dropped.
const DWORD kPageScriptWaitMs = 60000;

// The methods of window.external; their dispatch ids are their places, from 1.
const wchar_t* const kExternalNames[] = {L"printReady",     L"printMailLable", L"openTabView", L"getImportResult",
                                         L"importOrder",    L"showWaitDialog", L"hideWaitDialog", L"startWork"};

// Null when there is no main window or it is not a CMainFrame; every caller checks for that.
CMainFrame* MainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

void TrimWorkingSet()
{
    // Passing -1 for both sizes asks Windows to remove as many of the process's pages as it can
    // from its working set.
    SetProcessWorkingSetSize(GetCurrentProcess(), (SIZE_T)-1, (SIZE_T)-1);
}

// Argument i of a call, counted in call order, as ANSI text; NULL when it is missing.
const char* ArgText(DISPPARAMS* pParams, UINT i, std::string& buffer)
{
    if (!pParams || i >= pParams->cArgs)
        return nullptr;
    // rgvarg holds arguments last-first, so with cArgs 2, argument 0 is rgvarg[1]. The returned
    // pointer lives in buffer, which is why Invoke gives each argument its own buffer.
    const VARIANT& v = pParams->rgvarg[pParams->cArgs - 1 - i];
    if (v.vt != VT_BSTR)
        return nullptr;
    buffer = v.bstrVal ? CCodePage::WideToAnsi(std::wstring(v.bstrVal, SysStringLen(v.bstrVal))) : std::string();
    return buffer.c_str();
}

// An address from the server as the notice's button takes it: a script string in single quotes
// inside a double-quoted attribute. Quotes, backslashes and markup become escapes, so the text
// stays text; the two bytes of a GBK character stay together (a trail byte may be 0x5C).
std::string NoticeScriptText(const char* pszText)
{
    std::string out;
    for (const unsigned char* p = (const unsigned char*)pszText; p && *p; ++p)
    {
        const unsigned char c = *p;
        // A lead byte from 0x81 to 0xFE is copied together with the byte after it, so a trail byte
        // of 0x5C is never escaped as a backslash. A lead byte at the very end is copied alone.
        if (c >= 0x81 && c <= 0xFE && p[1])
        {
            out += (char)c;
            out += (char)*++p;
        }
        else if (c == '\\' || c == '\'' || c == '"' || c == '<' || c == '>' || c == '&' || c < 0x20 || c == 0x7F)
        {
            char sz[8];
            // For example, ' becomes \x27 and < becomes \x3c.
            snprintf(sz, sizeof(sz), "\\x%02x", c);
            out += sz;
        }
        else
            out += (char)c;
    }
    return out;
}

void SetBool(VARIANT* pResult, BOOL b)
{
    if (!pResult)
        return;
    VariantInit(pResult);
    pResult->vt = VT_BOOL;
    pResult->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}
}  // namespace

IMPLEMENT_DYNCREATE(CParvelView, CHtmlView)

BEGIN_MESSAGE_MAP(CParvelView, CHtmlView)
    ON_COMMAND(ID_REFRESH_PAGE, &CParvelView::OnRefreshPage)
    ON_COMMAND(ID_GO_BACK, &CParvelView::OnGoBack)
    ON_COMMAND(ID_GO_FORWARD, &CParvelView::OnGoForward)
    ON_COMMAND(ID_CLOSE_OTHER_PAGES, &CParvelView::OnCloseOtherPages)
    ON_UPDATE_COMMAND_UI(ID_CLOSE_OTHER_PAGES, &CParvelView::OnUpdateClosePages)
    ON_COMMAND(ID_CLOSE_ALL_PAGES, &CParvelView::OnCloseAllPages)
    ON_UPDATE_COMMAND_UI(ID_CLOSE_ALL_PAGES, &CParvelView::OnUpdateClosePages)
    ON_UPDATE_COMMAND_UI(ID_GO_FORWARD, &CParvelView::OnUpdateGoForward)
    ON_UPDATE_COMMAND_UI(ID_GO_BACK, &CParvelView::OnUpdateGoBack)
    ON_WM_PARENTNOTIFY()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CParvelView::CParvelView()
    : m_bCanGoForward(FALSE), m_bCanGoBack(FALSE), m_pHtmlDoc(nullptr), m_pExternal(new CExternal(this))
{
}

CParvelView::~CParvelView()
{
    // Detaching clears the object's view pointer, so a page still holding window.external gets
    // E_UNEXPECTED from Invoke. Release then drops the view's own reference.
    m_pExternal->Detach();
    m_pExternal->Release();
    // Calls still queued when the view goes are logged as undelivered, never run.
    for (const PENDING_SCRIPT& call : m_pendingScripts)
        Scrivo::trace("页面已关闭，%s未能送达", call.strFunction.GetString());
    if (m_pHtmlDoc)
    {
        m_pHtmlDoc->Release();
        m_pHtmlDoc = nullptr;
    }
}

BOOL CParvelView::CreateControlSite(COleControlContainer* pContainer, COleControlSite** ppSite, UINT, REFCLSID)
{
    *ppSite = new CDocHostSite(pContainer, this);
    return TRUE;
}

void CParvelView::OnInitialUpdate()
{
    CHtmlView::OnInitialUpdate();
    if (CDocument* pDoc = GetDocument())
        pDoc->SetTitle("页面加载中....");
    // Only the first view opens the login address, built as login URL?service=first link. The
    // cookies are set first so that this request carries the session and ticket.
    if (g_bFirstNavigation)
    {
        const COptionData& options = COptionCtrl::GetOptionData();
        CString strUrl;
        strUrl.Format("%s?service=%s", options.GetAccountLoginUrl().GetString(), options.GetFirstLink().GetString());
        InternetSetCookieA(strUrl, "JSESSIONID", options.GetSessionId());
        InternetSetCookieA(strUrl, "CASTGC", options.GetTGT());
        Navigate2(strUrl);
        g_bFirstNavigation = false;
    }
    TrimWorkingSet();
}

void CParvelView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    TrimWorkingSet();
    CHtmlView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

HRESULT CParvelView::OnShowContextMenu(DWORD, LPPOINT ppt, IUnknown*, IDispatch*)
{
    CMenu menu;
    if (menu.LoadMenu(IDR_PAGE_EDIT_MENU))
        if (CMenu* pPopup = menu.GetSubMenu(0))
        {
            SetForegroundWindow();
            // With no point given, the menu opens at 0,0. SetForegroundWindow lets the menu close
            // when the user clicks elsewhere.
            POINT pt = ppt ? *ppt : POINT{0, 0};
            pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
        }
    // The browser shows no menu of its own.
    return S_OK;
}

HRESULT CParvelView::OnGetExternal(LPDISPATCH* lppDispatch)
{
    // The caller receives its own reference and releases it.
    m_pExternal->AddRef();
    *lppDispatch = m_pExternal;
    return S_OK;
}

void CParvelView::OnCommandStateChange(long nCommand, BOOL bEnable)
{
    CHtmlView::OnCommandStateChange(nCommand, bEnable);
    // Remembered so the Back and Forward update handlers can enable their commands without asking
    // the browser.
    if (nCommand == CSC_NAVIGATEFORWARD)
        m_bCanGoForward = bEnable;
    else if (nCommand == CSC_NAVIGATEBACK)
        m_bCanGoBack = bEnable;
}

void CParvelView::OnTitleChange(LPCSTR lpszText)
{
    CDocument* pDoc = GetDocument();
    // Titles are taken only while the page is interactive, and never if they contain "http", so an
    // address shown as a title does not become the tab's name.
    if (pDoc && GetReadyState() == READYSTATE_INTERACTIVE && lpszText && !strstr(lpszText, "http"))
        pDoc->SetTitle(lpszText);
}

void CParvelView::OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel)
{
    if (CWnd* pMainWnd = AfxGetMainWnd())
        pMainWnd->SendMessage(WM_NEW_BROWSER, (WPARAM)ppDisp, 0);
    *Cancel = FALSE;
}

void CParvelView::OnDocumentComplete(LPCSTR lpszURL)
{
    CHtmlView::OnDocumentComplete(lpszURL);
    // While signing off, the logout page loading ends the sign-off and closes the tab; nothing
    // else in this handler runs.
    if (m_nSignOff == SIGN_OFF_SENT)
    {
        EndSignOff();
        return;
    }
    // Rebinds m_pHtmlDoc to the new document, which page script calls rely on.
    RefreshHtmlDocument();

    // The source is read first, while the page's process is idle; laid out anew, it would answer
    // only once it has drawn the page again. The wait runs posted messages: one may close the tab.
    const HWND hWnd = GetSafeHwnd();
    CString strSource;
    const BOOL bSource = GetSource(strSource);
    // hWnd was taken before the wait; if the view was destroyed meanwhile, none of its members are
    // touched.
    if (!::IsWindow(hWnd))
        return;

    // Laid out again, a little larger than the frame, so the page repaints whole. The frame's
    // client area is the base each time, so repeated loads do not grow the view.
    CRect rc;
    if (CWnd* pParent = GetParent())
        pParent->GetClientRect(&rc);
    else
        GetClientRect(&rc);
    MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    // The first move resets the view to the frame's size, so the 4-pixel-larger second move is
    // always a real resize.
    MoveWindow(rc.left, rc.top, rc.Width() + 4, rc.Height() + 4, TRUE);

    if (bSource && strSource.Find("CAS Authentication failed") >= 0)
        WritePageHtml(kSignOnFailedNotice);
}

void CParvelView::OnNavigateError(LPCSTR lpszURL, LPCSTR, DWORD, BOOL* pbCancel)
{
    if (m_nSignOff == SIGN_OFF_SENT)
    {
        EndSignOff();
        *pbCancel = FALSE;
        return;
    }
    CMainFrame* pFrame = MainFrame();
    // Once the menu is loaded, errors are left to the browser to show.
    if (pFrame && pFrame->m_bMenuLoaded)
    {
        *pbCancel = FALSE;
        return;
    }
    const CString strUrl = lpszURL ? lpszURL : "";
    // A failed first link sends the main window to its home page and loads the menu. Returning
    // here leaves *pbCancel as the browser passed it.
    if (strUrl.CompareNoCase(COptionCtrl::GetOptionData().GetFirstLink()) == 0)
    {
        if (CWnd* pMainWnd = AfxGetMainWnd())
            pMainWnd->SendMessage(WM_COMMAND, ID_HOME_PAGE);
        if (CMainFrame* p = MainFrame())
            p->LoadXmlMenu();
        return;
    }
    // With transfer entries A, B, C, a failure on A writes the notice with a button to B. A
    // failure on the entry that has no next one (C) goes home instead.
    for (int i = 0; i < theApp.m_nTransUrlCount; ++i)
    {
        const char* pszEntry = theApp.GetTransUrl(i);
        if (!pszEntry || strUrl.CompareNoCase(pszEntry) != 0)
            continue;
        const char* pszNext = theApp.GetTransUrl(i + 1);
        if (!pszNext)
        {
            if (CWnd* pMainWnd = AfxGetMainWnd())
                pMainWnd->SendMessage(WM_COMMAND, ID_HOME_PAGE);
            if (CMainFrame* p = MainFrame())
                p->LoadXmlMenu();
        }
        else
        {
            CString strNotice;
            strNotice.Format(kNavigateFailedNotice, NoticeScriptText(pszNext).c_str());
            WritePageHtml(strNotice);
        }
        break;
    }
    *pbCancel = FALSE;
}

HRESULT CParvelView::OnShowMessage(HWND, LPOLESTR lpstrText, LPOLESTR lpstrCaption, DWORD dwType, LPOLESTR, DWORD,
                                   LRESULT* plResult)
{
    // If the library cannot load, S_FALSE lets the browser show its own message box.
    HMODULE hShdoclc = LoadLibraryA("SHDOCLC.DLL");
    if (!hShdoclc)
        return S_FALSE;
    CString strCaption = CCodePage::WideToAnsi(lpstrCaption ? lpstrCaption : L"").c_str();
    char szStandard[256] = "";
    LoadString(hShdoclc, 128, szStandard, sizeof(szStandard));
    // Only the browser's standard caption (string 128 of SHDOCLC.DLL) is replaced; page-supplied
    // captions stay. The button pressed is returned through plResult.
    if (strCaption == szStandard)
        strCaption = "qwe";
    const std::string strText = CCodePage::WideToAnsi(lpstrText ? lpstrText : L"");
    int nButton = MessageBox(strText.c_str(), strCaption, dwType);
    if (plResult)
        *plResult = nButton;
    FreeLibrary(hShdoclc);
    return S_OK;
}

BOOL CParvelView::SignOff()
{
    // Returns FALSE once sign-off is done or the view has no window. A second call while the
    // logout is pending returns TRUE without navigating again.
    if (m_nSignOff == SIGN_OFF_DONE || !GetSafeHwnd())
        return FALSE;
    if (m_nSignOff == SIGN_OFF_NONE)
    {
        // Closing the view at once would cancel the request: the ticket would stay valid.
        Navigate2(COptionCtrl::GetOptionData().GetAccountLogoutUrl());
        m_nSignOff = SIGN_OFF_SENT;
        SetTimer(TIMER_SIGN_OFF, kSignOffTimeoutMs, nullptr);
    }
    return TRUE;
}

void CParvelView::EndSignOff()
{
    KillTimer(TIMER_SIGN_OFF);
    // Set to done before the close is posted, so a later SignOff returns FALSE and later load
    // events fall through to normal handling.
    m_nSignOff = SIGN_OFF_DONE;
    if (CWnd* pFrame = GetParentFrame())
        pFrame->PostMessage(WM_CLOSE);
}

void CParvelView::OnTimer(UINT_PTR nIDEvent)
{
    // The sign-off timer counts only while the logout is pending; an expiry after EndSignOff is
    // ignored.
    if (nIDEvent == TIMER_SIGN_OFF && m_nSignOff == SIGN_OFF_SENT)
    {
        EndSignOff();
        return;
    }
    if (nIDEvent == TIMER_PAGE_SCRIPT)
    {
        DeliverPendingScripts();
        return;
    }
    CHtmlView::OnTimer(nIDEvent);
}

void CParvelView::WritePageHtml(LPCSTR lpszHtml)
{
    LPDISPATCH pDisp = GetHtmlDocument();
    if (!pDisp)
        return;
    IHTMLDocument2* pDoc = nullptr;
    if (SUCCEEDED(pDisp->QueryInterface(IID_IHTMLDocument2, (void**)&pDoc)) && pDoc)
    {
        std::wstring wide = CCodePage::AnsiToWide(lpszHtml ? lpszHtml : "");
        // IHTMLDocument2::write takes a SAFEARRAY of VARIANTs. SafeArrayDestroy clears its
        // element, which frees the BSTR.
        SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 1);
        VARIANT* pParam = nullptr;
        SafeArrayAccessData(psa, (void**)&pParam);
        pParam->vt = VT_BSTR;
        pParam->bstrVal = SysAllocStringLen(wide.data(), (UINT)wide.size());
        SafeArrayUnaccessData(psa);
        pDoc->write(psa);
        SafeArrayDestroy(psa);
        pDoc->Release();
    }
    pDisp->Release();
}

BOOL CParvelView::RefreshHtmlDocument()
{
    // The old pointer is released first, so after a failure m_pHtmlDoc is null and
    // TryScriptFunction reports failure with no stale document.
    if (m_pHtmlDoc)
    {
        m_pHtmlDoc->Release();
        m_pHtmlDoc = nullptr;
    }
    LPDISPATCH pDisp = GetHtmlDocument();
    if (!pDisp)
        return FALSE;
    HRESULT hr = pDisp->QueryInterface(IID_IHTMLDocument2, (void**)&m_pHtmlDoc);
    pDisp->Release();
    if (FAILED(hr) || !m_pHtmlDoc)
    {
        m_pHtmlDoc = nullptr;
        MessageBox("Failed to get HTML document COM object", GetParvelTitle(), MB_OK);
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Commands

void CParvelView::OnRefreshPage()
{
    Refresh();
}

void CParvelView::OnGoBack()
{
    GoBack();
}

void CParvelView::OnGoForward()
{
    GoForward();
}

void CParvelView::OnCloseOtherPages()
{
    CDocument* pMine = GetDocument();
    CWinApp* pApp = AfxGetApp();
    for (POSITION posTemplate = pApp->GetFirstDocTemplatePosition(); posTemplate;)
    {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(posTemplate);
        // Closing changes the template's list: take the documents first.
        std::vector<CDocument*> docs;
        for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
            if (CDocument* pDoc = pTemplate->GetNextDoc(pos))
                docs.push_back(pDoc);
        for (CDocument* pDoc : docs)
            if (pDoc != pMine)
                pDoc->OnCloseDocument();
    }
}

void CParvelView::OnCloseAllPages()
{
    AfxGetApp()->CloseAllDocuments(FALSE);
}

void CParvelView::OnUpdateClosePages(CCmdUI* pCmdUI)
{
    // Enabled only when more than one document is open.
    pCmdUI->Enable(AfxGetApp()->GetOpenDocumentCount() > 1);
}

void CParvelView::OnUpdateGoForward(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bCanGoForward);
}

void CParvelView::OnUpdateGoBack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bCanGoBack);
}

void CParvelView::OnParentNotify(UINT message, LPARAM lParam)
{
    // The page closed its own window: its tab goes with it.
    if (LOWORD(message) == WM_DESTROY)
    {
        CWnd* pBrowser = GetBrowserWnd();
        // The window being destroyed is matched against the browser window or, when GetBrowserWnd
        // gives none, the AFX_IDW_PANE_FIRST child.
        if ((pBrowser && (HWND)lParam == pBrowser->GetSafeHwnd()) ||
            (!pBrowser && GetDlgItem(AFX_IDW_PANE_FIRST) && (HWND)lParam == GetDlgItem(AFX_IDW_PANE_FIRST)->GetSafeHwnd()))
        {
            if (CWnd* pFrame = GetParentFrame())
                pFrame->PostMessage(WM_CLOSE);
            return;
        }
    }
    CHtmlView::OnParentNotify(message, lParam);
}

// ---------------------------------------------------------------------------------------------
// window.external

BOOL CParvelView::PrintMailLable(LPCSTR lpszOrderNo, LPCSTR lpszSize)
{
    // Queued (emptied first above 100 entries) with its size cut to 8 bytes and split at "*";
    // one worker per label.
    StartLabelPrint(lpszOrderNo, lpszSize);
    return TRUE;
}

BOOL CParvelView::OpenTabView(LPCSTR lpszText)
{
    if (!lpszText || !*lpszText)
        return FALSE;
    const char* pBar = strchr(lpszText, '|');
    if (!pBar)
        return FALSE;
    Navigate2(pBar + 1);
    return TRUE;
}

CString CParvelView::GetImportResult()
{
    char szTemp[260] = "";
    GetTempPath(sizeof(szTemp), szTemp);
    CString strPath;
    strPath.Format("%sImportReslt.tmp", szTemp);
    // A missing file gives an empty result. The text is kept only up to its first NUL when it
    // becomes a CString.
    FILE* f = fopen(strPath, "r");
    if (!f)
        return CString();
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        text.append(buf, n);
    fclose(f);
    return CString(text.c_str());
}

BOOL CParvelView::ImportOrder()
{
    return StartOrderImport();
}

void CParvelView::ShowWaitDialog(LPCSTR lpszText)
{
    theApp.ShowWaitDialog(lpszText ? lpszText : "");
}

void CParvelView::HideWaitDialog()
{
    theApp.CloseWaitDialog();
}

void CParvelView::StartWork()
{
    if (CMainFrame* pFrame = MainFrame())
        pFrame->LoadXmlMenu();
}

HRESULT CParvelView::CExternal::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == IID_IDispatch)
    {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CParvelView::CExternal::Release()
{
    // The object deletes itself when the last reference goes, whether it is the view's or the
    // page's.
    const ULONG nRef = --m_nRef;
    if (nRef == 0)
        delete this;
    return nRef;
}

HRESULT CParvelView::CExternal::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
{
    if (!rgszNames || !rgDispId || cNames < 1)
        return E_INVALIDARG;
    // Only the first name is resolved. Ids are positions in kExternalNames from 1, so
    // "openTabView" gets 3.
    rgDispId[0] = DISPID_UNKNOWN;
    for (size_t i = 0; i < sizeof(kExternalNames) / sizeof(kExternalNames[0]); ++i)
        if (rgszNames[0] && wcscmp(rgszNames[0], kExternalNames[i]) == 0)
        {
            rgDispId[0] = (DISPID)(i + 1);
            return S_OK;
        }
    return DISP_E_UNKNOWNNAME;
}

HRESULT CParvelView::CExternal::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* pParams, VARIANT* pResult,
                                       EXCEPINFO*, UINT*)
{
    // a0 and a1 keep the argument text alive until the view method returns.
    std::string a0, a1;
    if (pResult)
        VariantInit(pResult);
    if (!m_pView)
        return E_UNEXPECTED;
    switch (id)
    {
    case 1:  // printReady
        SetBool(pResult, TRUE);
        return S_OK;
    case 2:  // printMailLable
        SetBool(pResult, m_pView->PrintMailLable(ArgText(pParams, 0, a0), ArgText(pParams, 1, a1)));
        return S_OK;
    case 3:  // openTabView
        SetBool(pResult, m_pView->OpenTabView(ArgText(pParams, 0, a0)));
        return S_OK;
    case 4:  // getImportResult
        if (pResult)
        {
            std::wstring w = CCodePage::AnsiToWide(m_pView->GetImportResult().GetString());
            pResult->vt = VT_BSTR;
            // The page owns the returned BSTR. showWaitDialog, hideWaitDialog and startWork return
            // VT_EMPTY.
            pResult->bstrVal = SysAllocStringLen(w.data(), (UINT)w.size());
        }
        return S_OK;
    case 5:  // importOrder
        SetBool(pResult, m_pView->ImportOrder());
        return S_OK;
    case 6:  // showWaitDialog
        m_pView->ShowWaitDialog(ArgText(pParams, 0, a0));
        return S_OK;
    case 7:  // hideWaitDialog
        m_pView->HideWaitDialog();
        return S_OK;
    case 8:  // startWork
        m_pView->StartWork();
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// ---------------------------------------------------------------------------------------------
// Page script functions

BOOL CParvelView::InvokePageScript(CParvelView* pView, LPCSTR lpszFunction, LPCSTR lpszArg1, LPCSTR lpszArg2,
                                   LPCSTR lpszArg3, VARIANT* pResult)
{
    CStringArray args;
    // Exactly three arguments are always passed, with a null given as an empty string.
    args.Add(lpszArg1 ? lpszArg1 : "");
    args.Add(lpszArg2 ? lpszArg2 : "");
    args.Add(lpszArg3 ? lpszArg3 : "");
    return CallScriptFunction(pView, lpszFunction, args, pResult);
}

BOOL CParvelView::CallScriptFunction(CParvelView* pView, LPCSTR lpszFunction, const CStringArray& args,
                                     VARIANT* pResult)
{
    const SCRIPT_CALL result = TryScriptFunction(pView, lpszFunction, args, pResult);
    // Unlike DeliverPageScript, a busy page is not retried: the call is logged and reported as
    // FALSE.
    if (result == SCRIPT_BUSY)
        Scrivo::trace("页面暂不能执行脚本，%s未调用", lpszFunction ? lpszFunction : "");
    return result == SCRIPT_CALLED;
}

CParvelView::SCRIPT_CALL CParvelView::TryScriptFunction(CParvelView* pView, LPCSTR lpszFunction,
                                                        const CStringArray& args, VARIANT* pResult)
{
    if (!pView)
        return SCRIPT_FAILED;
    // The script calls wait while posted messages run: one may close the tab meanwhile.
    const HWND hView = pView->GetSafeHwnd();
    IDispatch* pScript = nullptr;
    if (!pView->m_pHtmlDoc || FAILED(pView->m_pHtmlDoc->get_Script(&pScript)) || !pScript)
    {
        pView->MessageBox("函数GetJScrip调用失败！", GetParvelTitle(), MB_OK);
        return SCRIPT_FAILED;
    }
    std::wstring name = CCodePage::AnsiToWide(lpszFunction ? lpszFunction : "");
    LPOLESTR names[1] = {name.data()};
    DISPID dispid = DISPID_UNKNOWN;
    HRESULT hr = pScript->GetIDsOfNames(IID_NULL, names, 1, 0x0800, &dispid);
    if (FAILED(hr) || !::IsWindow(hView))
    {
        // A page without the function is told nothing; one that cannot run script now may
        // have it.
        pScript->Release();
        // Only RPC_E_SERVERCALL_RETRYLATER with the view still open counts as busy; any other
        // failure, or a view that has closed, is a plain failure.
        return hr == RPC_E_SERVERCALL_RETRYLATER && ::IsWindow(hView) ? SCRIPT_BUSY : SCRIPT_FAILED;
    }
    const UINT nArgs = (UINT)args.GetSize();
    // At least one slot exists even with no arguments; DISPPARAMS then gets a null array.
    std::vector<VARIANT> params(nArgs ? nArgs : 1);
    for (UINT i = 0; i < nArgs; ++i)
    {
        // Automation takes the last argument first.
        VARIANT& v = params[nArgs - 1 - i];
        VariantInit(&v);
        std::wstring w = CCodePage::AnsiToWide(args.GetAt((INT_PTR)i).GetString());
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringLen(w.data(), (UINT)w.size());
    }
    DISPPARAMS dp{nArgs ? params.data() : nullptr, nullptr, nArgs, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excep{};
    UINT nArgErr = 0;
    hr = pScript->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, &excep, &nArgErr);
    // Every argument BSTR is freed whatever Invoke returned.
    for (UINT i = 0; i < nArgs; ++i)
        VariantClear(&params[i]);
    if (excep.bstrSource)
        SysFreeString(excep.bstrSource);
    if (excep.bstrDescription)
        SysFreeString(excep.bstrDescription);
    pScript->Release();
    if (hr == RPC_E_SERVERCALL_RETRYLATER)
    {
        VariantClear(&result);
        return ::IsWindow(hView) ? SCRIPT_BUSY : SCRIPT_FAILED;
    }
    if (FAILED(hr))
    {
        VariantClear(&result);
        if (!::IsWindow(hView))
            return SCRIPT_FAILED;
        char* pszText = nullptr;
        DWORD n = FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, (DWORD)hr,
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT), (LPSTR)&pszText, 0, nullptr);
        // System text for the HRESULT is shown when FormatMessage has one, otherwise fixed text.
        pView->MessageBox(n && pszText ? pszText : "FormatMessage Netive Error", GetParvelTitle(), MB_OK);
        if (pszText)
            LocalFree((HANDLE)pszText);
        return SCRIPT_FAILED;
    }
    if (pResult)
        VariantCopy(pResult, &result);
    VariantClear(&result);
    return SCRIPT_CALLED;
}

void CParvelView::DeliverPageScript(LPCSTR lpszFunction, LPCSTR lpszArg1, LPCSTR lpszArg2, LPCSTR lpszArg3)
{
    PENDING_SCRIPT call;
    call.strFunction = lpszFunction ? lpszFunction : "";
    call.args.Add(lpszArg1 ? lpszArg1 : "");
    call.args.Add(lpszArg2 ? lpszArg2 : "");
    call.args.Add(lpszArg3 ? lpszArg3 : "");
    // The 60-second limit counts from this moment, so time spent waiting in the queue counts
    // against it.
    call.dwSince = GetTickCount();
    // Calls keep their order: one that comes while others wait waits behind them.
    if (m_pendingScripts.empty() && !m_bDeliveringScripts)
    {
        const HWND hWnd = GetSafeHwnd();
        const SCRIPT_CALL result = TryScriptFunction(this, call.strFunction, call.args, nullptr);
        if (!::IsWindow(hWnd))
        {
            if (result != SCRIPT_CALLED)
                Scrivo::trace("页面已关闭，%s未能送达", call.strFunction.GetString());
            return;
        }
        // A call that ran, or failed for a reason other than busy, ends here and is never queued.
        if (result != SCRIPT_BUSY)
            return;
    }
    Scrivo::trace("页面暂不能执行脚本，%s稍后送达", call.strFunction.GetString());
    m_pendingScripts.push_back(call);
    SetTimer(TIMER_PAGE_SCRIPT, kPageScriptRetryMs, nullptr);
}

void CParvelView::DeliverPendingScripts()
{
    // A try waits while posted messages and timers run: this timer must not start a second one.
    if (m_bDeliveringScripts)
        return;
    // No ticks arrive while the loop runs; the timer restarts only when the front call is still
    // busy.
    KillTimer(TIMER_PAGE_SCRIPT);
    const HWND hWnd = GetSafeHwnd();
    m_bDeliveringScripts = true;
    while (!m_pendingScripts.empty())
    {
        // Copied, because the loop pops the front after trying it.
        const PENDING_SCRIPT call = m_pendingScripts.front();
        const SCRIPT_CALL result = TryScriptFunction(this, call.strFunction, call.args, nullptr);
        if (!::IsWindow(hWnd))
            return;  // the view has gone, and has logged what it still held
        // A call queued at tick 1000 and still busy at 61200 has waited 60200 ms, at least 60000,
        // so it is logged and dropped, and the next call is tried.
        if (result == SCRIPT_BUSY && GetTickCount() - call.dwSince < kPageScriptWaitMs)
        {
            m_bDeliveringScripts = false;
            SetTimer(TIMER_PAGE_SCRIPT, kPageScriptRetryMs, nullptr);
            return;
        }
        if (result == SCRIPT_BUSY)
            Scrivo::trace("页面一直不能执行脚本，%s未能送达", call.strFunction.GetString());
        m_pendingScripts.pop_front();
    }
    m_bDeliveringScripts = false;
}
