// The paint being handled on a widget: GTK's cairo context of that paint, and a wx DC on it made
// only when a window draws with wx. Making a wx paint DC builds its font three times over; a paint
// that only puts a window DC's pixels on the widget (an animation's frame) never needs one.
#pragma once

#include <cairo.h>
#include <memory>
#include "UiExport.h"

class wxColour;
class wxDC;
class wxWindow;

class PARVEL_UI_API CPaintContext
{
public:
    // Inside the widget's paint event.
    explicit CPaintContext(wxWindow* pWx);
    // On a DC the caller made and keeps.
    explicit CPaintContext(wxDC& dc);
    ~CPaintContext();
    CPaintContext(const CPaintContext&) = delete;
    CPaintContext& operator=(const CPaintContext&) = delete;

    // The wx DC of the paint, made on first use, at the origin and clip of the child being painted.
    wxDC& Dc();
    // Fills the area being painted with the colour.
    void Clear(const wxColour& colour);
    // Puts the premultiplied ARGB surface over the paint at (x, y) from the current origin; false
    // when the paint has no cairo context (the caller then draws through Dc()).
    bool DrawSurface(cairo_surface_t* pSurface, int x = 0, int y = 0);
    // A windowless child is painted at its rectangle in the widget, clipped to it, until EndChild.
    void BeginChild(int x, int y, int cx, int cy);
    void EndChild();

private:
    cairo_t* RawCairo() const;
    void ApplyChild();

    wxWindow* m_pWx = nullptr;
    std::unique_ptr<wxDC> m_pOwnDC;
    wxDC* m_pDC = nullptr;
    bool m_bChild = false;
    int m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
};
