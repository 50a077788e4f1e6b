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

void Forget(WebKitWebView* pView)
{
    g_signal_handlers_disconnect_by_data(pView, &s_pIdle);
}

// The engine's saved state of a web view (version 2): the history entries and the current one's index.
const char kSessionStateType[] = "(qa(s(ssssasmayxx(ii)dm(sa(uaysxmxmds))av)u)mu)";
const guint16 kSessionStateVersion = 2;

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

bool AfxDropEarlierHistory(WebKitWebView* pView)
{
    WebKitWebViewSessionState* state = webkit_web_view_get_session_state(pView);
    GBytes* bytes = webkit_web_view_session_state_serialize(state);
    webkit_web_view_session_state_unref(state);
    GVariant* saved = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE(kSessionStateType), bytes, FALSE));
    g_bytes_unref(bytes);
    bool bDone = false;
    guint16 nVersion = 0;
    GVariant* items = nullptr;
    GVariant* current = nullptr;
    if (g_variant_is_normal_form(saved))
        g_variant_get(saved, "(q@a*@mu)", &nVersion, &items, &current);
    GVariant* index = current ? g_variant_get_maybe(current) : nullptr;
    if (nVersion == kSessionStateVersion && index && g_variant_get_uint32(index) < g_variant_n_children(items))
    {
        GVariant* item = g_variant_get_child_value(items, g_variant_get_uint32(index));
        GVariant* one = g_variant_ref_sink(g_variant_new("(q@a*@mu)", nVersion, g_variant_new_array(nullptr, &item, 1),
                                                         g_variant_new_maybe(nullptr, g_variant_new_uint32(0))));
        g_variant_unref(item);
        GBytes* data = g_variant_get_data_as_bytes(one);
        if (WebKitWebViewSessionState* trimmed = webkit_web_view_session_state_new(data))
        {
            webkit_web_view_restore_session_state(pView, trimmed);
            webkit_web_view_session_state_unref(trimmed);
            bDone = true;
        }
        g_bytes_unref(data);
        g_variant_unref(one);
    }
    for (GVariant* v : {index, current, items, saved})
        if (v)
            g_variant_unref(v);
    return bDone;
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
