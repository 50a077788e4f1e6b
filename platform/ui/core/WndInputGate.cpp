// A disabled top-level window keeps its look and gets no mouse or keyboard input, nor do the
// windows inside it. Greying it through GTK instead would redraw the whole frame, page views
// included, twice for every modal dialog; so its input is dropped here, before GTK sees it.
#include <wx/wx.h>
#include <wx/evtloop.h>
#include <gtk/gtk.h>
#include <algorithm>
#include <set>
#include <vector>
#include "WndRecord.h"

namespace
{
std::vector<HWND> g_blocked;  // disabled top-level windows
// Presses that got through: their releases follow them whatever happened in between, so a widget
// that saw a press also sees it end (its grab and pressed look go).
unsigned g_buttonsLetIn = 0;
std::set<guint16> g_keysLetIn;
bool g_bInstalled = false;

bool IsBlockedWidget(GtkWidget* pTop)
{
    bool bHit = false;
    g_blocked.erase(std::remove_if(g_blocked.begin(), g_blocked.end(),
                                   [&](HWND h) {
                                       WndRecord* p = LiveRec(h);
                                       if (!p || !p->pWx)
                                           return true;
                                       GtkWidget* w = (GtkWidget*)p->pWx->GetHandle();
                                       if (w && gtk_widget_get_toplevel(w) == pTop)
                                           bHit = true;
                                       return false;
                                   }),
                    g_blocked.end());
    return bHit;
}

bool ToBlockedWindow(GdkEvent* pEvent)
{
    if (g_blocked.empty() || !pEvent->any.window)
        return false;
    GdkWindow* pTop = gdk_window_get_toplevel(pEvent->any.window);
    gpointer pData = nullptr;
    if (pTop)
        gdk_window_get_user_data(pTop, &pData);
    return pData && GTK_IS_WIDGET(pData) && IsBlockedWidget(GTK_WIDGET(pData));
}

// Whether the event is let through: everything but input to a disabled top-level window.
bool LetThrough(GdkEvent* pEvent)
{
    switch (pEvent->type)
    {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    {
        unsigned bit = pEvent->button.button < 32 ? 1u << pEvent->button.button : 0;
        if (ToBlockedWindow(pEvent))
            return false;
        g_buttonsLetIn |= bit;
        return true;
    }
    case GDK_BUTTON_RELEASE:
    {
        unsigned bit = pEvent->button.button < 32 ? 1u << pEvent->button.button : 0;
        bool bPressLetIn = (g_buttonsLetIn & bit) != 0;
        g_buttonsLetIn &= ~bit;
        return bPressLetIn || !ToBlockedWindow(pEvent);
    }
    case GDK_KEY_PRESS:
        if (ToBlockedWindow(pEvent))
            return false;
        g_keysLetIn.insert(pEvent->key.hardware_keycode);
        return true;
    case GDK_KEY_RELEASE:
        return g_keysLetIn.erase(pEvent->key.hardware_keycode) > 0 || !ToBlockedWindow(pEvent);
    case GDK_MOTION_NOTIFY:
    case GDK_ENTER_NOTIFY:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCHPAD_SWIPE:
    case GDK_TOUCHPAD_PINCH:
    case GDK_DRAG_ENTER:
    case GDK_DRAG_MOTION:
    case GDK_DROP_START:
    case GDK_DELETE:  // the window manager's close button of a disabled window does nothing
        return !ToBlockedWindow(pEvent);
    default:
        return true;
    }
}

void OnGdkEvent(GdkEvent* pEvent, gpointer)
{
    if (LetThrough(pEvent))
        gtk_main_do_event(pEvent);
}
}  // namespace

void KeepInputGate()
{
    // wx's yield filters the events with a handler of its own and puts GTK's back when it ends:
    // ours is set again at the next idle step while a window is disabled, never inside a yield.
    if (g_bInstalled && g_blocked.empty())
        return;
    wxEventLoopBase* pLoop = wxEventLoopBase::GetActive();
    if (pLoop && pLoop->IsYielding())
        return;
    gdk_event_handler_set(&OnGdkEvent, nullptr, nullptr);
    g_bInstalled = true;
}

bool ApplyEnabled(WndRecord* p)
{
    bool bEnabled = !(p->dwStyle & WS_DISABLED);
    if (!p->pWx)
        return true;
    if (p->hParent || !p->pWx->IsTopLevel())
    {
        p->pWx->Enable(bEnabled);
        return true;
    }
    HWND h = p->Handle();
    auto it = std::find(g_blocked.begin(), g_blocked.end(), h);
    if (bEnabled && it != g_blocked.end())
        g_blocked.erase(it);
    else if (!bEnabled && it == g_blocked.end())
        g_blocked.push_back(h);
    KeepInputGate();
    return false;
}
