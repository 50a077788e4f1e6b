// CHtmlView on real WebKit pages served by a local HTTP server: navigation with cookies and POST,
// events, new windows, a page closing itself, page message boxes, script errors, window.external
// and calls of page functions.
#include <gtest/gtest.h>

#include <httplib.h>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "AfxWin.h"
#include "CDocument.h"
#include "CMultiDocTemplate.h"
#include "GuiEnvironment.h"
#include "GuiWait.h"
#include "HtmlView.h"
#include "InternetCookie.h"
#include "CodePage.h"
#include "ProcessTree.h"
#include "HtmlViewHost.h"
#include "WebViewPool.h"
// After the platform's headers, whose TRUE the tests compare with.
#include <webkit2/webkit2.h>

namespace
{
// One request as the server saw it.
struct SeenRequest
{
    std::string method, path, body, cookie;
};

// Serves fixed HTML pages from a loopback port on a thread of its own and records every request it
// handles, so a test can both drive a view to a known page and check what the view actually sent
// (method, path, body, cookies).
class CPageServer
{
public:
    // Registers every route and the request logger before binding, then starts listening and
    // waits, within a bound, until the server runs, so the first navigation of a test is not
    // refused.
    CPageServer()
    {
        // Builds a whole UTF-8 document around a title and body; the title goes in as given, so
        // /page?title=first yields a page whose title is "first".
        auto page = [](const std::string& title, const std::string& body) {
            return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" +
                   body + "</body></html>";
        };
        // Called once for each request the server answers, on the server's worker threads; hence
        // m_seen is only touched under m_lock, which Seen also takes.
        m_server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard<std::mutex> g(m_lock);
            // httplib returns an empty string when the request carried no Cookie header, so a
            // missing header and an empty one read the same here.
            m_seen.push_back({req.method, req.path, req.body, req.get_header_value("Cookie")});
        });
        // Each title gives a distinct URL, which the history tests use to tell which page a back
        // or forward step landed on.
        m_server.Get("/page", [page](const httplib::Request& req, httplib::Response& res) {
            res.set_content(page(req.get_param_value("title"), "<p>page</p>"), "text/html; charset=utf-8");
        });
        // No title of its own: its script names it after the load.
        m_server.Get("/untitled", [](const httplib::Request&, httplib::Response& res) {
            // The title is set 50 ms after the load event, so it is reported only after the
            // document completed, never while the page is still interactive.
            res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>untitled</p><script>"
                            "window.addEventListener('load', function () { setTimeout(function () {"
                            " document.title = 'later'; }, 50); });</script></body></html>",
                            "text/html; charset=utf-8");
        });
        // Only POST reaches this route; the logger keeps the raw body, and the reply is the same
        // page whatever was posted.
        m_server.Post("/echo", [page](const httplib::Request&, httplib::Response& res) {
            res.set_content(page("posted", "<p>posted</p>"), "text/html; charset=utf-8");
        });
        // A 404 that still carries an HTML body, so the view both reports a navigate error and
        // completes a document.
        m_server.Get("/missing", [page](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(page("missing", "<p>no such page</p>"), "text/html; charset=utf-8");
        });
        // The page opens a new window while it loads, which is what raises the view's new-window
        // event.
        m_server.Get("/opener", [page](const httplib::Request&, httplib::Response& res) {
            res.set_content(page("opener", "<script>window.open('/page?title=popup');</script>"), "text/html; charset=utf-8");
        });
        // The page closes its own window 50 ms after its script runs.
        m_server.Get("/closer", [page](const httplib::Request&, httplib::Response& res) {
            res.set_content(page("closer", "<script>setTimeout(function(){window.close();},50);</script>"),
                            "text/html; charset=utf-8");
        });
        // The title records the confirm's answer: "answered true" when the site answers the box
        // with OK, "answered false" when the site takes the message and no box is shown.
        m_server.Get("/alert", [page](const httplib::Request&, httplib::Response& res) {
            res.set_content(page("alert", "<script>var r = confirm('sure?'); alert('hello ' + r);"
                                          "document.title = 'answered ' + r;</script>"),
                            "text/html; charset=utf-8");
        });
        // The first block throws; the second, a separate script element, still sets the title,
        // which shows that the error ended only its own block.
        m_server.Get("/error", [page](const httplib::Request&, httplib::Response& res) {
            res.set_content(page("error", "<script>undefinedFunction();</script>"
                                          "<script>document.title = 'still running';</script>"),
                            "text/html; charset=utf-8");
        });
        // Functions that CallPage invokes by name: join3 joins three strings with '|', fail
        // throws, callExt passes window.external.echo an undefined middle argument, and unknownExt
        // turns the failure of an unknown external name into the string "threw".
        m_server.Get("/script", [page](const httplib::Request&, httplib::Response& res) {
            res.set_content(page("script", "<script>function join3(a, b, c) { return a + '|' + b + '|' + c; }"
                                           "function fail() { throw new Error('broken'); }"
                                           "function callExt() { return window.external.echo('one', undefined, 'zwei');}"
                                           "function unknownExt() { try { window.external.nosuch(); return 'no'; }"
                                           " catch (e) { return 'threw'; } }"
                                           "</script>"),
                            "text/html; charset=utf-8");
        });
        // Binds to a free port on loopback first, so m_nPort, and with it every Url, is known
        // before the listener thread starts.
        m_nPort = m_server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until stop() is called, which is why it runs on its own thread.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        PollUntil([this] { return m_server.is_running(); }, 10000, 5);
    }
    // stop() must come first: it is what makes listen_after_bind return, and without it the join
    // would wait forever.
    ~CPageServer()
    {
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_nPort) + path; }
    // Returns a copy taken under the lock, so the caller may iterate while server threads keep
    // appending.
    std::vector<SeenRequest> Seen()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_seen;
    }
    // httplib's req.path excludes the query, so every /page?title=... request is counted under
    // "/page"; the list spans the whole suite, not one test.
    std::vector<SeenRequest> SeenPath(const std::string& path)
    {
        std::vector<SeenRequest> out;
        for (auto& r : Seen())
            if (r.path == path)
                out.push_back(r);
        return out;
    }

