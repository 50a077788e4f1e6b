/*
 * Resets the X screen saver over a short-lived connection; without a display nothing happens.
 */
#include "ServerIdleTime.h"

#include <X11/Xlib.h>

void ResetServerIdleTime()
{
    Display* pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay)
        return;
    XResetScreenSaver(pDisplay);
    XSync(pDisplay, False);
    XCloseDisplay(pDisplay);
}
