/*
 * Freezes updates of the window's realized GTK top-level while the object lives and thaws them in
 * the destructor; a missing or unrealized top-level holds nothing, and the destructor then does
 * nothing.
 */
#include "PaintHold.h"

#include <gtk/gtk.h>
#include <wx/window.h>

CPaintHold::CPaintHold(wxWindow* pWindow) : m_pHeld(nullptr)
{
    GtkWidget* pWidget = pWindow ? pWindow->GetHandle() : nullptr;
    GtkWidget* pTop = pWidget ? gtk_widget_get_toplevel(pWidget) : nullptr;
    if (!pTop || !gtk_widget_get_realized(pTop))
        return;
    m_pHeld = gtk_widget_get_window(pTop);
    if (!m_pHeld)
        return;
    // The window may go while held (a tab closed with its frame).
    g_object_ref(m_pHeld);
    gdk_window_freeze_updates(m_pHeld);
}

CPaintHold::~CPaintHold()
{
    if (!m_pHeld)
        return;
    gdk_window_thaw_updates(m_pHeld);
    g_object_unref(m_pHeld);
}
