// Where windows are: hosts of windowless controls, rectangles, moves and sizes, coordinates.
#include <wx/wx.h>
#include <gtk/gtk.h>
#include <algorithm>
#include "WndClass.h"
#include "TopLevelWnd.h"
#include "DesktopHooks.h"

// Only a windowed record with a class asks its class for an inset. Windowless controls and
// classless records get all zeros, so their client area starts at the host's own origin.
RECT ClientInsetOf(WndRecord* p)
{
    return p && !p->bLight && p->pClass ? p->pClass->ClientInset(p) : RECT{0, 0, 0, 0};
}

// A windowless control is drawn by its parent's widget at its rcLight corner, so if its parent is
// gone the result is NULL. A windowed record returns its own widget, and the class inset is
// fetched only when the caller wants an offset. Example: a windowless button at rcLight
// (10,20)-(90,45) gives the parent's widget with dx=10 and dy=20.
wxWindow* HostOf(WndRecord* p, int* pdx, int* pdy)
{
    int dx = 0, dy = 0;
    wxWindow* w = p->pWx;
    if (p->bLight)
    {
        WndRecord* pParent = LiveRec(p->hParent);
        w = pParent ? pParent->pWx : nullptr;
        dx = p->rcLight.left;
        dy = p->rcLight.top;
    }
    else if (w && (pdx || pdy))
    {
        RECT in = ClientInsetOf(p);
        dx = in.left;
        dy = in.top;
    }
    if (pdx) *pdx = dx;
    if (pdy) *pdy = dy;
    return w;
}

// Screen position of a wx window's client origin; wx declines ClientToScreen for hidden
// top-levels, so those are summed up from the positions.
static wxPoint ClientOriginOnScreen(wxWindow* w)
{
    // Walks up to the nearest top-level ancestor. Only a hidden one needs the sum below.
    wxTopLevelWindow* tl = nullptr;
    for (wxWindow* x = w; x; x = x->GetParent())
        if ((tl = dynamic_cast<wxTopLevelWindow*>(x)))
            break;
    if (!tl || tl->IsShown())
        return w->ClientToScreen(wxPoint(0, 0));
    // Example: w at (5,7) in a panel at (10,0), inside a hidden frame at (100,200) with client
    // origin (0,30), comes to (115,237).
    wxPoint pt(0, 0);
    for (wxWindow* x = w; x && x != tl; x = x->GetParent())
        pt += x->GetPosition();  // relative to the parent's client area
    return pt + tl->GetPosition() + tl->GetClientAreaOrigin();
}

void RefreshArea(wxWindow* w, const wxRect& rc)
{
    // wx repaints a whole top-level window whatever rectangle it is given (and every control in
    // it): the rectangle alone is invalidated in the client area's own GDK window instead.
    // wx's own class test: a C++ cast across the wx libraries compares type names, once a frame
    // of an animation.
    GdkWindow* gw = w->GTKGetDrawingWindow();
    // Widgets that are not top-levels, or have no drawing window, use wx's RefreshRect without
    // erasing. The GDK call below also invalidates the child windows under the rectangle (TRUE).
    if (!gw || !wxDynamicCast(w, wxTopLevelWindow))
    {
        w->RefreshRect(rc, false);
        return;
    }
    GdkRectangle r{rc.x, rc.y, rc.width, rc.height};
    gdk_window_invalidate_rect(gw, &r, TRUE);
}

void RefreshWindow(WndRecord* p)
{
    int dx, dy;
    wxWindow* w = HostOf(p, &dx, &dy);
    if (!w)
        return;
    // A windowless control repaints only its own rectangle, at its offset in the host. A windowed
    // one repaints its whole widget without erasing.
    if (p->bLight)
        RefreshArea(w, wxRect(dx, dy, p->rcLight.right - p->rcLight.left, p->rcLight.bottom - p->rcLight.top));
    else
        w->Refresh(false);
}
void GetScreenRectOf(WndRecord* p, RECT* prc)
{
    int dx, dy;
    wxWindow* host = HostOf(p, &dx, &dy);
    if (p->bLight)
    {
        // The host's client origin on the screen plus the rcLight corner. If the parent is gone
        // this falls back to the screen origin.
        wxPoint o = (host ? ClientOriginOnScreen(host) : wxPoint(0, 0)) + wxPoint(dx, dy);
        prc->left = o.x;
        prc->top = o.y;
        prc->right = o.x + (p->rcLight.right - p->rcLight.left);
        prc->bottom = o.y + (p->rcLight.bottom - p->rcLight.top);
        return;
    }
    // Callers check HostOf first, so pWx is non-null here. A child's position is its parent's
    // client origin on the screen plus its place in that client area. A top-level keeps the
    // position GetRect gives it.
    wxRect r = p->pWx->GetRect();
    if (p->hParent)
        r.SetPosition(ClientOriginOnScreen(p->pWx->GetParent()) + p->pWx->GetPosition());
    prc->left = r.x;
    prc->top = r.y;
    prc->right = r.x + r.width;
    prc->bottom = r.y + r.height;
}

