// DrawIconEx: an icon's picture, scaled, alpha-blended into a DC's pixels.
#include <wx/wx.h>
#include <wx/image.h>
#include "GdiImpl.h"
#include "GdiHost.h"

using namespace gdi;

// Draws into the DC's selected bitmap and ignores the step, brush and flags arguments. It returns
// TRUE only when the host supplies a valid picture for the icon, and the lambda's by-reference
// capture is what sets ok.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON hIcon, int cx, int cy, UINT, HBRUSH, UINT)
{
    DC* dc = LookUpDC(hdc);
    if (!dc || !dc->bitmap || !hIcon) return FALSE;
    BOOL ok = FALSE;
    OnGuiThread([&] {
        const wxBitmap* bmp = IconPicture(hIcon);
        if (!bmp || !bmp->IsOk()) return;
        wxImage img = bmp->ConvertToImage();
        // A size of zero or less means the picture's own size. For example, cx 0 on a 32-wide icon
        // draws 32 columns.
        if (cx <= 0) cx = img.GetWidth();
        if (cy <= 0) cy = img.GetHeight();
        if (img.GetWidth() != cx || img.GetHeight() != cy) img.Rescale(cx, cy, wxIMAGE_QUALITY_HIGH);
        Bitmap* b = dc->bitmap;
        std::lock_guard<std::mutex> g(b->lock);
        // Flush before touching the raw pixels and mark dirty afterwards, so that cairo's view and
        // the buffer agree.
        cairo_surface_flush(b->surface);
        const unsigned char* rgb = img.GetData();
        const unsigned char* alpha = img.HasAlpha() ? img.GetAlpha() : nullptr;
        for (int j = 0; j < cy; ++j)
        {
            int ty = y + j;
            if (ty < 0 || ty >= b->height) continue;
            uint32_t* row = b->Row(ty);
            for (int i = 0; i < cx; ++i)
            {
                int tx = x + i;
                if (tx < 0 || tx >= b->width) continue;
                // The source index follows j and i, not the clipped target, so clipped pixels
                // don't shift the picture.
                size_t k = (size_t)j * cx + i;
                uint32_t a = alpha ? alpha[k] : 255;
                // wx gives straight RGB. Scaling by alpha premultiplies it for Over. For example,
                // red 200 at alpha 128 becomes 200*128/255 = 100.
                uint32_t r = rgb[k * 3] * a / 255, gr = rgb[k * 3 + 1] * a / 255, bl = rgb[k * 3 + 2] * a / 255;
                row[tx] = Over((a << 24) | (r << 16) | (gr << 8) | bl, row[tx]);
            }
        }
        cairo_surface_mark_dirty(b->surface);
        ok = TRUE;
    });
    return ok;
}
