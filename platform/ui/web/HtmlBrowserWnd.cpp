/*
 * Hosts a WebKit web view as a child window. CreateBrowser takes a reference to the view and
 * creates a window of class "AfxHtmlBrowser", whose CreateWidget packs the view into a GTK box
 * wrapped as a wx native window. ReplaceWebView swaps the view inside that same box. DropWebView
 * detaches the current view, disconnects the owner's handlers and passes the view to
 * AfxRecycleWebView. m_pBox is a GLib weak pointer that is nulled if the box is finalised. The
 * object holds its own box reference until its destructor, which drops the view first and then
 * destroys and releases the box. OnDestroy notifies the parent before the view is dropped.
 */
#include <wx/wx.h>
#include <wx/nativewin.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include "HtmlBrowserWnd.h"
#include "WndClass.h"
#include "WebViewPool.h"

IMPLEMENT_DYNAMIC(CHtmlBrowserWnd, CWnd)

// The control's window class: its widget holds the web view its object was given, in a box.
class CHtmlBrowserWndClass : public CWndClass
{
public:
    CHtmlBrowserWndClass() : CWndClass("AfxHtmlBrowser") {}
    // Returns null without a parent or a view, so CreateBrowser must store m_pView before calling
    // Create.
    wxWindow* CreateWidget(WndRecord* p, const CREATESTRUCT&, wxWindow* pParent) const override
    {
        auto* pWnd = dynamic_cast<CHtmlBrowserWnd*>(p->pWnd);
        if (!pParent || !pWnd || !pWnd->m_pView)
            return nullptr;
        GtkWidget* pBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        // wx destroys the box with its window and drops its own reference; the object's keeps the
        // box until the object goes (not disowned: a disowned wx window would drop that as well).
        g_object_ref_sink(pBox);
        pWnd->m_pBox = pBox;
        g_object_add_weak_pointer(G_OBJECT(pBox), reinterpret_cast<gpointer*>(&pWnd->m_pBox));
        gtk_box_pack_start(GTK_BOX(pBox), GTK_WIDGET(pWnd->m_pView), TRUE, TRUE, 0);
        gtk_widget_show(GTK_WIDGET(pWnd->m_pView));
        gtk_widget_show(pBox);
        return new wxNativeWindow(pParent, wxID_ANY, pBox);
    }
};
PARVEL_REGISTER_WNDCLASS(CHtmlBrowserWndClass);

BEGIN_MESSAGE_MAP(CHtmlBrowserWnd, CWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CHtmlBrowserWnd::CHtmlBrowserWnd() : m_pBox(nullptr), m_pView(nullptr) {}

CHtmlBrowserWnd::~CHtmlBrowserWnd()
{
    DropWebView();
    if (m_pBox)
    {
        GtkWidget* pBox = m_pBox;
        // The weak pointer is removed before destroying, so GLib will not write to m_pBox during
        // teardown. The unref then drops the object's own reference.
        g_object_remove_weak_pointer(G_OBJECT(pBox), reinterpret_cast<gpointer*>(&m_pBox));
        m_pBox = nullptr;
        gtk_widget_destroy(pBox);
        g_object_unref(pBox);
    }
}

BOOL CHtmlBrowserWnd::CreateBrowser(WebKitWebView* pView, CWnd* pParent, UINT nID)
{
    m_pView = pView;
    // Sinking takes over a floating reference or adds one. If Create fails, that reference leaves
    // again through DropWebView.
    g_object_ref_sink(m_pView);
    if (!Create("AfxHtmlBrowser", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, nID))
    {
        DropWebView();
        return FALSE;
    }
    return TRUE;
}

void CHtmlBrowserWnd::ReplaceWebView(WebKitWebView* pView)
{
    // When no box exists yet the view is only stored, and CreateWidget packs it later.
    g_object_ref_sink(pView);
    DropWebView();
    m_pView = pView;
    if (m_pBox)
    {
        gtk_box_pack_start(GTK_BOX(m_pBox), GTK_WIDGET(m_pView), TRUE, TRUE, 0);
        gtk_widget_show(GTK_WIDGET(m_pView));
    }
}

void CHtmlBrowserWnd::DropWebView()
{
    if (!m_pView)
        return;
    WebKitWebView* pView = m_pView;
    m_pView = nullptr;
    // Handlers were connected both on the view and on its back-forward list, so both are
    // disconnected by the same data.
    if (m_pSignalData)
    {
        g_signal_handlers_disconnect_by_data(pView, m_pSignalData);
        g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(pView), m_pSignalData);
    }
    g_object_set_data(G_OBJECT(pView), "parvel-html-host", nullptr);
    // The view is removed only when it still sits in this box, and before it goes back to the
    // pool.
    if (m_pBox && gtk_widget_get_parent(GTK_WIDGET(pView)) == m_pBox)
        gtk_container_remove(GTK_CONTAINER(m_pBox), GTK_WIDGET(pView));
    AfxRecycleWebView(pView);
}

void CHtmlBrowserWnd::OnDestroy()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, GetDlgCtrlID()), (LPARAM)GetSafeHwnd());
    DropWebView();
    CWnd::OnDestroy();
}
