/*
 * Implements a view class on top of a WebKit web view. The view owns a CHost for its whole life,
 * and that host owns the CHtmlBrowserWnd holding the engine view. Most methods forward to the
 * host's current WebKitWebView and do nothing when there is none. OnCreate builds the browser
 * control, OnSize keeps it filling the client area, and OnDestroy marks the shared host token dead
 * before it disconnects and deletes the control; deferred callbacks that hold the token then leave
 * the view alone. Navigate2 makes a new control when a page closed the old one, and CBrowserObject
 * links a GetApplication result back to its host. The event hooks and document-host UI methods are
 * defaults for derived views to override.
 */
#include <webkit2/webkit2.h>
#include "HtmlView.h"
#include "CRefCounted.h"
#include "HtmlViewHost.h"
#include "HtmlBrowserWnd.h"
#include "CodePage.h"
#include "AfxRes.h"

IMPLEMENT_DYNCREATE(CHtmlView, CView)

BEGIN_MESSAGE_MAP(CHtmlView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_COMMAND(ID_EDIT_CUT, &CHtmlView::OnEditCut)
    ON_COMMAND(ID_EDIT_COPY, &CHtmlView::OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, &CHtmlView::OnEditPaste)
END_MESSAGE_MAP()

namespace
{
// CBrowserObject answers to this interface id, and AfxHostOfBrowserObject asks for it; a dispatch
// pointer that does not answer to it yields no host.
const IID IID_IWebBrowserApp = {0x0002DF05, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The browser object of a view: what a page's new window is placed into.
class CBrowserObject : public CRefCounted<IDispatch>
{
public:
    // Holds the token it shares with the host, so the object can outlive the view and still tell
    // whether its host is alive.
    CBrowserObject(std::shared_ptr<CHostToken> token, CHtmlView::CHost* pHost) : m_token(token), m_pHost(pHost) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // All three ids return the same IDispatch pointer with a reference added, which the caller
        // must release.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IWebBrowserApp)
        {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Scripted calls find no names or members; the object is only recognised through the interface
    // id.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Null once OnDestroy or the host's destructor has cleared bAlive, so a stale object never
    // yields a deleted host.
    CHtmlView::CHost* Host() const { return m_token->bAlive ? m_pHost : nullptr; }

private:
    std::shared_ptr<CHostToken> m_token;
    // Not owned; it is only read through Host(), and only while the token says the host lives.
    CHtmlView::CHost* m_pHost;
};
}  // namespace

CHtmlView::CHost* AfxHostOfBrowserObject(IDispatch* pDisp)
{
    void* p = nullptr;
    // No host for null input, for an object without the interface, or for a query that hands back
    // no pointer.
    if (!pDisp || FAILED(pDisp->QueryInterface(IID_IWebBrowserApp, &p)) || !p)
        return nullptr;
    auto* pObject = static_cast<CBrowserObject*>(static_cast<IDispatch*>(p));
    CHtmlView::CHost* pHost = pObject->Host();
    // Releases the reference QueryInterface added; the returned host pointer carries no reference
    // of its own.
    pObject->Release();
    return pHost;
}

// The host is created with the view and deleted in the destructor, so m_pHost is never null while
// the view exists.
CHtmlView::CHtmlView() : m_pHost(new CHost(this)) {}

CHtmlView::~CHtmlView()
{
    // The host's destructor clears the token, disconnects the engine view and releases the site.
    delete m_pHost;
}

int CHtmlView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CView::OnCreate(lpcs) == -1)
        return -1;
    // Class id passed to CreateControlSite; the base CreateControlSite here never makes a site, so
    // m_pSite is only filled by an override that returns one.
    static const CLSID CLSID_WebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
    COleControlSite* pSite = nullptr;
    if (CreateControlSite(this, &pSite, AFX_IDW_PANE_FIRST, CLSID_WebBrowser) && pSite)
        m_pHost->m_pSite = pSite;
    // Window creation fails (-1) when no browser control could be made.
    return CreateBrowserControl() ? 0 : -1;
}

BOOL CHtmlView::CreateBrowserControl()
{
    // A control that a page closed goes first.
    if (CHtmlBrowserWnd* pOld = m_pHost->m_pBrowser)
    {
        // A control whose window still exists is kept. Only one whose window is gone, which
        // CloseLater does when a page closes itself, is deleted and replaced.
        if (pOld->GetSafeHwnd())
            return TRUE;
        m_pHost->m_pBrowser = nullptr;
        delete pOld;
    }
    auto* pBrowser = new CHtmlBrowserWnd;
    // MakeWebView connects the host's signal handlers before the window takes the engine view; if
    // the window cannot be created, the new window object is deleted.
    if (!pBrowser->CreateBrowser(m_pHost->MakeWebView(nullptr), this, AFX_IDW_PANE_FIRST))
    {
        delete pBrowser;
        return FALSE;
    }
    m_pHost->m_pBrowser = pBrowser;
    pBrowser->m_pSignalData = m_pHost;
    CRect rc;
    GetClientRect(&rc);
    // Fills the client area at once; OnSize keeps it that size from then on.
    pBrowser->MoveWindow(0, 0, rc.Width(), rc.Height());
    return TRUE;
}

void CHtmlView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // No resize while there is no control or while its window is destroyed.
    if (m_pHost->m_pBrowser && m_pHost->m_pBrowser->GetSafeHwnd())
        m_pHost->m_pBrowser->MoveWindow(0, 0, cx, cy);
}

