/*
 * Reads pixels back through Xlib's XGetImage and turns each into a COLORREF, and saves pictures by
 * running ImageMagick's import. Every read opens and closes its own display connection. In the
 * private helpers an xid of 0 means the root window; the public window functions instead turn 0
 * away at once with CLR_INVALID, an empty vector or false.
 */
#include "XPixels.h"

#include <cstdlib>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// A TrueColor pixel of the server (0xRRGGBB) as a COLORREF.
COLORREF ColorOf(unsigned long px)
{
    // Assumes eight bits per channel: 0x336699 becomes RGB(0x33, 0x66, 0x99).
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

// Reads the rectangle of the window, or of the root window when xid is 0.
std::vector<COLORREF> Read(unsigned long xid, int x, int y, int cx, int cy)
{
    std::vector<COLORREF> pixels;
    // Zero or negative sizes return empty before any connection is opened.
    if (cx <= 0 || cy <= 0)
        return pixels;
    Display* pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay)
        return pixels;
    Window w = xid ? (Window)xid : DefaultRootWindow(pDisplay);
    if (XImage* pImage = XGetImage(pDisplay, w, x, y, (unsigned)cx, (unsigned)cy, AllPlanes, ZPixmap))
    {
        pixels.reserve((size_t)cx * (size_t)cy);
        // Rows outer and columns inner, so the pixel at (i, j) lands at index j * cx + i.
        for (int j = 0; j < cy; ++j)
            for (int i = 0; i < cx; ++i)
                pixels.push_back(ColorOf(XGetPixel(pImage, i, j)));
        XDestroyImage(pImage);
    }
    XCloseDisplay(pDisplay);
    return pixels;
}

// ImageMagick's import writes what the X server shows of the window.
bool SavePicture(const std::string& window, const std::string& path)
{
    // The path is single-quoted for the shell; window is "root" or the decimal X id, and timeout
    // ends import after 20 seconds.
    std::string cmd = "timeout 20 import -window " + window + " '" + path + "' >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

COLORREF ReadOne(unsigned long xid, int x, int y)
{
    std::vector<COLORREF> pixels = Read(xid, x, y, 1, 1);
    // CLR_INVALID when nothing could be read.
    return pixels.empty() ? CLR_INVALID : pixels[0];
}
}  // namespace

COLORREF ScreenPixel(int x, int y)
{
    return ReadOne(0, x, y);
}

COLORREF WindowPixel(unsigned long xid, int x, int y)
{
    return xid ? ReadOne(xid, x, y) : CLR_INVALID;
}

std::vector<COLORREF> ScreenPixels(int x, int y, int cx, int cy)
{
    return Read(0, x, y, cx, cy);
}

std::vector<COLORREF> WindowPixels(unsigned long xid, int x, int y, int cx, int cy)
{
    return xid ? Read(xid, x, y, cx, cy) : std::vector<COLORREF>();
}

std::string ScreenshotPath(const std::string& name)
{
    const char* pszDir = getenv("PARVEL_SCREENSHOT_DIR");
    // An unset or empty variable gives /tmp: name "a.png" becomes "/tmp/a.png".
    return std::string(pszDir && *pszDir ? pszDir : "/tmp") + "/" + name;
}

bool SaveScreenPicture(const std::string& path)
{
    return SavePicture("root", path);
}

bool SaveWindowPicture(unsigned long xid, const std::string& path)
{
    // An xid of 0 gives false without starting import.
    return xid && SavePicture(std::to_string(xid), path);
}