private:
    httplib::Server m_server;
    int m_nPort = 0;
    std::thread m_thread;
    std::mutex m_lock;
    // Appended by server threads and read by the test thread, always under m_lock.
    std::vector<SeenRequest> m_seen;
};

// window.external of the test views: echo joins its arguments ("-" for a missing one), flag is
// true, nothing returns nothing.
class CTestExternal : public IDispatch
{
public:
    // Only IUnknown and IDispatch are answered, both with this object; any other interface yields
    // E_NOINTERFACE and a null pointer.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = (riid == IID_IUnknown || riid == IID_IDispatch) ? this : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // Fixed counts: the object is a member of CTestView and lives exactly as long as the view, so
    // no count is kept and Release never frees it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // Only the first name is looked up: echo is 1, flag 2, nothing 3; any other name fails with
    // DISP_E_UNKNOWNNAME, which the page's unknownExt expects to see as a thrown error.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override
    {
        std::wstring n = names[0];
        ids[0] = n == L"echo" ? 1 : n == L"flag" ? 2 : n == L"nothing" ? 3 : DISPID_UNKNOWN;
        return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
    }
    // Every call is counted; id 1 and 2 fill *result, while id 3 and any other id leave it
    // untouched and still return S_OK.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        ++m_nCalls;
        if (id == 1)
        {
            std::string joined;
            for (UINT i = 0; i < dp->cArgs; ++i)
            {
                // DISPPARAMS holds the arguments last-first. For echo('one', undefined, 'zwei'),
                // rgvarg[2] is "one", rgvarg[1] is empty and rgvarg[0] is "zwei", so the joined
                // result reads "one,-,zwei".
                const VARIANT& v = dp->rgvarg[dp->cArgs - 1 - i];
                joined += (i ? "," : "") + (v.vt == VT_EMPTY ? std::string("-") : std::string(AfxVariantToAnsi(v)));
            }
            result->vt = VT_BSTR;
            // A newly allocated BSTR goes into *result; freeing it is left to whoever receives the
            // result.
            result->bstrVal = SysAllocString(CCodePage::AnsiToWide(joined).c_str());
        }
        else if (id == 2)
        {
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_TRUE;
        }
        return S_OK;
    }
    int m_nCalls = 0;
};

// The site of the test views: page message boxes are answered OK and recorded; script errors are
// counted.
class CTestSite : public COleControlSite, public IDocHostShowUI, public IOleCommandTarget
{
public:
    explicit CTestSite(CWnd* pContainer) : COleControlSite(pContainer) {}
    // All three IUnknown methods go to the base site, so the two extra interfaces share the site's
    // identity and reference count.
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return COleControlSite::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return COleControlSite::AddRef(); }
    ULONG Release() override { return COleControlSite::Release(); }

    // Records "text|caption|type" for each box and answers IDOK. For the /alert page the first
    // entry is "sure?|<caption>|" followed by the number MB_OKCANCEL|MB_ICONQUESTION, and the OK
    // makes confirm return true.
    HRESULT ShowMessage(HWND, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR, DWORD, LRESULT* pl) override
    {
        s_messages.push_back(CCodePage::WideToAnsi(text) + "|" + CCodePage::WideToAnsi(caption) + "|" +
                             std::to_string(type));
        *pl = IDOK;
        return S_OK;
    }
    HRESULT ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch*) override { return E_NOTIMPL; }
    HRESULT QueryStatus(const GUID*, ULONG, OLECMD[], void*) override { return OLECMDERR_E_NOTSUPPORTED; }
    // Handles only the doc-host command group; commands of any other group, or a null group, are
    // reported unsupported.
    HRESULT Exec(const GUID* group, DWORD id, DWORD, VARIANT* in, VARIANT*) override
    {
        if (!group || *group != CGID_DocHostCommandHandler)
            return OLECMDERR_E_NOTSUPPORTED;
        if (id == OLECMDID_SHOWSCRIPTERROR)
        {
            // The error is counted and reported handled; the /error test then expects the page's
            // next script to run.
            ++s_nScriptErrors;
            return S_OK;
        }
        // The page's message is offered first; a site that takes it shows it no box.
        if (id == OLECMDID_SHOWMESSAGE && in && in->vt == VT_BSTR)
        {
            // The message is recorded as UTF-8 whether or not it is taken, so s_offered shows
            // every offer in order.
            s_offered.push_back(CCodePage::WideToUtf8(in->bstrVal));
            if (s_bTakeMessages)
                return S_OK;
        }
        // An untaken message falls through to here; the /alert test expects it to go on to
        // ShowMessage as a box.
        return OLECMDERR_E_NOTSUPPORTED;
    }
    // These statics are shared by every site of every view. TearDown clears s_messages and
    // s_nScriptErrors only, so the test that uses s_offered and s_bTakeMessages resets them
    // itself.
    static inline std::vector<std::string> s_offered;
    static inline bool s_bTakeMessages = false;
    static inline std::vector<std::string> s_messages;
    static inline int s_nScriptErrors = 0;

