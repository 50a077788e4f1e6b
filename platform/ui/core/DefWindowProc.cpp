// The default window procedure: what every window does with a message its class leaves alone.
#include <wx/wx.h>
#include "WndClass.h"
#include "Gdi.h"
#include "KernelObject.h"

// Edit and list-box colour messages get window text on the window background; every other kind
// gets window text on the button face. The colours go into the HDC, and the brush is returned for
// the background.
static HBRUSH DefaultCtlColor(HDC hdc, UINT msg)
{
    if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX)
    {
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_WINDOW);
    }
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
}

// Foreign handles, dead handles and records without a class give 0.
LRESULT DefaultWindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WndRecord* p = LiveRec(h);
    if (!p || p->bForeign || !p->pClass)
        return 0;
    // A message that came from a wx event for this window is marked before the class procedure
    // handles it.
    if (IsFromEvent(h, msg))
        MarkEventDefault(h, msg);
    return p->pClass->DefProc(p, msg, wParam, lParam);
}

// Shared default handling that class procedures fall back to. Messages not listed give 0.
LRESULT CommonWindowProc(WndRecord* p, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND h = p->Handle();
    switch (msg)
    {
    case WM_CLOSE:
        // The default for WM_CLOSE destroys the window, so a handler that keeps the window open
        // must not call it.
        DestroyWindow(h);
        return 0;
    case WM_SETTEXT:
        // A NULL text empties the window's text.
        p->strText = lParam ? (const char*)lParam : "";
        RefreshWindow(p);
        return TRUE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return CopyWindowText(p->strText, msg, wParam, lParam);
    case WM_SETFONT:
        // A NULL font is stored, but the widget keeps its font and nothing is refreshed.
        p->hFont = (HFONT)wParam;
        if (p->hFont)
        {
            if (p->pWx)
                p->pWx->SetFont(WxFontFromHandle(p->hFont));
            if (LOWORD(lParam))
                RefreshWindow(p);
        }
        return 0;
    case WM_GETFONT:
        return (LRESULT)p->hFont;
    case WM_SETICON:
    {
        // Index 1 holds ICON_BIG; any other wParam, small included, uses index 0.
        int which = wParam == ICON_BIG ? 1 : 0;
        HICON old = p->hIcon[which];
        p->hIcon[which] = (HICON)lParam;
        ApplyWindowIcon(p);
        return (LRESULT)old;
    }
    case WM_GETICON:
        return (LRESULT)p->hIcon[wParam == ICON_BIG ? 1 : 0];
    case WM_PAINT:
        // Draws only while a paint is being handled, when pPaint is set.
        if (p->pPaint)
            p->pClass->Paint(p, *p->pPaint);
        return 0;
    case WM_ERASEBKGND:
    {
        RECT rc;
        GetClientRect(h, &rc);
        FillRect((HDC)wParam, &rc, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
        return (LRESULT)DefaultCtlColor((HDC)wParam, msg);
    case WM_SETCURSOR:
    {
        // The parent may decide first, as on Windows; else the window's own cursor.
        if (p->hParent)
        {
            // A nonzero answer from the parent ends the handling. The parent's handler may have
            // destroyed this window, so its record is looked up again.
            LRESULT r = DispatchToWindow(p->hParent, WM_SETCURSOR, wParam, lParam);
            if (r)
                return r;
            p = LiveRec(h);
            if (!p)
                return 0;
        }
        if (LOWORD(lParam) == HTCLIENT && !p->pClass->HasNativeCursor(p))
            SetCursor(p->hCursor ? p->hCursor : LoadCursor(nullptr, IDC_ARROW));
        return 0;
    }
    case WM_TIMER:
        // When lParam holds a TIMERPROC, it is called with the id and the current tick count.
        if (lParam)
            ((TIMERPROC)lParam)(h, WM_TIMER, (UINT_PTR)wParam, GetTickCount());
        return 0;
    // The message goes up to the parent unless IsFromEvent reports it for this window.
    case WM_CONTEXTMENU:
        // Not handled here: the parent may offer a menu.
        if (p->hParent && !IsFromEvent(h, WM_CONTEXTMENU))
            return DispatchToWindow(p->hParent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of wParam are masked off before the command is matched; unlisted
        // commands do nothing.
        switch (wParam & 0xFFF0)
        {
        case SC_CLOSE: DispatchToWindow(h, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(h, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(h, SW_RESTORE); break;
        }
        return 0;
    case WM_NCHITTEST:
        return p->pClass->HitTest(p);
    case WM_MOUSEACTIVATE:
        // 1 is MA_ACTIVATE: a click activates the window and the click is still delivered.
        return 1;
    }
    return 0;
}