void CHtmlView::OnDestroy()
{
    // Cleared first, so deferred callbacks that run after this point do nothing for this view:
    // CloseLater, deferred error pages, title queries and cookie waits.
    m_pHost->m_token->bAlive = false;
    if (CHtmlBrowserWnd* pBrowser = m_pHost->m_pBrowser)
    {
        // Disconnect removes this host's handlers and key from the engine view, so no host handler
        // runs while the window is destroyed.
        if (WebKitWebView* pWebView = pBrowser->GetWebView())
            m_pHost->Disconnect(pWebView);
        // Cleared before DestroyWindow, so code that runs during destruction sees no browser.
        m_pHost->m_pBrowser = nullptr;
        if (pBrowser->GetSafeHwnd())
            pBrowser->DestroyWindow();
        delete pBrowser;
    }
    CView::OnDestroy();
}

CWnd* CHtmlView::GetBrowserWnd() const
{
    CHtmlBrowserWnd* p = m_pHost->m_pBrowser;
    // Null when a page closed its window; Navigate2 takes that as the cue to make a new control.
    return p && p->GetSafeHwnd() ? p : nullptr;
}

// Uses only the URL and the post data; the flags, target frame and headers are ignored.
void CHtmlView::Navigate2(LPCSTR lpszURL, DWORD, LPCSTR, LPCSTR, LPVOID lpvPostData, DWORD dwPostDataLen)
{
    if (!lpszURL)
        return;
    // A view whose page closed its window gets a new control for the next page.
    if (!GetBrowserWnd() && GetSafeHwnd() && !CreateBrowserControl())
        return;
    // Post data is taken as raw bytes of the given length; a null pointer or a zero length gives a
    // plain load with no body.
    std::string post = lpvPostData && dwPostDataLen ? std::string(static_cast<const char*>(lpvPostData), dwPostDataLen)
                                                    : std::string();
    // The URL is converted from the ANSI code page to UTF-8; the load itself starts later, in
    // CHost::Navigate, once cookies are stored.
    m_pHost->Navigate(CCodePage::AnsiToUtf8(lpszURL), post);
}

void CHtmlView::GoBack()
{
    WebKitWebView* p = m_pHost->WebView();
    // Uses the host's CanGoBack, which stops at the first page this connection showed rather than
    // using the engine's whole history.
    if (p && m_pHost->CanGoBack(p))
        webkit_web_view_go_back(p);
}

void CHtmlView::GoForward()
{
    WebKitWebView* p = m_pHost->WebView();
    if (p && m_pHost->CanGoForward(p))
        webkit_web_view_go_forward(p);
}

void CHtmlView::Refresh()
{
    if (WebKitWebView* p = m_pHost->WebView())
        webkit_web_view_reload(p);
}

void CHtmlView::Stop()
{
    if (WebKitWebView* p = m_pHost->WebView())
        webkit_web_view_stop_loading(p);
}

READYSTATE CHtmlView::GetReadyState() const
{
    // Kept by the host's load handlers: LOADING when a load starts, INTERACTIVE on commit,
    // COMPLETE when a committed load finishes or a load fails.
    return m_pHost->m_readyState;
}

CString CHtmlView::GetLocationURL() const
{
    const char* uri = m_pHost->Uri();
    // Empty when Uri() is null: there is no engine view, or a pooled view still shows an earlier
    // address and is not loading.
    return uri ? CString(CCodePage::Utf8ToAnsi(uri).c_str()) : CString();
}

CString CHtmlView::GetLocationName() const
{
    WebKitWebView* p = m_pHost->WebView();
    const char* title = p ? webkit_web_view_get_title(p) : nullptr;
    // Falls back to the location URL when the page has no title.
    return title ? CString(CCodePage::Utf8ToAnsi(title).c_str()) : GetLocationURL();
}

