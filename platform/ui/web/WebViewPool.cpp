#include <webkit2/webkit2.h>
#include <wx/module.h>
#include "WebViewPool.h"
#include "WebContext.h"

namespace
{
WebKitWebView* s_pIdle = nullptr;  // our reference, not floating
bool s_bIdleReady = false;         // nothing of an earlier page is left to come
bool s_bClosed = false;            // the program ends: nothing is kept any more
bool s_bPrewarmAsked = false;
guint s_nPrewarmSource = 0;
bool s_bWaitingForWindow = false;  // the prewarm waits for a window to be shown

void KeepIdle(WebKitWebView* pView, bool bReady)
{
    s_pIdle = pView;
    s_bIdleReady = bReady;
}

gboolean MakePrewarmed(gpointer)
{
    s_nPrewarmSource = 0;
    if (s_pIdle || s_bClosed)
        return G_SOURCE_REMOVE;
    WebKitSettings* settings = AfxNewWebSettings();
    // Making the view starts the network process; the web process starts with the first work for
    // the page. A script in the empty page is such work and, unlike a load, leaves no history.
    auto* pView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", AfxGetWebContext(), "settings",
                                               settings, "user-content-manager", AfxGetUserContent(), nullptr));
    g_object_unref(settings);
    g_object_ref_sink(pView);
    webkit_web_view_evaluate_javascript(pView, "void 0", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    KeepIdle(pView, true);
    return G_SOURCE_REMOVE;
}

// A top-level window on the screen (the X server mapped it): the prewarm follows, below the
// drawing's priority, so that the window is drawn before the engine's start takes the thread.
gboolean OnWindowMapped(GSignalInvocationHint*, guint, const GValue* params, gpointer)
{
    if (!s_bWaitingForWindow)
        return FALSE;
    GObject* pWidget = G_OBJECT(g_value_get_object(&params[0]));
    if (!GTK_IS_WINDOW(pWidget) || !gtk_widget_get_visible(GTK_WIDGET(pWidget)))
        return TRUE;
    s_bWaitingForWindow = false;
    s_nPrewarmSource = g_idle_add_full(G_PRIORITY_LOW, &MakePrewarmed, nullptr, nullptr);
    return FALSE;
}

// The blank page loaded: the earlier page's loads are over and their events told.
void OnBlankLoad(WebKitWebView* pView, WebKitLoadEvent event, gpointer data)
{
    if (event == WEBKIT_LOAD_FINISHED && !webkit_web_view_is_loading(pView) && pView == s_pIdle)
    {
        g_signal_handlers_disconnect_by_func(pView, (gpointer)&OnBlankLoad, data);
        s_bIdleReady = true;
    }
}

// The earlier page may ask to stay as it unloads: nobody sees the question, it goes.
gboolean OnIdleDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer)
{
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
    return TRUE;
}

void Forget(WebKitWebView* pView);

// An idle view whose web process went would hold the place for good: it goes too.
void OnIdleProcessGone(WebKitWebView* pView, WebKitWebProcessTerminationReason, gpointer)
{
    if (pView != s_pIdle)
        return;
    KeepIdle(nullptr, false);
    Forget(pView);
    // The engine is still telling of the crash: the view goes once it is done.
    g_idle_add(
        [](gpointer p) {
            g_object_unref(p);
            return G_SOURCE_REMOVE;
        },
        pView);
}

void Forget(WebKitWebView* pView)
{
    g_signal_handlers_disconnect_by_data(pView, &s_pIdle);
}

// The program's end destroys the idle view while the engine still runs.
class CIdleWebViewModule : public wxModule
{
public:
    bool OnInit() override { return true; }
    void OnExit() override { AfxDestroyIdleWebViews(); }

private:
    wxDECLARE_DYNAMIC_CLASS(CIdleWebViewModule);
};
wxIMPLEMENT_DYNAMIC_CLASS(CIdleWebViewModule, wxModule);
}  // namespace

void AfxPrewarmHtmlView()
{
    if (s_bPrewarmAsked)
        return;
    s_bPrewarmAsked = true;
    s_bWaitingForWindow = true;
    // GTK skips the drawing signal where no handler waits for it; the map event always comes.
    g_signal_add_emission_hook(g_signal_lookup("map-event", GTK_TYPE_WIDGET), 0, &OnWindowMapped, nullptr, nullptr);
}

WebKitWebView* AfxTakeIdleWebView()
{
    // A view made before the prewarm came to run needs none any more.
    s_bWaitingForWindow = false;
    if (s_nPrewarmSource)
        g_source_remove(s_nPrewarmSource);
    s_nPrewarmSource = 0;
    if (!s_pIdle || !s_bIdleReady)
        return nullptr;
    WebKitWebView* pView = s_pIdle;
    KeepIdle(nullptr, false);
    Forget(pView);
    g_object_force_floating(G_OBJECT(pView));
    return pView;
}

void AfxRecycleWebView(WebKitWebView* pView)
{
    if (!pView)
        return;
    if (s_pIdle || s_bClosed)
    {
        g_object_unref(pView);
        return;
    }
    KeepIdle(pView, false);
    // What the earlier view set goes with new settings; its page goes with a blank one, which
    // also keeps the earlier page's script from running on unseen.
    webkit_web_view_stop_loading(pView);
    WebKitSettings* settings = AfxNewWebSettings();
    webkit_web_view_set_settings(pView, settings);
    g_object_unref(settings);
    g_signal_connect(pView, "load-changed", G_CALLBACK(OnBlankLoad), &s_pIdle);
    g_signal_connect(pView, "script-dialog", G_CALLBACK(OnIdleDialog), &s_pIdle);
    g_signal_connect(pView, "web-process-terminated", G_CALLBACK(OnIdleProcessGone), &s_pIdle);
    webkit_web_view_load_uri(pView, "about:blank");
}

void AfxDestroyIdleWebViews()
{
    s_bClosed = true;
    s_bWaitingForWindow = false;
    if (s_nPrewarmSource)
        g_source_remove(s_nPrewarmSource);
    s_nPrewarmSource = 0;
    if (WebKitWebView* pView = s_pIdle)
    {
        KeepIdle(nullptr, false);
        Forget(pView);
        g_object_unref(pView);
    }
}

WebKitWebView* AfxPeekIdleWebView()
{
    return s_pIdle;
}