protected:
    // Hands out the two extra interfaces by request; any other interface gets nullptr.
    void* GetSiteInterface(REFIID riid) override
    {
        if (riid == IID_IDocHostShowUI)
            return static_cast<IDocHostShowUI*>(this);
        if (riid == IID_IOleCommandTarget)
            return static_cast<IOleCommandTarget*>(this);
        return nullptr;
    }
};

// Appends every browser event to a vector, so a test waits for a vector to grow rather than for a
// callback; m_onError and m_onNewWindow let a test act while the event is still being handled.
class CTestView : public CHtmlView
{
    // Dynamic creation lets the document template build this view from its runtime class.
    DECLARE_DYNCREATE(CTestView)
public:
    std::vector<std::string> m_titles;
    std::vector<std::string> m_completed;
    std::vector<std::pair<long, BOOL>> m_commands;
    std::vector<std::pair<std::string, DWORD>> m_errors;
    // Runs parallel to m_titles: entry i is the ready state at the moment title i was reported.
    std::vector<READYSTATE> m_titleStates;
    std::function<void(CTestView*, BOOL*)> m_onError;
    std::function<void(LPDISPATCH*)> m_onNewWindow;
    int m_nBrowserGone = 0;
    CTestExternal m_external;

    // Load records this vector's size before navigating and waits for it to grow.
    void OnDocumentComplete(LPCSTR url) override { m_completed.push_back(url); }
    void OnTitleChange(LPCSTR text) override
    {
        m_titles.push_back(text);
        // The state is read at the time of the report, which is what separates a title given while
        // interactive from one set after the load.
        m_titleStates.push_back(GetReadyState());
    }
    // Entries come in the order they were reported, so the last entry for a command is its current
    // state (see LastCommandState).
    void OnCommandStateChange(long n, BOOL b) override { m_commands.push_back({n, b}); }
    void OnNavigateError(LPCSTR url, LPCSTR, DWORD code, BOOL* pbCancel) override
    {
        // The URL and status are recorded before the hook runs; the hook may write into the
        // document and set *pbCancel.
        m_errors.push_back({url, code});
        if (m_onError)
            m_onError(this, pbCancel);
    }
    // Without a hook *ppDisp is left as it came, and the test expects no new window to open then.
    void OnNewWindow2(LPDISPATCH* ppDisp, BOOL*) override
    {
        if (m_onNewWindow)
            m_onNewWindow(ppDisp);
    }
    // Returns the member object with no AddRef, which its fixed counts allow.
    HRESULT OnGetExternal(LPDISPATCH* pp) override
    {
        *pp = &m_external;
        return S_OK;
    }
    // Every control site of the view is a CTestSite, so page boxes and script errors reach its
    // statics.
    BOOL CreateControlSite(COleControlContainer* pContainer, COleControlSite** ppSite, UINT, REFCLSID) override
    {
        *ppSite = new CTestSite(pContainer);
        return TRUE;
    }

protected:
    // The low word carries the message of the child's event; WM_DESTROY means a child window, the
    // browser control in these tests, is being destroyed.
    afx_msg void OnParentNotify(UINT message, LPARAM)
    {
        if (LOWORD(message) == WM_DESTROY)
            ++m_nBrowserGone;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CHtmlView)
BEGIN_MESSAGE_MAP(CTestView, CHtmlView)
    ON_WM_PARENTNOTIFY()
END_MESSAGE_MAP()

class CTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CTestDoc)
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

CWinApp g_app("HtmlViewTest");

