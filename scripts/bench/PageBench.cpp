// The page benchmark, by hand (scripts/bench/page_bench.sh runs it): one run of the bare WebKitGTK
// shell and one of the client, against the same devnet, on the same signed-on road (the CAS login
// address with the first link and both sign-on cookies, the ticket's redirect, the business page).
//   P1  shell: process start to the page loaded; client: what the operator waits for, from the
//       Return key pressed (real input) in the sign-on dialog to the first business page's
//       document complete, through the sign-on step and the application's own start-up steps
//       (document template, main frame, first page, trans-URL list);
//   P2  resident memory summed over the process and its WebKit processes, at that moment;
//   P3  window.external.printReady() called from the page's script, per call, in batches of 10
//       (the engine's clock is too coarse for one call): median and 99th percentile.
// Prints "SHELL_P1 <ms> SHELL_RSS <kB> CLIENT_P1 <ms> CLIENT_RSS <kB> EXT_MEDIAN_P99 <ms> <ms>"
// and then the client's steps, each from the Return key:
// "STEPS signon <ms> frame <ms> tab <ms> shown <ms> list <ms> request <ms> redirect <ms> commit <ms>
// loaded <ms> page <ms>": the application's own steps, then the engine's (the first request sent,
// the CAS redirect back, the business page's answer, the engine's load finished) and the view's
// document complete handled.
#include <algorithm>
#include <atomic>
#include <thread>
#include <ctime>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "AfxWin.h"
#include "BenchRun.h"
#include "ChildFrm.h"
#include "CMultiDocTemplate.h"
#include "GuiWait.h"
#include "MainFrm.h"
#include "NetTestUtil.h"
#include "OptionCtrl.h"
#include "OptionOverrides.h"
#include "ParvelApp.h"
#include "ParvelDoc.h"
#include "ParvelView.h"
#include "RealInput.h"
#include "SecureEdit.h"
#include "PageScript.h"
#include "ProcessFigures.h"
#include "X11Window.h"
#include "resource.h"

