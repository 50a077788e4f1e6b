/*
 * Keeps one copy of the x11 layer's hooks and forwards each call to them. A hook that is not set
 * does nothing, and an unset window-manager hook reports that a manager runs.
 */
#include "DesktopHooks.h"

namespace
{
DesktopHooks g_hooks;
}  // namespace

void SetDesktopHooks(const DesktopHooks& hooks)
{
    g_hooks = hooks;
}

bool WindowManagerRuns()
{
    return !g_hooks.pfnWindowManagerRuns || g_hooks.pfnWindowManagerRuns();
}

void PublishIconicState(HWND hWnd, BOOL bIconic)
{
    if (g_hooks.pfnSetIconicState)
        g_hooks.pfnSetIconicState(hWnd, bIconic);
}

void KeepTopmostAbove(HWND hWnd)
{
    if (g_hooks.pfnKeepTopmostAbove)
        g_hooks.pfnKeepTopmostAbove(hWnd);
}

void ForgetDesktopWindow(HWND hWnd)
{
    if (g_hooks.pfnForgetWindow)
        g_hooks.pfnForgetWindow(hWnd);
}