void GetClientOriginOf(WndRecord* p, POINT* ppt)
{
    // A child's position in its parent's client area; a top-level's on the screen.
    if (p->bLight)
    {
        ppt->x = p->rcLight.left;
        ppt->y = p->rcLight.top;
    }
    else if (p->hParent)
    {
        wxPoint pt = p->pWx->GetPosition();
        ppt->x = pt.x;
        ppt->y = pt.y;
    }
    else
    {
        wxPoint pt = ClientOriginOnScreen(p->pWx);
        ppt->x = pt.x;
        ppt->y = pt.y;
    }
}

BOOL MoveWindow(HWND hWnd, int x, int y, int cx, int cy, BOOL bRepaint)
{
    // Z-order and activation stay as they are; a false bRepaint adds SWP_NOREDRAW.
    return SetWindowPos(hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    RUN_WHOLE_ON_GUI(SetWindowPos(hWnd, hWndInsertAfter, x, y, cx, cy, uFlags));
    WndRecord* p = LiveRec(hWnd);
    if (!p || (!p->pWx && !p->bLight))
        return FALSE;
    if (p->bLight)
    {
        // The old rectangle is repainted before rcLight changes and the new one after, so both the
        // uncovered area and the new place get drawn. Example: SWP_NOMOVE with cx=50 and cy=-3
        // keeps left and top and gives width 50, height 0.
        RefreshWindow(p);
        RECT& rc = p->rcLight;
        int w = rc.right - rc.left, h = rc.bottom - rc.top;
        if (!(uFlags & SWP_NOMOVE)) { rc.left = x; rc.top = y; }
        if (!(uFlags & SWP_NOSIZE)) { w = cx > 0 ? cx : 0; h = cy > 0 ? cy : 0; }
        rc.right = rc.left + w;
        rc.bottom = rc.top + h;
        if (uFlags & SWP_SHOWWINDOW) p->bLightVisible = true;
        if (uFlags & SWP_HIDEWINDOW) p->bLightVisible = false;
        RefreshWindow(p);
        // WM_SIZE goes out whenever a size was given, with the clamped width and height, even if
        // they did not change.
        if (!(uFlags & SWP_NOSIZE))
            DispatchToWindow(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w, h));
        return TRUE;
    }
    wxWindow* w = p->pWx;
    // Negative sizes clamp to zero. A top-level being sized is passed through its class's limits.
    wxSize size(cx > 0 ? cx : 0, cy > 0 ? cy : 0);
    if (!(uFlags & SWP_NOSIZE) && p->pClass && p->pClass->IsTopLevel())
        CTopLevelWndClass::ConstrainSize(p, size);
    // wxSIZE_ALLOW_MINUS_ONE makes -1 an ordinary coordinate rather than "keep this one". A move
    // alone keeps the current size.
    if (!(uFlags & SWP_NOMOVE) && !(uFlags & SWP_NOSIZE))
        w->SetSize(x, y, size.x, size.y, wxSIZE_ALLOW_MINUS_ONE);
    else if (!(uFlags & SWP_NOMOVE))
    {
        wxSize cur = w->GetSize();
        w->SetSize(x, y, cur.x, cur.y, wxSIZE_ALLOW_MINUS_ONE);
    }
    else if (!(uFlags & SWP_NOSIZE))
        w->SetSize(size);
    if (!(uFlags & SWP_NOZORDER))
    {
        auto* tl = dynamic_cast<wxTopLevelWindow*>(w);
        // WS_EX_TOPMOST is recorded for any window, but keep-above, raising and KeepTopmostAbove
        // happen only for top-level widgets. Insert-after handles other than these four leave the
        // z-order alone.
        if (hWndInsertAfter == HWND_TOPMOST || hWndInsertAfter == HWND_NOTOPMOST)
        {
            bool bTop = hWndInsertAfter == HWND_TOPMOST;
            if (bTop) p->dwExStyle |= WS_EX_TOPMOST;
            else p->dwExStyle &= ~WS_EX_TOPMOST;
            if (tl)
            {
                if (GtkWidget* gw = (GtkWidget*)tl->GetHandle(); gw && GTK_IS_WINDOW(gw))
                    gtk_window_set_keep_above(GTK_WINDOW(gw), bTop);
                if (bTop && !(uFlags & SWP_NOACTIVATE))
                    tl->Raise();
                if (bTop)
                    KeepTopmostAbove(hWnd);
            }
        }
        else if (hWndInsertAfter == HWND_TOP)
            w->Raise();
        else if (hWndInsertAfter == HWND_BOTTOM)
            w->Lower();
    }
    if (uFlags & SWP_SHOWWINDOW)
        ShowWindow(hWnd, (uFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (uFlags & SWP_HIDEWINDOW)
        ShowWindow(hWnd, SW_HIDE);
    // The window's WM_SHOWWINDOW handler may have destroyed it.
    if (!LiveRec(hWnd))
        return TRUE;
    if (!(uFlags & SWP_NOREDRAW))
    {
        // The parent repaints too, with erasing, so the area the window left is drawn again.
        w->Refresh();
        if (WndRecord* pParent = LiveRec(p->hParent); pParent && pParent->pWx)
            pParent->pWx->Refresh();
    }
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    RUN_WHOLE_ON_GUI(GetWindowRect(hWnd, lpRect));
    WndRecord* p = LiveRec(hWnd);
    // Fails for a dead handle, a record with no host (no widget, or a windowless control whose
    // parent is gone), or a null output.
    if (!p || !HostOf(p) || !lpRect)
        return FALSE;
    GetScreenRectOf(p, lpRect);
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    RUN_WHOLE_ON_GUI(GetClientRect(hWnd, lpRect));
    WndRecord* p = LiveRec(hWnd);
    if (!p || !HostOf(p) || !lpRect)
        return FALSE;
    // Example: a client size of 200x100 with an inset of 2,20,2,2 (left, top, right, bottom) gives
    // 196x78. Neither side goes below zero.
    wxSize s = p->bLight ? wxSize(p->rcLight.right - p->rcLight.left, p->rcLight.bottom - p->rcLight.top)
                         : p->pWx->GetClientSize();
    RECT in = ClientInsetOf(p);
    s.x = std::max(0, s.x - (int)(in.left + in.right));
    s.y = std::max(0, s.y - (int)(in.top + in.bottom));
    lpRect->left = lpRect->top = 0;
    lpRect->right = s.x;
    lpRect->bottom = s.y;
    return TRUE;
}

// Moves the point by the window's client origin on the screen: sign -1 from the screen into
// the client area, +1 back out (GUI thread).
static BOOL ShiftByClientOrigin(HWND hWnd, LPPOINT lpPoint, int sign)
{
    WndRecord* p = LiveRec(hWnd);
    int dx, dy;
    wxWindow* host = p ? HostOf(p, &dx, &dy) : nullptr;
    if (!host || !lpPoint)
        return FALSE;
    // The origin is the host's client origin on the screen plus where the window's client area
    // starts in the host. Example: ScreenToClient with origin (300,150) turns (310,170) into
    // (10,20).
    wxPoint o = ClientOriginOnScreen(host) + wxPoint(dx, dy);
    lpPoint->x += sign * o.x;
    lpPoint->y += sign * o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    RUN_WHOLE_ON_GUI(ScreenToClient(hWnd, lpPoint));
    return ShiftByClientOrigin(hWnd, lpPoint, -1);
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    RUN_WHOLE_ON_GUI(ClientToScreen(hWnd, lpPoint));
    return ShiftByClientOrigin(hWnd, lpPoint, +1);
}
