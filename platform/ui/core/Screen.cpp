// The screen, the pointer and the bell.
#include <wx/wx.h>
#include <wx/display.h>
#include "WndClass.h"

// The value is computed on the GUI thread and returned through CallOnGui; screen sizes come from
// wx, the other metrics are fixed numbers, and any index not listed here gives 0.
int GetSystemMetrics(int nIndex)
{
    return CallOnGui<int>([&]() -> int {
        switch (nIndex)
        {
        case SM_CXSCREEN: case SM_CXFULLSCREEN: return wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
        case SM_CYSCREEN: case SM_CYFULLSCREEN: return wxSystemSettings::GetMetric(wxSYS_SCREEN_Y);
        // The virtual screen reports the same wx metric as SM_CXSCREEN, so both give one screen's
        // width.
        case SM_CXVIRTUALSCREEN: return wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
        case SM_CYVIRTUALSCREEN: return wxSystemSettings::GetMetric(wxSYS_SCREEN_Y);
        case SM_CXVSCROLL: return 16;
        case SM_CYHSCROLL: return 16;
        case SM_CYCAPTION: return 23;
        case SM_CXBORDER: case SM_CYBORDER: return 1;
        case SM_CXICON: case SM_CYICON: return 32;
        case SM_CXSMICON: case SM_CYSMICON: return 16;
        case SM_CXCURSOR: case SM_CYCURSOR: return 32;
        case SM_CYMENU: return 20;
        }
        return 0;
    });
}

BOOL SystemParametersInfo(UINT uiAction, UINT, LPVOID pvParam, UINT)
{
    // Only the work-area query is answered; any other action, or a null buffer, returns FALSE and
    // leaves pvParam untouched.
    if (uiAction != SPI_GETWORKAREA || !pvParam)
        return FALSE;
    RECT* prc = (RECT*)pvParam;
    RunOnGui([&] {
        // Display 0's client area is turned from position and size into a RECT with exclusive
        // right and bottom: x 0, width 1920 gives left 0, right 1920.
        wxRect r = wxDisplay((unsigned)0).GetClientArea();
        prc->left = r.x;
        prc->top = r.y;
        prc->right = r.x + r.width;
        prc->bottom = r.y + r.height;
    });
    return TRUE;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    // The pointer is read on the GUI thread and written straight into the caller's POINT.
    RunOnGui([&] {
        wxPoint pt = wxGetMousePosition();
        lpPoint->x = pt.x;
        lpPoint->y = pt.y;
    });
    return TRUE;
}

HWND WindowFromPoint(POINT pt)
{
    return CallOnGui<HWND>([&]() -> HWND {
        // The point may land on a control's inner part (a list's rows), which is no window of
        // ours: the nearest window around it is. A top-level window ends the walk.
        for (wxWindow* w = wxFindWindowAtPoint(wxPoint(pt.x, pt.y)); w; w = w->IsTopLevel() ? nullptr : w->GetParent())
            if (HWND h = HandleOfWx(w))
                return h;
        return nullptr;
    });
}

BOOL MessageBeep(UINT)
{
    RunOnGui([] { wxBell(); }, false);
    // The result is TRUE whatever the bell does.
    return TRUE;
}