class HtmlViewTest : public ::testing::Test
{
protected:
    // One server serves the whole suite. The template is made and added to the app only once, even
    // if the suite is set up again, since nothing removes it.
    static void SetUpTestSuite()
    {
        s_server = new CPageServer;
        if (!s_pTemplate)
        {
            s_pTemplate = new CMultiDocTemplate(0, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CTestView));
            g_app.AddDocTemplate(s_pTemplate);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    // Closing every document also closes its frames and views; a closed view's web view may stay
    // idle for the next view, as the later tests show.
    void TearDown() override
    {
        g_app.CloseAllDocuments(FALSE);
        CTestSite::s_messages.clear();
        CTestSite::s_nScriptErrors = 0;
    }

    // A new page: document, top-level frame and view.
    CTestView* NewView()
    {
        // A null path opens a new, empty document, and the template makes its frame and CTestView;
        // this returns nullptr when that fails.
        CDocument* pDoc = s_pTemplate->OpenDocumentFile(nullptr);
        if (!pDoc)
            return nullptr;
        POSITION pos = pDoc->GetFirstViewPosition();
        return static_cast<CTestView*>(pDoc->GetNextView(pos));
    }
    // The count is taken before Navigate2, so a completion from an earlier page cannot satisfy the
    // wait; returns false on timeout. A 404 page with a body also completes.
    bool Load(CTestView* pView, const std::string& url, DWORD timeout = 15000)
    {
        size_t n = pView->m_completed.size();
        pView->Navigate2(url.c_str());
        return WaitFor([&] { return pView->m_completed.size() > n; }, timeout);
    }
    static inline CPageServer* s_server = nullptr;
    static inline CMultiDocTemplate* s_pTemplate = nullptr;
};

TEST_F(HtmlViewTest, CookiesSetBeforeNavigationReachTheFirstRequest)
{
    CTestView* pView = NewView();
    ASSERT_TRUE(pView);
    std::string url = s_server->Url("/page?title=cookies");
    // The cookies are set for the URL before the view has made any request.
    ASSERT_TRUE(InternetSetCookieA(url.c_str(), "JSESSIONID", "S1"));
    ASSERT_TRUE(InternetSetCookieA(url.c_str(), "CASTGC", "TGT-1"));
    ASSERT_TRUE(Load(pView, url));
    // The record spans the suite, so only the latest /page request, this test's, is checked.
    auto seen = s_server->SeenPath("/page");
    ASSERT_FALSE(seen.empty());
    EXPECT_NE(seen.back().cookie.find("JSESSIONID=S1"), std::string::npos) << seen.back().cookie;
    EXPECT_NE(seen.back().cookie.find("CASTGC=TGT-1"), std::string::npos) << seen.back().cookie;
    // Setting a cookie for a non-HTTP URL is expected to fail.
    EXPECT_FALSE(InternetSetCookieA("ftp://host/x", "A", "1"));
}

TEST_F(HtmlViewTest, PostBodyArrivesByteForByte)
{
    CTestView* pView = NewView();
    ASSERT_TRUE(pView);
    // A form-encoded body with GBK bytes, a blank and reserved characters.
    std::string body = "data=%7B%22k%22%3A%22%D6%D0+x%22%7D&sid=ab*c-1.2_3&empty=";
    size_t n = pView->m_completed.size();
    // The post data goes with an explicit byte length, so the '%', '+' and '*' characters are sent
    // as they stand.
    pView->Navigate2(s_server->Url("/echo").c_str(), 0, nullptr, nullptr, body.data(), (DWORD)body.size());
    // Waits for both the server's record and the view's completion, so neither can be checked too
    // early.
    ASSERT_TRUE(WaitFor([&] { return !s_server->SeenPath("/echo").empty() && pView->m_completed.size() > n + 0; }, 15000));
    auto seen = s_server->SeenPath("/echo");
    // Exactly one: no other test posts to /echo.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    // req.body is the raw body, so the escapes are compared undecoded, byte for byte.
    EXPECT_EQ(seen[0].body, body);
}

TEST_F(HtmlViewTest, TitleCommandStateAndReadyState)
{
    CTestView* pView = NewView();
    ASSERT_TRUE(pView);
    ASSERT_TRUE(Load(pView, s_server->Url("/page?title=first")));
    EXPECT_EQ(pView->GetReadyState(), READYSTATE_COMPLETE);
    ASSERT_TRUE(WaitFor([&] { return !pView->m_titles.empty(); }));
    EXPECT_EQ(pView->m_titles.back(), "first");
    // The title of a page that names itself is reported while the page is still interactive,
    // before its load completes.
    EXPECT_EQ(pView->m_titleStates.back(), READYSTATE_INTERACTIVE);
    ASSERT_TRUE(Load(pView, s_server->Url("/page?title=second")));
    // Back becomes enabled only once a second page is in the history.
    ASSERT_TRUE(WaitFor([&] {
        return !pView->m_commands.empty() && pView->m_commands.back() == std::make_pair(long(CSC_NAVIGATEBACK), TRUE);
    }));
    size_t n = pView->m_completed.size();
    pView->GoBack();
    ASSERT_TRUE(WaitFor([&] { return pView->m_completed.size() > n; }));
    EXPECT_NE(pView->GetLocationURL().Find("first"), -1);
    bool bForward = false;
    // Forward must have been reported enabled at some point after going back.
    for (auto& c : pView->m_commands)
        if (c == std::make_pair(long(CSC_NAVIGATEFORWARD), TRUE))
            bForward = true;
    EXPECT_TRUE(bForward);
}

TEST_F(HtmlViewTest, ATitleThatAPageWithoutOneGetsAfterItsLoadIsNoInteractiveTitle)
{
    CTestView* pView = NewView();
    ASSERT_TRUE(pView);
    ASSERT_TRUE(Load(pView, s_server->Url("/untitled")));
    // GetLocationName reads the current title, so this waits for the script's late title.
    ASSERT_TRUE(WaitFor([&] { return pView->GetLocationName() == "later"; }));
    // Lets any further title events arrive before they are checked.
    Pump(200);
    for (size_t i = 0; i < pView->m_titles.size(); ++i)
        EXPECT_NE(pView->m_titleStates[i], READYSTATE_INTERACTIVE) << pView->m_titles[i];
    // The next page with a title of its own tells it while interactive again.
    ASSERT_TRUE(Load(pView, s_server->Url("/page?title=own")));
    ASSERT_TRUE(WaitFor([&] { return !pView->m_titles.empty() && pView->m_titles.back() == "own"; }));
    EXPECT_EQ(pView->m_titleStates.back(), READYSTATE_INTERACTIVE);
}

// An address where nothing listens (a port just bound and let go).
std::string ClosedPortUrl()
{
    // Cached so both uses in the test compare against the same URL.
    static std::string s_url;
    if (s_url.empty())
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Binding to port 0 lets the kernel choose a free port; getsockname reads it back, and
        // closing the socket leaves nothing listening there.
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        close(fd);
        s_url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/refused";
    }
    return s_url;
}

