// Window DCs: drawing goes to a transparent back buffer of the client area, and only when the DC
// is released does it reach the window, composited over what wx/GTK drew, on the GUI thread.
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/window.h>

#include "GdiImpl.h"
#include "PaintContext.h"
#include "WndDC.h"
#include "WndRecord.h"
#include "CWnd.h"
#include "WinUser.h"

#include <algorithm>
#include <cstring>

namespace gdi {

namespace {

// Puts the drawn pixels of the buffer on the wx DC at (x, y) (the buffer's lock is held by the
// caller).
void Composite(Bitmap* b, wxDC& dc, int x = 0, int y = 0)
{
    cairo_surface_flush(b->surface);
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
    {
        if (cairo_t* cr = (cairo_t*)gc->GetNativeContext())
        {
            cairo_save(cr);
            cairo_set_source_surface(cr, b->surface, x, y);
            cairo_paint(cr);
            cairo_restore(cr);
            return;
        }
    }
    // A DC without cairo: through an image with alpha.
    wxImage img(b->width, b->height);
    img.InitAlpha();
    unsigned char* rgb = img.GetData();
    unsigned char* alpha = img.GetAlpha();
    for (int y = 0; y < b->height; ++y)
    {
        const uint32_t* row = b->Row(y);
        for (int x = 0; x < b->width; ++x)
        {
            COLORREF c = FromPixel(row[x]);
            size_t i = (size_t)y * b->width + x;
            rgb[i * 3] = GetRValue(c);
            rgb[i * 3 + 1] = GetGValue(c);
            rgb[i * 3 + 2] = GetBValue(c);
            alpha[i] = (unsigned char)(row[x] >> 24);
        }
    }
    dc.DrawBitmap(wxBitmap(img), x, y, true);
}

// The paint being handled for the window, if any (its wx DC is left unmade).
CPaintContext* PaintOf(HWND hwnd)
{
    WndRecord* p = LiveRec(hwnd);
    return p ? p->pPaint : nullptr;
}

// Whether every pixel of the buffer was drawn opaque (a picture copied over it all). Looked at each
// frame of an animation: eight pixels a step, a row at a time.
bool AllOpaque(Bitmap* b)
{
    typedef uint32_t Quad __attribute__((vector_size(16)));
    for (int y = 0; y < b->height; ++y)
    {
        const uint32_t* row = b->Row(y);
        Quad all = {~0u, ~0u, ~0u, ~0u};
        int x = 0;
        for (; x + 8 <= b->width; x += 8)
        {
            Quad a, c;
            std::memcpy(&a, row + x, sizeof a);
            std::memcpy(&c, row + x + 4, sizeof c);
            all &= a & c;
        }
        uint32_t rest = all[0] & all[1] & all[2] & all[3];
        for (; x < b->width; ++x) rest &= row[x];
        if ((rest >> 24) != 0xFF) return false;
    }
    return true;
}

bool AnythingDrawn(Bitmap* b)
{
    cairo_surface_flush(b->surface);
    for (int y = 0; y < b->height; ++y)
    {
        const uint32_t* row = b->Row(y);
        for (int x = 0; x < b->width; ++x)
            if (row[x] >> 24) return true;
    }
    return false;
}

struct FlushCall
{
    DC* dc;
};

void FlushOnGui(void* p)
{
    DC* dc = ((FlushCall*)p)->dc;
    HWND hwnd = dc->hwnd;
    if (!hwnd || !::IsWindow(hwnd)) return;
    std::lock_guard<std::mutex> g(dc->ownBuffer->lock);
    Bitmap* b = dc->ownBuffer;
    if (dc->blank) return;
    cairo_surface_flush(b->surface);
    bool bOpaque = dc->opaque || AllOpaque(b);
    if (!bOpaque && !AnythingDrawn(b)) return;
    if (CPaintContext* paint = PaintOf(hwnd))
    {
        // A windowless control's paint has its origin set already; a widget's client area may
        // start inside its frame.
        WndRecord* pRec = LiveRec(hwnd);
        int dx = 0, dy = 0;
        if (pRec && !pRec->bLight)
            HostOf(pRec, &dx, &dy);
        // Opaque pixels go as a picture without alpha, which cairo copies to the X server as it
        // copies GTK's own pictures: no blending there, and no completion event to wake us after.
        if (bOpaque && !b->opaqueView)
            b->opaqueView = cairo_image_surface_create_for_data(b->data, CAIRO_FORMAT_RGB24, b->width, b->height, b->stride);
        // Its pixels changed since it was last shown: no copy cairo kept of them may stand for them.
        if (bOpaque) cairo_surface_mark_dirty(b->opaqueView);
        if (!paint->DrawSurface(bOpaque ? b->opaqueView : b->surface, dx, dy)) Composite(b, paint->Dc(), dx, dy);
        return;
    }
    // Outside a paint: straight onto the window, as a client DC draws on Windows (gone at the next
    // paint). A windowless control is shown by its parent's widget, at its place in it.
    int dx = 0, dy = 0;
    if (wxWindow* w = AfxGetWxWindow(hwnd); w && AfxGetWxWindowOffset(hwnd, &dx, &dy))
    {
        wxClientDC client(w);
        client.SetDeviceOrigin(dx, dy);
        client.SetClippingRegion(0, 0, dc->ownBuffer->width, dc->ownBuffer->height);
        Composite(dc->ownBuffer, client);
    }
}

SIZE ClientSize(HWND hwnd)
{
    RECT rc{0, 0, 0, 0};
    if (hwnd) ::GetClientRect(hwnd, &rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void FlushWindowDC(DC* dc)
{
    if (!dc || dc->kind != kWindowDC || !dc->ownBuffer || !dc->hwnd) return;
    FlushCall call{dc};
    AfxRunOnGuiThread(&FlushOnGui, &call);
}

}  // namespace

}  // namespace gdi

using namespace gdi;

HDC GetDC(HWND hWnd)
{
    if (hWnd && !::IsWindow(hWnd)) { SetLastError(ERROR_INVALID_HANDLE); return nullptr; }
    // NULL: the screen, good for measuring and as the model of memory DCs.
    SIZE size = hWnd ? ClientSize(hWnd) : SIZE{1, 1};
    HDC hdc = MakeWindowDC(hWnd, size.cx, size.cy, false);
    if (!hWnd)
        if (DC* dc = LookUpDC(hdc)) dc->device = SIZE{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    return hdc;
}

int ReleaseDC(HWND hWnd, HDC hdc)
{
    DC* dc = LookUpDCKeepBlank(hdc);
    if (!dc || dc->kind != kWindowDC || dc->hwnd != hWnd) return 0;
    FlushWindowDC(dc);
    ReleaseDCObject(dc);
    return 1;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* ps)
{
    if (!hWnd || !::IsWindow(hWnd)) { SetLastError(ERROR_INVALID_HANDLE); return nullptr; }
    SIZE size = ClientSize(hWnd);
    HDC hdc = MakeWindowDC(hWnd, size.cx, size.cy, true);
    if (ps)
    {
        std::memset(ps, 0, sizeof *ps);
        ps->hdc = hdc;
        ps->rcPaint = RECT{0, 0, size.cx, size.cy};
        if (wxWindow* w = PaintOf(hWnd) ? AfxGetWxWindow(hWnd) : nullptr)
        {
            wxRect box = w->GetUpdateRegion().GetBox();
            if (!box.IsEmpty()) ps->rcPaint = RECT{box.x, box.y, box.x + box.width, box.y + box.height};
        }
    }
    return hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps)
{
    if (!ps) return FALSE;
    DC* dc = LookUpDCKeepBlank(ps->hdc);
    if (!dc || dc->kind != kWindowDC || dc->hwnd != hWnd) return FALSE;
    FlushWindowDC(dc);
    ReleaseDCObject(dc);
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* pWnd)
{
    m_hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    Attach(BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    if (m_hDC) EndPaint(m_hWnd, &m_ps);
    m_hDC = nullptr;
}

CClientDC::CClientDC(CWnd* pWnd)
{
    m_hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* pWnd)
{
    m_hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    Attach(::GetDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->GetSafeHdc()) : 0; }