namespace
{
double NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// The engine's steps of the first page, from the Return key, as the engine reports them (an
// emission hook runs ahead of the view's own handlers, so their work is not counted in).
struct LOAD_STEPS
{
    WebKitWebView* pView = nullptr;
    double dStart = 0;
    double dRequest = 0;    // the first load started: its request leaves for the CAS server
    double dRedirect = 0;   // the CAS server's ticket redirect came back
    double dCommit = 0;     // the business page's answer came
    double dFinished = 0;   // the engine finished loading the business page
};
LOAD_STEPS s_steps;

gboolean OnLoadStep(GSignalInvocationHint*, guint nParams, const GValue* params, gpointer)
{
    if (nParams < 2 || g_value_get_object(&params[0]) != s_steps.pView)
        return TRUE;
    const char* uri = webkit_web_view_get_uri(s_steps.pView);
    const bool bPage = uri && strstr(uri, "ticket=");
    const double t = NowMs() - s_steps.dStart;
    switch (g_value_get_enum(&params[1]))
    {
    case WEBKIT_LOAD_STARTED:
        if (!s_steps.dRequest)
            s_steps.dRequest = t;
        break;
    case WEBKIT_LOAD_REDIRECTED:
        if (!s_steps.dRedirect)
            s_steps.dRedirect = t;
        break;
    case WEBKIT_LOAD_COMMITTED:
        if (bPage && !s_steps.dCommit)
            s_steps.dCommit = t;
        break;
    case WEBKIT_LOAD_FINISHED:
        if (bPage && !s_steps.dFinished)
            s_steps.dFinished = t;
        break;
    default:
        break;
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    // The shell's path before the working folder changes.
    char szShell[4096] = "";
    const std::string shell = argc > 1 && realpath(argv[1], szShell) ? szShell : "";
    CBenchRun run("parvel-pagebench");
    if (shell.empty() || !run.InFolder())
        return 2;
    if (!AfxWinInit(argc, argv))
        return 2;
    int status = 1;
    {
        if (!run.StartDevnet())
            return 2;
        CDevnetProcess& devnet = run.Devnet();
        PointOptionsAt(devnet, { OptionText::AccountLoginUrl, OptionText::FirstLink, OptionText::UserAuthorityUrl,
                                 OptionText::HomePageUrl, OptionText::TransUrlListUrl });
        const std::string firstUrl = devnet.Url("cas_https") + "?service=" + devnet.Url("firstlink");

        // The shell, signed on by a sign-on of its own.
        std::string session, tgt;
        CasSignOn(devnet.Url("cas_https"), "demo", "velkor2026", session, tgt);
        int fds[2];
        if (tgt.empty() || pipe(fds) != 0)
            return 2;
        double t0 = NowMs();
        pid_t pid = fork();
        if (pid == 0)
        {
            dup2(fds[1], 1);
            close(fds[0]);
            std::string c1 = "JSESSIONID=" + session, c2 = "CASTGC=" + tgt;
            execl(shell.c_str(), shell.c_str(), firstUrl.c_str(), c1.c_str(), c2.c_str(), (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        FILE* out = fdopen(fds[0], "r");
        char line[2048] = "";
        bool bLoaded = false;
        while (fgets(line, sizeof(line), out))
            if (strncmp(line, "loaded", 6) == 0)
            {
                bLoaded = true;
                break;
            }
        double dShellP1 = NowMs() - t0;
        long nShellRss = TreeRssKb(pid, "");
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        fclose(out);
        if (!bLoaded)
        {
            fprintf(stderr, "the shell never loaded the page\n%s", devnet.Log().c_str());
            return 1;
        }

        // The client: the sign-on dialog as the program opens it, with the stored account, the
        // password typed and Return pressed by real input; then the application's start-up steps.
        SetOptionText(OptionText::UpdateClientUrl, "http://127.0.0.1:1/velkor_khd/w/");
        COptionCtrl ctrl;
        ctrl.SetLocalVersionInfo("999.0.0.0");
        ctrl.SetUserInfo("demo", "", "");
        std::atomic<double> c0{0};
        std::thread driver([&] {
            HWND hDlg = nullptr, hEdit = nullptr;
            PollUntil([&] {
                OnGui([&] {
                    HWND h = nullptr;
                    EnumWindows(FindPreviousInstanceProc, (LPARAM)&h);
                    if (h && ::IsWindowVisible(h))
                        hDlg = h;
                });
                return hDlg != nullptr;
            }, 20000, 20);
            if (!hDlg)
                return;
            OnGui([&] {
                hEdit = ::GetDlgItem(hDlg, IDC_EDIT_PASSWORD);
                ::SetForegroundWindow(hDlg);
                ::SetFocus(hEdit);
            });
            auto typed = [&](const char* psz) {
                return WaitOnGui([&] {
                    auto* pEdit = DYNAMIC_DOWNCAST(CSecureEdit, CWnd::FromHandle(hEdit));
                    return pEdit && pEdit->GetRealText() == psz;
                }, 5000);
            };
            if (!WaitOnGui([&] { return ::GetActiveWindow() == hDlg && ::GetFocus() == hEdit; }, 5000) ||
                !Xdo("type --delay 120 velkor2026") || !typed("velkor2026"))
            {
                fprintf(stderr, "the password did not reach the sign-on dialog\n");
                ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            c0 = NowMs();
            if (!Xdo("key Return"))
                ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        });
        BOOL bSignedOn = theApp.RunLoginDialog(1);
        double cSignOn = NowMs() - c0;
        driver.join();
        if (!bSignedOn || c0 == 0)
        {
            fprintf(stderr, "the sign-on did not succeed\n%s", devnet.Log().c_str());
            return 1;
        }
        theApp.AddDocTemplate(new CMultiDocTemplate(IDR_ParvelTYPE, RUNTIME_CLASS(CParvelDoc), RUNTIME_CLASS(CChildFrame),
                                                    RUNTIME_CLASS(CParvelView)));
        auto* pFrame = new CMainFrame;
        if (!pFrame->LoadFrame(IDR_MAINFRAME, 0xCF8000))
            return 1;
        theApp.m_pMainWnd = pFrame;
        double cFrame = NowMs() - c0;
        // The first page's load starts once its cookies are stored, back in the loop.
        s_steps.dStart = c0;
        g_signal_add_emission_hook(g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW), 0, &OnLoadStep, nullptr,
                                   nullptr);
        theApp.OnFileNew();
        double cTab = NowMs() - c0;
        if (CMDIChildWndEx* pFirst = pFrame->MDIGetActive())
            if (auto* pFirstView = dynamic_cast<CParvelView*>(pFirst->GetActiveView()))
                s_steps.pView = pFirstView->GetHost()->WebView();
        pFrame->ShowWindow(SW_SHOWMAXIMIZED);
        pFrame->UpdateWindow();
        double cShown = NowMs() - c0;
        theApp.LoadTransUrlList();
        double cList = NowMs() - c0;
        CMDIChildWndEx* pChild = pFrame->MDIGetActive();
        auto* pView = pChild ? dynamic_cast<CParvelView*>(pChild->GetActiveView()) : nullptr;
        bool bClient = WaitFor([&] { return PageLoaded(pView, "kesta_cas_login.php?ticket="); }, 30000);
        double dClientP1 = NowMs() - c0;
        long nClientRss = TreeRssKb(getpid(), "WebKit");
        if (!bClient)
        {
            fprintf(stderr, "the client never loaded the page (%s)\n",
                    pView ? PageScript(pView, "document.readyState + ' ' + location.href").c_str() : "no view");
            return 1;
        }

        // window.external from the page's script.
        std::string ext = PageScript(pView,
                               "(function(){var t=[];for(var i=0;i<300;i++){var s=performance.now();"
                               "for(var k=0;k<10;k++)window.external.printReady();t.push((performance.now()-s)/10);}"
                               "t.sort(function(a,b){return a-b;});"
                               "return t[Math.floor(t.length/2)].toFixed(3)+' '+t[Math.floor(t.length*0.99)].toFixed(3);})()");
        printf("SHELL_P1 %.0f SHELL_RSS %ld CLIENT_P1 %.0f CLIENT_RSS %ld EXT_MEDIAN_P99 %s\n", dShellP1, nShellRss,
               dClientP1, nClientRss, ext.c_str());
        printf("STEPS signon %.0f frame %.0f tab %.0f shown %.0f list %.0f request %.0f redirect %.0f commit %.0f "
               "loaded %.0f page %.0f\n",
               cSignOn, cFrame, cTab, cShown, cList, s_steps.dRequest, s_steps.dRedirect, s_steps.dCommit,
               s_steps.dFinished, dClientP1);
        fflush(stdout);
        status = 0;
        ::DestroyWindow(pFrame->GetSafeHwnd());
        theApp.m_pMainWnd = nullptr;
        Pump(100);
    }
    run.End();
    _exit(status);
}
