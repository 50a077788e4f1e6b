// Asking windows to repaint: invalidation and immediate updates.
#include <wx/wx.h>
#include <glib.h>
#include <mutex>
#include <vector>
#include "WndClass.h"

namespace
{
struct PendingInvalidate
{
    HWND hWnd;
    RECT rc;
    bool bRect;
};

// Invalidations asked for by other threads (animations), gathered until the GUI thread takes
// them: one GLib wake-up for all, with no wx event and no wx idle pass behind it.
std::mutex g_pendingLock;
std::vector<PendingInvalidate>& g_pending = *new std::vector<PendingInvalidate>;  // outlives exit
bool g_bPendingQueued = false;

void Invalidate(const PendingInvalidate& inv)
{
    WndRecord* r = LiveRec(inv.hWnd);
    int dx, dy;
    wxWindow* host = r ? HostOf(r, &dx, &dy) : nullptr;
    if (!host)
        return;
    const RECT& rc = inv.rc;
    if (inv.bRect)
        RefreshArea(host, wxRect(rc.left + dx, rc.top + dy, rc.right - rc.left, rc.bottom - rc.top));
    else
        RefreshWindow(r);
}

gboolean InvalidatePending(gpointer)
{
    std::vector<PendingInvalidate> pending;
    {
        std::lock_guard<std::mutex> guard(g_pendingLock);
        pending.swap(g_pending);
        g_bPendingQueued = false;
    }
    for (const PendingInvalidate& inv : pending)
        Invalidate(inv);
    return G_SOURCE_REMOVE;
}

void QueueInvalidate(const PendingInvalidate& inv)
{
    {
        std::lock_guard<std::mutex> guard(g_pendingLock);
        for (const PendingInvalidate& other : g_pending)
            if (other.hWnd == inv.hWnd && !other.bRect)
                return;  // the whole window is to be repainted already
        g_pending.push_back(inv);
        if (g_bPendingQueued)
            return;
        g_bPendingQueued = true;
    }
    g_idle_add(&InvalidatePending, nullptr);
}
}  // namespace

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    // Only queued: painting threads (animations) must not wait for the GUI thread. Their record
    // is looked at on the GUI thread alone, where it cannot go away meanwhile.
    const bool bGui = AfxIsGuiThread();
    WndRecord* p = LiveRec(hWnd);
    if (!p || (bGui && !HostOf(p)))
        return FALSE;
    PendingInvalidate inv{hWnd, lpRect ? *lpRect : RECT{}, lpRect != nullptr};
    if (bGui)
        Invalidate(inv);
    else
        QueueInvalidate(inv);
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    RUN_WHOLE_ON_GUI(UpdateWindow(hWnd));
    WndRecord* p = LiveRec(hWnd);
    if (!p || !HostOf(p))
        return FALSE;
    wxWindow* host = HostOf(p);
    if (host->IsShownOnScreen())
        host->Update();
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, void* hrgnUpdate, UINT flags)
{
    RUN_WHOLE_ON_GUI(RedrawWindow(hWnd, lprcUpdate, hrgnUpdate, flags));
    if (flags & (RDW_INVALIDATE | RDW_ERASE))
        InvalidateRect(hWnd, lprcUpdate, (flags & RDW_ERASE) != 0);
    if (flags & RDW_ALLCHILDREN)
        if (WndRecord* p = LiveRec(hWnd))
            for (HWND c : std::vector<HWND>(p->children))
                RedrawWindow(c, nullptr, nullptr, flags & ~RDW_UPDATENOW);
    if (flags & RDW_UPDATENOW)
        UpdateWindow(hWnd);
    return TRUE;
}
