// A widget's paint, with its wx DC made on demand.
#include "PaintContext.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/window.h>

CPaintContext::CPaintContext(wxWindow* pWx) : m_pWx(pWx)
{
}

CPaintContext::CPaintContext(wxDC& dc) : m_pDC(&dc)
{
}

CPaintContext::~CPaintContext() = default;

wxDC& CPaintContext::Dc()
{
    if (!m_pDC)
    {
        m_pOwnDC = std::make_unique<wxPaintDC>(m_pWx);
        m_pDC = m_pOwnDC.get();
        if (m_bChild)
            ApplyChild();
    }
    return *m_pDC;
}

// GTK's context of the paint while no wx DC draws on it (a wx DC keeps its own origin and clip there).
cairo_t* CPaintContext::RawCairo() const
{
    return m_pDC || !m_pWx ? nullptr : m_pWx->GTKPaintContext();
}

void CPaintContext::ApplyChild()
{
    m_pDC->SetDeviceOrigin(m_x, m_y);
    m_pDC->SetClippingRegion(0, 0, m_cx, m_cy);
}

void CPaintContext::BeginChild(int x, int y, int cx, int cy)
{
    m_x = x;
    m_y = y;
    m_cx = cx;
    m_cy = cy;
    m_bChild = true;
    if (m_pDC)
        ApplyChild();
}

void CPaintContext::EndChild()
{
    if (!m_bChild)
        return;
    m_bChild = false;
    if (m_pDC)
    {
        m_pDC->DestroyClippingRegion();
        m_pDC->SetDeviceOrigin(0, 0);
    }
}

void CPaintContext::Clear(const wxColour& colour)
{
    cairo_t* cr = RawCairo();
    if (!cr)
    {
        Dc().SetBackground(wxBrush(colour));
        m_pDC->Clear();
        return;
    }
    // What the wx DC's Clear does: the background replaces what is under it.
    cairo_save(cr);
    if (m_bChild)
    {
        cairo_rectangle(cr, m_x, m_y, m_cx, m_cy);
        cairo_clip(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
    cairo_paint(cr);
    cairo_restore(cr);
}

bool CPaintContext::DrawSurface(cairo_surface_t* pSurface, int x, int y)
{
    cairo_t* cr = RawCairo();
    if (cr && m_bChild)
    {
        cairo_save(cr);
        cairo_translate(cr, m_x, m_y);
        cairo_rectangle(cr, 0, 0, m_cx, m_cy);
        cairo_clip(cr);
    }
    else if (cr)
        cairo_save(cr);
    else if (wxGraphicsContext* gc = Dc().GetGraphicsContext())
    {
        // The wx DC's origin and clip are set on its native context.
        cr = (cairo_t*)gc->GetNativeContext();
        if (cr)
            cairo_save(cr);
    }
    if (!cr)
        return false;
    cairo_set_source_surface(cr, pSurface, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}