TEST_F(HtmlViewTest, NavigateErrorsCarryTheStatusAndWrittenTextShows)
{
    CTestView* pView = NewView();
    ASSERT_TRUE(pView);
    // An HTTP error: its status; a refused connection: a network error code.
    ASSERT_TRUE(Load(pView, s_server->Url("/missing")));
    // One error only: the 404 page reports its status and still completes.
    ASSERT_EQ(pView->m_errors.size(), 1u);
    EXPECT_EQ(pView->m_errors[0].second, 404u);
    // During the second error, the hook writes a notice page into the current document and lets
    // the navigation go on.
    pView->m_onError = [](CTestView* v, BOOL* pbCancel) {
        IDispatch* pDisp = v->GetHtmlDocument();
        IHTMLDocument2* pDoc = nullptr;
        ASSERT_TRUE(pDisp);
        ASSERT_EQ(pDisp->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&pDoc)), S_OK);
        // write takes a SAFEARRAY of variants, here a single BSTR holding the whole HTML text.
        SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 1);
        psa->pvData[0].vt = VT_BSTR;
        psa->pvData[0].bstrVal = SysAllocString(L"<html><head><title>notice</title></head><body>n</body></html>");
        pDoc->write(psa);
        SafeArrayDestroy(psa);
        pDoc->Release();
        pDisp->Release();
        *pbCancel = FALSE;
    };
    size_t n = pView->m_completed.size();
    pView->Navigate2(ClosedPortUrl().c_str());
    // Waits for both the refused connection's error and a completed document; on failure it prints
    // both counts.
    ASSERT_TRUE(WaitFor([&] { return pView->m_errors.size() == 2 && pView->m_completed.size() > n; }, 15000))
        << pView->m_errors.size() << " " << pView->m_completed.size() - n;
    EXPECT_EQ(pView->m_errors[1].first, ClosedPortUrl());
    // Only the upper 16 bits are compared, so any code that shares that upper half passes,
    // whatever its low word.
    EXPECT_EQ(pView->m_errors[1].second & 0xFFFF0000u, 0x800C0000u);
    CString source;
    // The source holds the written notice, so the text written during the error is what shows.
    ASSERT_TRUE(pView->GetSource(source));
    EXPECT_NE(source.Find("notice"), -1);
}

TEST_F(HtmlViewTest, NewWindowShowsInTheViewGiven)
{
    CTestView* pView = NewView();
    CTestView* pTarget = NewView();
    ASSERT_TRUE(pView && pTarget);
    // The page's window.open is shown in the target view, whose application object the hook hands
    // back.
    pView->m_onNewWindow = [&](LPDISPATCH* pp) { *pp = pTarget->GetApplication(); };
    ASSERT_TRUE(Load(pView, s_server->Url("/opener")));
    ASSERT_TRUE(WaitFor([&] { return !pTarget->m_completed.empty(); }, 15000));
    EXPECT_NE(pTarget->m_completed.back().find("title=popup"), std::string::npos);
    // Without a view given, nothing opens.
    pView->m_onNewWindow = nullptr;
    ASSERT_TRUE(Load(pView, s_server->Url("/opener")));
    // The target still has one completion: without a hook, the second opener load opened nothing
    // in it.
    EXPECT_EQ(pTarget->m_completed.size(), 1u);
}

TEST_F(HtmlViewTest, PageClosingItsWindowDestroysTheBrowserControl)
{
    CTestView* pView = NewView();
    ASSERT_TRUE(pView);
    ASSERT_TRUE(Load(pView, s_server->Url("/closer")));
    // The browser child is destroyed exactly once, after which the view no longer holds a browser
    // window.
    ASSERT_TRUE(WaitFor([&] { return pView->m_nBrowserGone == 1; }, 10000));
    EXPECT_EQ(pView->GetBrowserWnd(), nullptr);
}

TEST_F(HtmlViewTest, TheBrowserControlIsAWindowOfItsOwnClassWhichNeedsAWebView)
{
    CTestView* pView = NewView();
    ASSERT_TRUE(pView);
    CWnd* pBrowser = pView->GetBrowserWnd();
    ASSERT_TRUE(pBrowser);
    char szClass[64] = "";
    ::GetClassName(pBrowser->GetSafeHwnd(), szClass, sizeof szClass);
    EXPECT_STREQ(szClass, "AfxHtmlBrowser");
    // Made by its name with no web view to show, as a template could, no window comes up.
    CWnd wnd;
    // Creating the class by name, without a web view behind it, is expected to fail and leave no
    // window.
    EXPECT_FALSE(wnd.Create("AfxHtmlBrowser", nullptr, WS_CHILD, CRect(0, 0, 10, 10), pView, 1));
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
}

