// The test dial's window class.
#include <wx/wx.h>
#include "WndClass.h"
#include "TestDialWnd.h"

IMPLEMENT_DYNAMIC(CTestDial, CWnd)

BOOL CTestDial::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // WS_CHILD is always added, so the dial is created as a child of pParentWnd whatever style the
    // caller passes.
    return CWnd::CreateEx(0, TESTDIAL_CLASS, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

namespace
{
struct CDialState : CWndState
{
    // Held within 0..100 by DLM_SETVALUE, so the cast to unsigned char in Paint never wraps.
    int nValue = 0;
};

class CTestDialClass : public CWndClass
{
public:
    CTestDialClass() : CWndClass(TESTDIAL_CLASS) {}

    std::unique_ptr<CWndState> NewState(const CREATESTRUCT&) const override { return std::make_unique<CDialState>(); }

    LRESULT DefProc(WndRecord* p, UINT msg, WPARAM wParam, LPARAM lParam) const override
    {
        CDialState* s = StateOf<CDialState>(p);
        switch (msg)
        {
        case DLM_SETVALUE:
        {
            int old = s->nValue;
            // Clamps to 0..100: a wParam of 150 stores 100, and one that reads as -3 as an int
            // stores 0.
            s->nValue = (int)wParam < 0 ? 0 : (int)wParam > 100 ? 100 : (int)wParam;
            RefreshWindow(p);
            // DLN_CHANGED goes out only when the stored value moved, after the repaint; the old
            // value is returned either way.
            if (old != s->nValue)
                NotifyParent(p->Handle(), DLN_CHANGED);
            return old;
        }
        case DLM_GETVALUE:
            return s->nValue;
        }
        // Every other message gets the base class's handling.
        return CWndClass::DefProc(p, msg, wParam, lParam);
    }

    // Blue, its green channel the value, so a test can read the value off the screen.
    void Paint(WndRecord* p, CPaintContext& paint) const override
    {
        wxDC& dc = paint.Dc();
        wxSize sz = p->pWx->GetClientSize();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(0, (unsigned char)StateOf<CDialState>(p)->nValue, 200)));
        dc.DrawRectangle(0, 0, sz.x, sz.y);
    }
    bool PaintsOwnBackground(WndRecord*) const override { return true; }

    CWnd* NewObject() const override { return new CTestDial; }
};
PARVEL_REGISTER_WNDCLASS(CTestDialClass);
}  // namespace