BOOL CHtmlView::GetSource(CString& refString)
{
    refString.Empty();
    WebKitWebView* p = m_pHost->WebView();
    WebKitWebResource* resource = p ? webkit_web_view_get_main_resource(p) : nullptr;
    if (!resource)
        return FALSE;
    // Shared by this call and the engine callback. The callback deletes only its own heap-held
    // shared_ptr copy, so an answer that arrives after the wait has given up still writes into a
    // live Read.
    struct Read
    {
        bool bDone = false;
        std::string data;
        bool bOk = false;
    };
    auto* pRead = new std::shared_ptr<Read>(std::make_shared<Read>());
    std::shared_ptr<Read> read = *pRead;
    webkit_web_resource_get_data(
        resource, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* pr = static_cast<std::shared_ptr<Read>*>(data);
            gsize len = 0;
            guchar* bytes = webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source), result, &len, nullptr);
            if (bytes)
            {
                (*pr)->data.assign(reinterpret_cast<char*>(bytes), len);
                (*pr)->bOk = true;
                g_free(bytes);
            }
            (*pr)->bDone = true;
            delete pr;
        },
        pRead);
    // Waits until the callback sets bDone or the limit in the third argument is reached; a timeout
    // leaves bOk false and the call fails.
    AfxWaitUntil([](void* pv) -> BOOL { return static_cast<Read*>(pv)->bDone; }, read.get(), 5000);
    if (!read->bOk)
        return FALSE;
    // The resource's bytes go into the string unconverted, unlike the URL and title, which pass
    // through Utf8ToAnsi.
    refString = CString(read->data.data(), (int)read->data.size());
    return TRUE;
}

LPDISPATCH CHtmlView::GetHtmlDocument() const
{
    if (!m_pHost->WebView())
        return nullptr;
    return AfxNewHtmlDocument(m_pHost);
}

LPDISPATCH CHtmlView::GetApplication() const
{
    // Carries the host token, so the object can be handed to another view's OnNewWindow2 and
    // resolved there through AfxHostOfBrowserObject.
    return new CBrowserObject(m_pHost->m_token, m_pHost);
}

// These event hooks do nothing here. The host calls them from engine signals and checks its token
// afterwards, in case a handler destroyed the view.
void CHtmlView::OnDocumentComplete(LPCSTR) {}
void CHtmlView::OnNavigateError(LPCSTR, LPCSTR, DWORD, BOOL*) {}
void CHtmlView::OnTitleChange(LPCSTR) {}
void CHtmlView::OnCommandStateChange(long, BOOL) {}
// Leaving the dispatch null makes OnWebCreate refuse the page's new window.
void CHtmlView::OnNewWindow2(LPDISPATCH*, BOOL*) {}

// Always reports no site, so m_pSite stays null unless a derived view overrides this.
BOOL CHtmlView::CreateControlSite(COleControlContainer*, COleControlSite** ppSite, UINT, REFCLSID)
{
    if (ppSite)
        *ppSite = nullptr;
    return FALSE;
}

// The defaults, as the framework's HTML view has them.
HRESULT CHtmlView::OnShowContextMenu(DWORD, LPPOINT, IUnknown*, IDispatch*) { return S_FALSE; }
HRESULT CHtmlView::OnGetHostInfo(DOCHOSTUIINFO*) { return S_OK; }
HRESULT CHtmlView::OnShowUI(DWORD, IUnknown*, IUnknown*, IUnknown*, IUnknown*) { return S_FALSE; }
HRESULT CHtmlView::OnHideUI() { return S_OK; }
HRESULT CHtmlView::OnUpdateUI() { return S_OK; }
HRESULT CHtmlView::OnEnableModeless(BOOL) { return S_OK; }
HRESULT CHtmlView::OnDocWindowActivate(BOOL) { return S_OK; }
HRESULT CHtmlView::OnFrameWindowActivate(BOOL) { return S_OK; }
HRESULT CHtmlView::OnResizeBorder(LPCRECT, IUnknown*, BOOL) { return S_OK; }
HRESULT CHtmlView::OnTranslateAccelerator(LPMSG, const GUID*, DWORD) { return S_FALSE; }
HRESULT CHtmlView::OnGetOptionKeyPath(LPOLESTR*, DWORD) { return S_FALSE; }
HRESULT CHtmlView::OnGetDropTarget(IUnknown*, IUnknown**) { return S_FALSE; }
// Clears the out pointer so a caller never reads an unset value.
HRESULT CHtmlView::OnGetExternal(LPDISPATCH* lppDispatch)
{
    if (lppDispatch)
        *lppDispatch = nullptr;
    return S_FALSE;
}
HRESULT CHtmlView::OnTranslateUrl(DWORD, LPOLESTR, LPOLESTR*) { return S_FALSE; }
HRESULT CHtmlView::OnFilterDataObject(IUnknown*, IUnknown**) { return S_FALSE; }

// Runs the editing command on the current engine view; with no engine view nothing happens.
static void Edit(CHtmlView::CHost* pHost, const char* command)
{
    if (WebKitWebView* p = pHost->WebView())
        webkit_web_view_execute_editing_command(p, command);
}

void CHtmlView::OnEditCut() { Edit(m_pHost, WEBKIT_EDITING_COMMAND_CUT); }
void CHtmlView::OnEditCopy() { Edit(m_pHost, WEBKIT_EDITING_COMMAND_COPY); }
void CHtmlView::OnEditPaste() { Edit(m_pHost, WEBKIT_EDITING_COMMAND_PASTE); }
