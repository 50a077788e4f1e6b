// What our top-level windows need from the desktop when no window manager runs (a manager keeps
// iconic states and topmost windows itself): the x11 layer fills these in when it is loaded. Until
// then a manager is taken to run.
#pragma once

#include "WinTypes.h"

struct DesktopHooks
{
    BOOL (*pfnWindowManagerRuns)() = nullptr;
    void (*pfnSetIconicState)(HWND hWnd, BOOL bIconic) = nullptr;  // for other processes to read
    void (*pfnKeepTopmostAbove)(HWND hWnd) = nullptr;
};

void SetDesktopHooks(const DesktopHooks& hooks);
bool WindowManagerRuns();
void PublishIconicState(HWND hWnd, BOOL bIconic);
void KeepTopmostAbove(HWND hWnd);
