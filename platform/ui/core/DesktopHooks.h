// What our windows need from the desktop side: the x11 layer fills these in when it is loaded. Iconic
// states and topmost windows matter only when no window manager runs (a manager keeps them itself);
// until the layer is loaded a manager is taken to run.
#pragma once

#include "WinTypes.h"

struct DesktopHooks
{
    BOOL (*pfnWindowManagerRuns)() = nullptr;
    void (*pfnSetIconicState)(HWND hWnd, BOOL bIconic) = nullptr;  // for other processes to read
    void (*pfnKeepTopmostAbove)(HWND hWnd) = nullptr;
    void (*pfnForgetWindow)(HWND hWnd) = nullptr;  // a window of ours is destroyed
};

void SetDesktopHooks(const DesktopHooks& hooks);
bool WindowManagerRuns();
void PublishIconicState(HWND hWnd, BOOL bIconic);
void KeepTopmostAbove(HWND hWnd);
// What the desktop side keeps of a destroyed window (its properties) goes with it.
void ForgetDesktopWindow(HWND hWnd);