TEST_F(HtmlViewTest, MessageBoxesGoToTheSiteWithTheStandardCaption)
{
    CTestView* pView = NewView();
    ASSERT_TRUE(pView);
    ASSERT_TRUE(Load(pView, s_server->Url("/alert")));
    ASSERT_TRUE(WaitFor([&] { return CTestSite::s_messages.size() == 2; }));
    char caption[64];
    // The expected caption is read at runtime from the resource library, so the test does not
    // spell the text itself.
    LoadString(LoadLibraryA("shdoclc.dll"), 128, caption, sizeof caption);
    EXPECT_EQ(CTestSite::s_messages[0], std::string("sure?|") + caption + "|" + std::to_string(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(CTestSite::s_messages[1], std::string("hello true|") + caption + "|" + std::to_string(MB_OK | MB_ICONWARNING));
    // The title shows true because ShowMessage answered the confirm with IDOK.
    ASSERT_TRUE(WaitFor([&] { return !pView->m_titles.empty() && pView->m_titles.back() == "answered true"; }));
}

TEST_F(HtmlViewTest, AMessageTheSiteTakesShowsNoBoxAndAConfirmAnswersNo)
{
    CTestSite::s_messages.clear();
    CTestSite::s_offered.clear();
    // Set before the view is made and static, so it applies to every site.
    CTestSite::s_bTakeMessages = true;
    CTestView* pView = NewView();
    ASSERT_TRUE(pView);
    ASSERT_TRUE(Load(pView, s_server->Url("/alert")));
    EXPECT_TRUE(WaitFor([&] { return !pView->m_titles.empty() && pView->m_titles.back() == "answered false"; }));
    // Reset right after the wait, so later views show boxes again.
    CTestSite::s_bTakeMessages = false;
    // Both messages are offered in order; the alert's text already carries the confirm's false
    // answer.
    EXPECT_EQ(CTestSite::s_offered, (std::vector<std::string>{"sure?", "hello false"}));
    EXPECT_TRUE(CTestSite::s_messages.empty());
}

TEST_F(HtmlViewTest, ScriptErrorsReachTheSiteAndThePageKeepsRunning)
{
    CTestView* pView = NewView();
    ASSERT_TRUE(pView);
    ASSERT_TRUE(Load(pView, s_server->Url("/error")));
    ASSERT_TRUE(WaitFor([&] { return CTestSite::s_nScriptErrors >= 1; }));
    ASSERT_TRUE(WaitFor([&] { return pView->GetLocationName() == "still running"; }));
}

// Calls a page function through the document's script object.
HRESULT CallPage(CHtmlView* pView, const wchar_t* name, std::vector<std::wstring> args, VARIANT* pResult)
{
    // The document and script object are each released once the next pointer is taken; only
    // pScript stays held until the end.
    IDispatch* pDisp = pView->GetHtmlDocument();
    IHTMLDocument2* pDoc = nullptr;
    pDisp->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&pDoc));
    pDisp->Release();
    IDispatch* pScript = nullptr;
    pDoc->get_Script(&pScript);
    pDoc->Release();
    std::wstring n = name;
    // The names array points into n's buffer, which lives until the function returns.
    LPOLESTR names[1] = {n.data()};
    DISPID id;
    // An unknown name returns its error as is, with nothing invoked; this is what the "absent"
    // call expects.
    HRESULT hr = pScript->GetIDsOfNames(IID_NULL, names, 1, 0x0800, &id);
    if (SUCCEEDED(hr))
    {
        std::vector<VARIANT> v(args.size());
        for (size_t i = 0; i < args.size(); ++i)
        {
            VARIANT& a = v[args.size() - 1 - i];
            a.vt = VT_BSTR;
            a.bstrVal = SysAllocString(args[i].c_str());
        }
        DISPPARAMS dp{v.data(), nullptr, (UINT)v.size(), 0};
        // A function that throws comes back as DISP_E_EXCEPTION, as the "fail" call expects.
        hr = pScript->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, pResult, nullptr, nullptr);
        // The argument BSTRs are freed here; *pResult belongs to the caller.
        for (auto& a : v)
            VariantClear(&a);
    }
    pScript->Release();
    return hr;
}

TEST_F(HtmlViewTest, PageFunctionsAndWindowExternal)
{
    CTestView* pView = NewView();
    ASSERT_TRUE(pView);
    ASSERT_TRUE(Load(pView, s_server->Url("/script")));
    COleVariant result;
    // A non-ASCII middle argument checks the round trip; both sides are converted to ANSI before
    // comparing.
    ASSERT_EQ(CallPage(pView, L"join3", {L"a", L"\u4e2d", L"c"}, &result), S_OK);
    EXPECT_EQ(std::string(AfxVariantToAnsi(result)), "a|" + CCodePage::WideToAnsi(L"\u4e2d") + "|c");
    EXPECT_EQ(CallPage(pView, L"absent", {}, &result), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(CallPage(pView, L"fail", {}, &result), DISP_E_EXCEPTION);
    // Cleared between calls, so a stale value cannot pass for a new one.
    result.Clear();
    ASSERT_EQ(CallPage(pView, L"callExt", {}, &result), S_OK);
    EXPECT_EQ(std::string(AfxVariantToAnsi(result)), "one,-,zwei");
    result.Clear();
    ASSERT_EQ(CallPage(pView, L"unknownExt", {}, &result), S_OK);
    EXPECT_EQ(std::string(AfxVariantToAnsi(result)), "threw");
}
// The properties whose values differ between two settings objects.
std::vector<std::string> SettingsDifferences(WebKitSettings* a, WebKitSettings* b)
{
    std::vector<std::string> names;
    guint n = 0;
    // Properties are listed from a's class and read from both objects, so both must be of that
    // class; only the spec array is freed, not the specs themselves.
    GParamSpec** specs = g_object_class_list_properties(G_OBJECT_GET_CLASS(a), &n);
    for (guint i = 0; i < n; ++i)
    {
        if (!(specs[i]->flags & G_PARAM_READABLE))
            continue;
        GValue va = G_VALUE_INIT, vb = G_VALUE_INIT;
        g_value_init(&va, specs[i]->value_type);
        g_value_init(&vb, specs[i]->value_type);
        g_object_get_property(G_OBJECT(a), specs[i]->name, &va);
        g_object_get_property(G_OBJECT(b), specs[i]->name, &vb);
        // The param spec's own comparison decides equality, so values of any property type are
        // compared the same way.
        if (g_param_values_cmp(specs[i], &va, &vb) != 0)
            names.push_back(specs[i]->name);
        g_value_unset(&va);
        g_value_unset(&vb);
    }
    g_free(specs);
    return names;
}

// The state last told for a command (FALSE when none was).
BOOL LastCommandState(CTestView* pView, long nCommand)
{
    // Commands (BACK,TRUE), (FWD,FALSE), (BACK,FALSE) give FALSE for BACK: the last entry wins.
    BOOL b = FALSE;
    for (auto& c : pView->m_commands)
        if (c.first == nCommand)
            b = c.second;
    return b;
}

gboolean CountBackForwardDecisions(GSignalInvocationHint*, guint, const GValue* params, gpointer data)
{
    // For decide-policy, params[0] is the emitting web view and params[1] the decision; only
    // back/forward navigation decisions are counted, from any web view.
    auto* decision = WEBKIT_POLICY_DECISION(g_value_get_object(&params[1]));
    if (WEBKIT_IS_NAVIGATION_POLICY_DECISION(decision) &&
        webkit_navigation_action_get_navigation_type(webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision))) == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD)
        ++*static_cast<int*>(data);
    // Returning TRUE keeps the hook installed until it is removed.
    return TRUE;
}

