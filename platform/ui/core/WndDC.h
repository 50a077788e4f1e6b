// Device contexts of windows: a window's client area (GetDC, CClientDC), its paint (BeginPaint,
// CPaintDC) and the screen (GetDC(NULL)). Drawing goes to a back buffer of the drawing layer and
// reaches the window when the DC is released.
#pragma once

#include "GdiDC.h"
#include "UiExport.h"

PARVEL_UI_BEGIN_EXPORTS

class CWnd;

HDC GetDC(HWND hWnd);  // NULL: the screen; drawing reaches the window when released
int ReleaseDC(HWND hWnd, HDC hdc);

typedef struct tagPAINTSTRUCT
{
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
} PAINTSTRUCT, *LPPAINTSTRUCT;

// Valid inside a window's WM_PAINT: its drawing reaches the window when EndPaint runs.
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps);

class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};

// The window's client area; what is drawn appears when the DC is released.
class CClientDC : public CDC
{
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};

// The whole window; with NULL the whole screen, whose lines go over every window.
class CWindowDC : public CDC
{
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};

PARVEL_UI_END_EXPORTS
