/*
 * Keeps one host table that the drawing layer calls through. With no GUI runner, work runs inline.
 * With no icon lookup, icons yield no picture.
 */
#include "GdiHost.h"

namespace gdi {

namespace {
Host g_host;
}  // namespace

void SetHost(const Host& host)
{
    g_host = host;
}

void OnGuiThread(const std::function<void()>& fn)
{
    if (g_host.pfnRunOnGui)
        g_host.pfnRunOnGui(fn);
    else
        fn();
}

const wxBitmap* IconPicture(HICON hIcon)
{
    return g_host.pfnIconPicture ? g_host.pfnIconPicture(hIcon) : nullptr;
}

}  // namespace gdi