// A closed view's web view serves the next view, and nothing the closed view left in it (its
// history, settings, pending title, blank page) reaches that view; the idle one goes at the end.
TEST_F(HtmlViewTest, AClosedViewsWebViewServesTheNextViewAsANewOne)
{
    CTestView* pOld = NewView();
    ASSERT_TRUE(pOld);
    ASSERT_TRUE(Load(pOld, s_server->Url("/page?title=old1")));
    ASSERT_TRUE(Load(pOld, s_server->Url("/page?title=old2")));
    size_t n = pOld->m_completed.size();
    pOld->GoBack();
    WebKitWebView* pWebView = pOld->GetHost()->WebView();
    // Waits until going back has completed and forward is possible, so the old history has pages
    // on both sides.
    ASSERT_TRUE(WaitFor([&] { return pOld->m_completed.size() > n && webkit_web_view_can_go_forward(pWebView); }));
    // The settings are changed so the new view can be checked to get defaults back.
    webkit_settings_set_default_font_size(webkit_web_view_get_settings(pWebView), 31);
    webkit_settings_set_enable_javascript(webkit_web_view_get_settings(pWebView), FALSE);
    pOld->GetDocument()->OnCloseDocument();
    // Right after closing, the web view is idle; peeking does not take it out of the pool.
    ASSERT_EQ(AfxPeekIdleWebView(), pWebView);
    ASSERT_TRUE(WaitFor([&] { return !webkit_web_view_is_loading(pWebView); }));

    CTestView* pNew = NewView();
    ASSERT_TRUE(pNew);
    // The new view takes the idle web view, which leaves the pool empty.
    ASSERT_EQ(pNew->GetHost()->WebView(), pWebView) << "the idle web view was not taken";
    EXPECT_EQ(AfxPeekIdleWebView(), nullptr);
    EXPECT_EQ(std::string(pNew->GetLocationURL()), "");
    EXPECT_EQ(pNew->GetReadyState(), READYSTATE_UNINITIALIZED);
    ASSERT_TRUE(Load(pNew, s_server->Url("/page?title=new1")));
    ASSERT_TRUE(WaitFor([&] { return !pNew->m_titles.empty(); }));
    // Only the new page's title is reported; nothing pending from the old view arrives.
    EXPECT_EQ(pNew->m_titles, std::vector<std::string>{"new1"});
    ASSERT_EQ(pNew->m_completed.size(), 1u);
    EXPECT_NE(pNew->m_completed[0].find("title=new1"), std::string::npos);
    // No back or forward: the history before the first page is the closed view's.
    for (auto& c : pNew->m_commands)
        EXPECT_FALSE(c.second) << c.first;
    pNew->m_commands.clear();
    pNew->GoBack();
    pNew->GoForward();
    // Back and forward start no load, since the old pages are not this view's history.
    EXPECT_FALSE(webkit_web_view_is_loading(pWebView));
    // The page sees the history of a new view: its own page only.
    JSCValue* value = nullptr;
    ASSERT_TRUE(pNew->GetHost()->Evaluate("history.length", &value, nullptr));
    EXPECT_EQ(jsc_value_to_int32(value), 1);
    g_object_unref(value);
    // Nor does the page's own history.back() reach the closed view's pages.
    int nDecisions = 0;
    guint signal = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
    gulong hook = g_signal_add_emission_hook(signal, 0, &CountBackForwardDecisions, &nDecisions, nullptr);
    WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(pWebView);
    WebKitBackForwardListItem* pFirst = webkit_back_forward_list_get_current_item(list);
    webkit_web_view_evaluate_javascript(pWebView, "history.back()", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The script's back step is still asked about, so the hook sees at least one decision.
    EXPECT_TRUE(WaitFor([&] { return nDecisions > 0; }));
    g_signal_remove_emission_hook(signal, hook);
    // Turned away, the history stands on the first page again.
    EXPECT_TRUE(WaitFor([&] { return webkit_back_forward_list_get_current_item(list) == pFirst; }));
    EXPECT_EQ(pNew->m_completed.size(), 1u);
    for (auto& c : pNew->m_commands)
        EXPECT_FALSE(c.second) << c.first;
    // Its own history works as a new view's: back from its second page ends at its first.
    ASSERT_TRUE(Load(pNew, s_server->Url("/page?title=new2")));
    ASSERT_TRUE(WaitFor([&] { return LastCommandState(pNew, CSC_NAVIGATEBACK); }));
    n = pNew->m_completed.size();
    pNew->GoBack();
    ASSERT_TRUE(WaitFor([&] { return pNew->m_completed.size() > n && LastCommandState(pNew, CSC_NAVIGATEFORWARD); }));
    EXPECT_NE(pNew->m_completed.back().find("title=new1"), std::string::npos) << pNew->m_completed.back();
    // At its first page the view reports back disabled: the old pages stay out of reach.
    EXPECT_FALSE(LastCommandState(pNew, CSC_NAVIGATEBACK));
    pNew->GoBack();
    EXPECT_FALSE(webkit_web_view_is_loading(pWebView));

    // Its settings are those of a new view.
    CTestView* pFresh = NewView();
    ASSERT_TRUE(pFresh);
    // A second live view cannot share the taken web view, so it gets a new one, whose settings are
    // the defaults.
    ASSERT_NE(pFresh->GetHost()->WebView(), pWebView);
    EXPECT_EQ(SettingsDifferences(webkit_web_view_get_settings(pWebView),
                                  webkit_web_view_get_settings(pFresh->GetHost()->WebView())),
              std::vector<std::string>{});

    // Closed, one web view is kept and the other goes; at the end the kept one goes too.
    bool bNewGone = false, bFreshGone = false;
    // The destroy notify runs when the web view is finalized, setting its flag; the same applies
    // to the fresh view below.
    g_object_set_data_full(G_OBJECT(pWebView), "test-gone", &bNewGone, [](gpointer p) { *static_cast<bool*>(p) = true; });
    g_object_set_data_full(G_OBJECT(pFresh->GetHost()->WebView()), "test-gone", &bFreshGone,
                           [](gpointer p) { *static_cast<bool*>(p) = true; });
    pNew->GetDocument()->OnCloseDocument();
    pFresh->GetDocument()->OnCloseDocument();
    // Only one idle web view is kept: the one closed first stays, and the fresh one is destroyed.
    EXPECT_EQ(AfxPeekIdleWebView(), pWebView);
    EXPECT_TRUE(WaitFor([&] { return bFreshGone; }));
    EXPECT_FALSE(bNewGone);
    AfxDestroyIdleWebViews();
    EXPECT_TRUE(WaitFor([&] { return bNewGone; }));
    EXPECT_EQ(AfxPeekIdleWebView(), nullptr);
}

// A page may close its window in a closed view's web view as it may in a new one.
TEST_F(HtmlViewTest, APageClosesItsWindowInAClosedViewsWebView)
{
    CTestView* pOld = NewView();
    ASSERT_TRUE(pOld);
    ASSERT_TRUE(Load(pOld, s_server->Url("/page?title=old1")));
    ASSERT_TRUE(Load(pOld, s_server->Url("/page?title=old2")));
    WebKitWebView* pWebView = pOld->GetHost()->WebView();
    pOld->GetDocument()->OnCloseDocument();
    // Waits until the closed view's web view is idle and has stopped loading before the next view
    // takes it.
    ASSERT_TRUE(WaitFor([&] { return AfxPeekIdleWebView() == pWebView && !webkit_web_view_is_loading(pWebView); }));
    CTestView* pView = NewView();
    ASSERT_TRUE(pView);
    ASSERT_EQ(pView->GetHost()->WebView(), pWebView);
    ASSERT_TRUE(Load(pView, s_server->Url("/closer")));
    ASSERT_TRUE(WaitFor([&] { return pView->m_nBrowserGone == 1; }, 10000));
    EXPECT_EQ(pView->GetBrowserWnd(), nullptr);
}

// An idle web view whose web process goes is not kept: the next view gets a new one.
TEST_F(HtmlViewTest, AnIdleWebViewWhoseProcessWentIsNotKept)
{
    CTestView* pOld = NewView();
    ASSERT_TRUE(pOld);
    ASSERT_TRUE(Load(pOld, s_server->Url("/page?title=old")));
    WebKitWebView* pWebView = pOld->GetHost()->WebView();
    bool bFinalized = false;
    g_object_set_data_full(G_OBJECT(pWebView), "test-gone", &bFinalized, [](gpointer p) { *static_cast<bool*>(p) = true; });
    pOld->GetDocument()->OnCloseDocument();
    ASSERT_EQ(AfxPeekIdleWebView(), pWebView);
    // Ending the idle web view's process makes the pool drop it, so it is finalized and the next
    // view gets a new one.
    webkit_web_view_terminate_web_process(pWebView);
    EXPECT_TRUE(WaitFor([&] { return bFinalized; }));
    EXPECT_EQ(AfxPeekIdleWebView(), nullptr);
    CTestView* pView = NewView();
    ASSERT_TRUE(pView);
    EXPECT_TRUE(Load(pView, s_server->Url("/page?title=new")));
}

std::set<pid_t> WebProcesses()
{
    std::vector<pid_t> pids = DescendantProcesses(getpid(), "WebKitWebProces");
    return std::set<pid_t>(pids.begin(), pids.end());
}

TEST_F(HtmlViewTest, ThePrewarmedViewIsTakenByTheNextView)
{
    // Web processes left over from earlier tests are the baseline.
    const std::set<pid_t> before = WebProcesses();
    AfxPrewarmHtmlView();
    // Nothing starts before a window is shown.
    Pump(300);
    EXPECT_EQ(WebProcesses(), before);
    // Once one is, the web and network processes start with no view shown.
    CWnd shown;
    ASSERT_TRUE(shown.CreateEx(0, nullptr, "shown", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    std::set<pid_t> warmed;
    // Waits up to 20 s for a new web process and a network process.
    ASSERT_TRUE(WaitFor([&] {
        warmed = WebProcesses();
        return warmed.size() > before.size() && !DescendantProcesses(getpid(), "WebKitNetwork").empty();
    }, 20000)) << "no web process started";
    AfxPrewarmHtmlView();  // asked once only

    // The first view shows its page in the prewarmed view's process.
    CTestView* pFirst = NewView();
    ASSERT_TRUE(pFirst);
    ASSERT_TRUE(Load(pFirst, s_server->Url("/page?title=first")));
    EXPECT_NE(pFirst->m_completed.back().find("title=first"), std::string::npos) << pFirst->m_completed.back();
    // The first view's page starts no new web process.
    EXPECT_EQ(WebProcesses(), warmed);

    // None is left for the next view: it starts a process of its own.
    CTestView* pSecond = NewView();
    ASSERT_TRUE(pSecond);
    ASSERT_TRUE(Load(pSecond, s_server->Url("/page?title=second")));
    EXPECT_GT(WebProcesses().size(), warmed.size());
}
}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing tests skips the GUI environment, so no display is needed; gtest takes ownership of
    // the environment added below.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    ::testing::AddGlobalTestEnvironment(new CGuiEnvironment("platform_web_tests"));
    return RUN_ALL_TESTS();
}
