// Showing, hiding, minimising, maximising, enabling and activating windows.
#include <wx/wx.h>
#include <gtk/gtk.h>
#include "WndClass.h"

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    RUN_WHOLE_ON_GUI(ShowWindow(hWnd, nCmdShow));
    WndRecord* p = LiveRec(hWnd);
    // The class decides how to show; a stale handle gives FALSE.
    return p ? p->pClass->Show(p, nCmdShow) : FALSE;
}

// Any command except SW_HIDE counts as showing. WM_SHOWWINDOW is sent only when visibility
// changes. A false result means the handler destroyed the window, and callers must not touch the
// record after that.
bool CWndClass::NotifyShowing(WndRecord* p, bool bWasVisible, int nCmdShow)
{
    HWND hWnd = p->Handle();
    bool bShow = nCmdShow != SW_HIDE;
    if (bShow != bWasVisible)
        DispatchToWindow(hWnd, WM_SHOWWINDOW, bShow, 0);
    return LiveRec(hWnd) != nullptr;
}

// A windowless window is drawn by its parent's widget while it is visible.
static BOOL ShowWindowless(WndRecord* p, int nCmdShow)
{
    // The previous visibility is returned whatever happens, as ShowWindow's result.
    BOOL bWasVisible = p->bLightVisible;
    if (!CWndClass::NotifyShowing(p, bWasVisible, nCmdShow))
        return bWasVisible;
    p->bLightVisible = nCmdShow != SW_HIDE;
    RefreshWindow(p);
    return bWasVisible;
}

// A child window: its widget shows or hides; the parent repaints what it uncovered. Windowless
// windows are a choice of the class per window (a button of some styles), so the record tells.
BOOL CWndClass::Show(WndRecord* p, int nCmdShow) const
{
    if (p->bLight)
        return ShowWindowless(p, nCmdShow);
    wxWindow* w = p->pWx;
    if (!w)
        return FALSE;
    BOOL bWasVisible = w->IsShown();
    // pWx is read again after the handler, because the window may have lost its widget meanwhile.
    if (!NotifyShowing(p, bWasVisible, nCmdShow) || !p->pWx)
        return bWasVisible;
    w->Show(nCmdShow != SW_HIDE);
    // The parent repaints what the window covered or uncovered, including any windowless siblings
    // it draws.
    if (WndRecord* pParent = LiveRec(p->hParent); pParent && pParent->pWx)
        pParent->pWx->Refresh();
    return bWasVisible;
}

BOOL IsWindowVisible(HWND hWnd)
{
    RUN_WHOLE_ON_GUI(IsWindowVisible(hWnd));
    // A windowless link only has to be visible before the walk goes on to its parent. A windowed
    // link must be shown, and a shown top-level ends the walk. Foreign windows count as visible. A
    // chain that breaks before a top-level gives FALSE.
    for (WndRecord* p = LiveRec(hWnd); p; p = LiveRec(p->hParent))
    {
        if (p->bForeign)
            return TRUE;
        if (p->bLight)
        {
            if (!p->bLightVisible)
                return FALSE;
            continue;
        }
        if (!p->pWx || !p->pWx->IsShown())
            return FALSE;
        if (!p->hParent)
            return TRUE;
    }
    return FALSE;
}

BOOL IsIconic(HWND hWnd)
{
    RUN_WHOLE_ON_GUI(IsIconic(hWnd));
    WndRecord* p = LiveRec(hWnd);
    if (!p || !p->pWx)
        return FALSE;
    auto* tl = dynamic_cast<wxTopLevelWindow*>(p->pWx);
    // The flags that ShowWindow keeps when no window manager does count as well.
    return tl && (tl->IsIconized() || p->bIconicNoManager) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hWnd)
{
    RUN_WHOLE_ON_GUI(IsZoomed(hWnd));
    WndRecord* p = LiveRec(hWnd);
    if (!p || !p->pWx)
        return FALSE;
    auto* tl = dynamic_cast<wxTopLevelWindow*>(p->pWx);
    return tl && (tl->IsMaximized() || p->bZoomedNoManager) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    RUN_WHOLE_ON_GUI(EnableWindow(hWnd, bEnable));
    WndRecord* p = LiveRec(hWnd);
    if (!p || p->bForeign)
        return FALSE;
    // The return value is the previous disabled state. ApplyEnabled runs on every call.
    BOOL bWasDisabled = (p->dwStyle & WS_DISABLED) ? TRUE : FALSE;
    if (bEnable) p->dwStyle &= ~WS_DISABLED;
    else p->dwStyle |= WS_DISABLED;
    bool bLookChanges = ApplyEnabled(p);
    // Unchanged, nothing repaints: the idle step enables its bars' windows again and again.
    if (bWasDisabled == (BOOL)(bEnable != 0))
    {
        // The condition holds only when the state really flips. Example: bWasDisabled TRUE with
        // bEnable TRUE means disabled→enabled, so the window repaints and gets WM_ENABLE.
        if (bLookChanges)
            RefreshWindow(p);
        DispatchToWindow(hWnd, WM_ENABLE, bEnable, 0);
    }
    return bWasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd)
{
    RUN_WHOLE_ON_GUI(IsWindowEnabled(hWnd));
    WndRecord* p = LiveRec(hWnd);
    return p && !p->bForeign && !(p->dwStyle & WS_DISABLED);
}

BOOL BringWindowToTop(HWND hWnd)
{
    RUN_WHOLE_ON_GUI(BringWindowToTop(hWnd));
    WndRecord* p = LiveRec(hWnd);
    if (!p || !p->pWx)
        return FALSE;
    p->pWx->Raise();
    return TRUE;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    RUN_WHOLE_ON_GUI(SetForegroundWindow(hWnd));
    WndRecord* p = LiveRec(hWnd);
    return p ? p->pClass->Activate(p) : FALSE;
}

BOOL CWndClass::Activate(WndRecord* p) const
{
    HWND top = p->Handle();
    // Climbs the parents to the top-level. If the chain reaches a dead handle, t is NULL and
    // nothing is activated, yet TRUE is still returned.
    for (WndRecord* r = LiveRec(top); r && r->hParent; r = LiveRec(top))
        top = r->hParent;
    WndRecord* t = LiveRec(top);
    if (t && t->pWx)
    {
        SetLastActiveWindow(top);
        if (auto* tl = dynamic_cast<wxTopLevelWindow*>(t->pWx))
        {
            // An iconised window is restored first, then GTK is asked to present it, and finally
            // it is raised.
            if (tl->IsIconized())
                tl->Iconize(false);
            if (GtkWidget* gw = (GtkWidget*)tl->GetHandle(); gw && GTK_IS_WINDOW(gw))
                gtk_window_present(GTK_WINDOW(gw));
        }
        t->pWx->Raise();
    }
    return TRUE;
}
