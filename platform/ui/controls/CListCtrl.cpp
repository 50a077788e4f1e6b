// The list view window class in report view, on a wx list control. Selection changes, whether
// made by the program or the user, reach the parent as LVN_ITEMCHANGED. CListCtrl over its
// messages.
#include <wx/wx.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <cstring>
#include "WndClass.h"
#include "CListCtrl.h"

// Maps list view messages onto a wxListCtrl that is always created in report view, and keeps the
// extended style, the hover row and a per-row copy of the selected and focused bits in CListState.
// Selection changes reach the parent by comparison: ReportStateChanges reads every row from the
// widget, compares it with the stored bits and sends one LVN_ITEMCHANGED for each changed row. The
// control's own calls set bQuiet so the widget's events are ignored. Those calls then either
// report at once or shift the stored bits row by row, and user clicks are reported later through
// CallAfter. The CListCtrl methods at the end only pack their arguments into these messages.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace
{
struct CListState : CWndState
{
    // Extended style bits as set through LVM_SETEXTENDEDLISTVIEWSTYLE; the widget never sees them,
    // and in this code only the hover tracking reads LVS_EX_TRACKSELECT from them.
    DWORD dwExStyle = 0;
    bool bQuiet = false;       // selection events of the widget made by our own calls
    std::vector<UINT> states;  // LVIS_SELECTED | LVIS_FOCUSED per row, as last reported
    // Row under the pointer at the last tracked motion event, -1 when the pointer is over no row;
    // the hover timer reads it when it fires.
    long nHoverRow = -1;
    // Made on the first tracked motion event and kept for the life of the state; UnbindEvents
    // stops it.
    std::unique_ptr<wxTimer> pHoverTimer;
};

// Null when the record is null or its widget is not a wxListCtrl; callers treat that as a control
// with no list to work on.
wxListCtrl* ListOf(WndRecord* p) { return p ? dynamic_cast<wxListCtrl*>(p->pWx) : nullptr; }

// Fills only the state fields (uChanged is LVIF_STATE) and sends synchronously, so the parent may
// act on the list before this returns; with no parent nothing is sent.
void SendItemChanged(WndRecord* p, int nItem, UINT uOld, UINT uNew)
{
    if (!p->hParent) return;
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = p->Handle();
    nm.hdr.idFrom = (UINT_PTR)p->nID;
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = nItem;
    nm.uOldState = uOld;
    nm.uNewState = uNew;
    nm.uChanged = LVIF_STATE;
    ::SendMessage(p->hParent, WM_NOTIFY, (WPARAM)p->nID, (LPARAM)&nm);
}

// Only the selected and focused flags are translated, so the stored states never hold other LVIS
// bits.
UINT WidgetState(wxListCtrl* l, long row)
{
    UINT st = 0;
    int ws = l->GetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (ws & wxLIST_STATE_SELECTED) st |= LVIS_SELECTED;
    if (ws & wxLIST_STATE_FOCUSED) st |= LVIS_FOCUSED;
    return st;
}

// Compares the widget's states with the last reported ones and reports the changes, the rows that
// lost something first.
void ReportStateChanges(HWND h)
{
    WndRecord* p = LiveRec(h);
    wxListCtrl* l = ListOf(p);
    if (!l) return;
    CListState* s = StateOf<CListState>(p);
    long n = l->GetItemCount();
    // New rows get zero states and rows past the count are dropped, so the loop can index the
    // stored copy for every row.
    s->states.resize((size_t)n, 0);
    std::vector<std::pair<long, std::pair<UINT, UINT>>> lost, gained;
    for (long i = 0; i < n; ++i)
    {
        UINT now = WidgetState(l, i), before = s->states[(size_t)i];
        // Unchanged rows send nothing, so repeated calls after the same change report it only
        // once.
        if (now == before) continue;
        // A row goes to gained if any bit was newly set, otherwise to lost: with before SELECTED
        // and now FOCUSED, now & ~before is FOCUSED, so the row counts as gained although it also
        // lost its selection.
        s->states[(size_t)i] = now;
        ((now & ~before) ? gained : lost).push_back({i, {before, now}});
    }
    // The stored states are already updated, so a parent that queries the control during a
    // notification sees the reported state.
    for (auto& c : lost) SendItemChanged(p, (int)c.first, c.second.first, c.second.second);
    // Each gained row looks the record up again first, so if the parent destroyed the list while
    // handling an earlier notification, the rest are dropped.
    for (auto& c : gained)
        if ((p = LiveRec(h))) SendItemChanged(p, (int)c.first, c.second.first, c.second.second);
}

// The handlers of the class's messages, one per message.

LRESULT OnSetExtendedStyle(CListState* s, DWORD dwMask, DWORD dwStyle)
{
    DWORD old = s->dwExStyle;
    // A zero mask means every bit: with old 0x5, mask 0x4 and style 0 the new style is 0x1 and 0x5
    // is returned.
    DWORD mask = dwMask ? dwMask : 0xFFFFFFFF;
    s->dwExStyle = (old & ~mask) | (dwStyle & mask);
    return (LRESULT)old;
}

LRESULT OnInsertColumn(wxListCtrl* l, long nCol, const LVCOLUMN* c)
{
    if (!c) return -1;
    // Only the two low bits of fmt choose the alignment; anything other than right or centre
    // becomes left.
    wxListColumnFormat fmt = (c->fmt & 3) == LVCFMT_RIGHT    ? wxLIST_FORMAT_RIGHT
                             : (c->fmt & 3) == LVCFMT_CENTER ? wxLIST_FORMAT_CENTRE
                                                             : wxLIST_FORMAT_LEFT;
    // An index past the end is clamped to the column count, so the column is appended.
    long col = std::min<long>(nCol, l->GetColumnCount());
    // The heading is used only when LVCF_TEXT is set and the pointer is non-null, otherwise it is
    // empty; without LVCF_WIDTH the width passed is -1. The widget's returned index is the result.
    return l->InsertColumn(col, WxFromGbk((c->mask & LVCF_TEXT) && c->pszText ? c->pszText : ""), fmt,
                           (c->mask & LVCF_WIDTH) ? c->cx : -1);
}

LRESULT OnSetColumnWidth(wxListCtrl* l, int nCol, int cx)
{
    // A column at or past the count fails before reaching the widget.
    if (nCol >= l->GetColumnCount()) return FALSE;
    return l->SetColumnWidth(nCol, cx) ? TRUE : FALSE;
}

LRESULT OnInsertItem(wxListCtrl* l, CListState* s, const LVITEM* it)
{
    if (!it) return -1;
    // Clamped to 0..count: iItem 99 on a three-row list inserts at row 3, and iItem -5 inserts at
    // row 0.
    long row = std::max(0L, std::min<long>(it->iItem, l->GetItemCount()));
    // Any selection events the widget raises while inserting are ignored by the bound handler.
    s->bQuiet = true;
    row = l->InsertItem(row, WxFromGbk((it->mask & LVIF_TEXT) && it->pszText ? it->pszText : ""));
    s->bQuiet = false;
    // The new row starts with no stored state at the returned index, so the rows below keep their
    // stored bits in line with their shifted positions.
    if (row >= 0) s->states.insert(s->states.begin() + std::min<size_t>((size_t)row, s->states.size()), 0u);
    return row;
}

LRESULT OnSetItemText(wxListCtrl* l, long nRow, const LVITEM* it)
{
    // A row at or past the count, or a subitem at or past the column count, returns FALSE; a null
    // pszText sets empty text.
    if (!it || nRow >= l->GetItemCount() || it->iSubItem >= l->GetColumnCount()) return FALSE;
    l->SetItem(nRow, it->iSubItem, WxFromGbk(it->pszText ? it->pszText : ""));
    return TRUE;
}

LRESULT OnGetItemText(wxListCtrl* l, long nRow, LVITEM* it)
{
    // A buffer of at least one byte is needed; otherwise nothing is written and 0 is returned.
    if (!it || !it->pszText || it->cchTextMax <= 0) return 0;
    std::string t;
    // An out-of-range row or column leaves t empty, so the caller receives an empty string.
    if (nRow < l->GetItemCount() && it->iSubItem < l->GetColumnCount())
        t = GbkFromWx(l->GetItemText(nRow, it->iSubItem));
    // Room is kept for the terminator: cchTextMax 5 with text abcdefg copies four bytes, writes a
    // zero at index 4 and returns 4.
    size_t n = std::min(t.size(), (size_t)it->cchTextMax - 1);
    memcpy(it->pszText, t.data(), n);
    it->pszText[n] = 0;
    return (LRESULT)n;
}

LRESULT OnDeleteAllItems(wxListCtrl* l, CListState* s)
{
    // Events raised while the widget empties itself are ignored and the stored copy is cleared, so
    // no LVN_ITEMCHANGED is sent for the removed rows.
    s->bQuiet = true;
    l->DeleteAllItems();
    s->bQuiet = false;
    s->states.clear();
    return TRUE;
}

LRESULT OnDeleteItem(wxListCtrl* l, CListState* s, WPARAM nRow)
{
    if ((long)nRow >= l->GetItemCount()) return FALSE;
    s->bQuiet = true;
    l->DeleteItem((long)nRow);
    s->bQuiet = false;
    // Removes the row's stored bits so the following rows stay in line with the widget; no
    // notification is sent for the deleted row.
    if ((size_t)nRow < s->states.size()) s->states.erase(s->states.begin() + (long)nRow);
    return TRUE;
}

// Row -1: every row.
LRESULT OnSetItemState(HWND h, wxListCtrl* l, CListState* s, WPARAM nRow, const LVITEM* it)
{
    if (!it) return FALSE;
    long first = (int)nRow == -1 ? 0 : (long)nRow;
    long last = (int)nRow == -1 ? l->GetItemCount() - 1 : (long)nRow;
    // Only the bits named in stateMask change; the LVIS selected and focused bits map one to one
    // onto the widget's flags.
    int wxMask = 0, wxState = 0;
    if (it->stateMask & LVIS_SELECTED) wxMask |= wxLIST_STATE_SELECTED;
    if (it->stateMask & LVIS_FOCUSED) wxMask |= wxLIST_STATE_FOCUSED;
    if (it->state & LVIS_SELECTED) wxState |= wxLIST_STATE_SELECTED;
    if (it->state & LVIS_FOCUSED) wxState |= wxLIST_STATE_FOCUSED;
    s->bQuiet = true;
    // The count is checked again on each pass, so a row past the end, or -1 on an empty list,
    // changes nothing.
    for (long i = first; i <= last && i < l->GetItemCount(); ++i) l->SetItemState(i, wxState, wxMask);
    s->bQuiet = false;
    // The widget's events were silenced, so the changes are reported here, synchronously, before
    // the message returns.
    ReportStateChanges(h);
    return TRUE;
}

LRESULT OnGetNextItem(wxListCtrl* l, int nAfter, int flags)
{
    // Starts after nAfter, so -1 searches from row 0. With no flags the next row is returned, and
    // with both flags a row must be both selected and focused.
    for (long i = nAfter + 1; i < l->GetItemCount(); ++i)
    {
        UINT st = WidgetState(l, i);
        if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
        return i;
    }
    return -1;
}

LRESULT OnGetItemRect(wxListCtrl* l, long nRow, RECT* prc)
{
    wxRect r;
    // A null rectangle, or a row the widget cannot place, returns FALSE and leaves the rectangle
    // alone; otherwise x 2, y 20, width 100, height 18 gives {2, 20, 102, 38}.
    if (!prc || !l->GetItemRect(nRow, r)) return FALSE;
    *prc = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
    return TRUE;
}

class CListClass : public CWndClass
{
public:
    CListClass() : CWndClass(WC_LISTVIEW) {}

    std::unique_ptr<CWndState> NewState(const CREATESTRUCT&) const override { return std::make_unique<CListState>(); }

    wxWindow* CreateWidget(WndRecord* p, const CREATESTRUCT& cs, wxWindow* pParent) const override
    {
        // Every list is created in report view whatever view bits the style holds; only single
        // selection, the header and the border are taken from it.
        long style = wxLC_REPORT;
        if (cs.style & LVS_SINGLESEL) style |= wxLC_SINGLE_SEL;
        if (cs.style & LVS_NOCOLUMNHEADER) style |= wxLC_NO_HEADER;
        style |= (cs.style & WS_BORDER) ? wxBORDER_SIMPLE : wxBORDER_NONE;
        return new wxListCtrl(pParent, wxID_ANY, WxPos(cs), WxSize(cs), style);
    }

    bool IsNative(WndRecord*) const override { return true; }

    void BindEvents(WndRecord* p, wxWindow* pWx) const override
    {
        HWND h = p->Handle();
        auto changed = [h](wxListEvent& e) {
            // Skip lets the widget finish its own handling of the event.
            e.Skip();
            // The widget still reports while it is being destroyed, after the state has gone.
            CListState* s = StateOf<CListState>(LiveRec(h));
            // Events caused by the control's own calls are dropped here, because those callers
            // report the change or shift the stored bits themselves.
            if (!s || s->bQuiet) return;
            // After the widget has finished with the click.
            wxTheApp->CallAfter([h] { ReportStateChanges(h); });
        };
        // One click can raise several of these events. Each one queues a ReportStateChanges, and
        // the later ones find nothing changed and send nothing.
        pWx->Bind(wxEVT_LIST_ITEM_SELECTED, changed);
        pWx->Bind(wxEVT_LIST_ITEM_DESELECTED, changed);
        pWx->Bind(wxEVT_LIST_ITEM_FOCUSED, changed);
        // A pointer resting on a row asks the parent (NM_HOVER) whether to select it.
        pWx->Bind(wxEVT_MOTION, [h](wxMouseEvent& e) {
            e.Skip();
            WndRecord* r = LiveRec(h);
            wxListCtrl* l = ListOf(r);
            if (!l) return;
            CListState* s = StateOf<CListState>(r);
            // Hover selection works only while LVS_EX_TRACKSELECT is in the extended style.
            if (!(s->dwExStyle & LVS_EX_TRACKSELECT)) return;
            int flags = 0;
            long row = l->HitTest(e.GetPosition(), flags);
            s->nHoverRow = row;
            if (!s->pHoverTimer)
            {
                // Made and bound once; the handler looks the window up by handle each time it
                // fires, so it does nothing once the window has gone.
                s->pHoverTimer = std::make_unique<wxTimer>();
                s->pHoverTimer->Bind(wxEVT_TIMER, [h](wxTimerEvent&) {
                    WndRecord* q = LiveRec(h);
                    wxListCtrl* lc = ListOf(q);
                    if (!lc || !q->hParent) return;
                    CListState* st = StateOf<CListState>(q);
                    if (st->nHoverRow < 0) return;
                    NMHDR nm{h, (UINT_PTR)q->nID, NM_HOVER};
                    // The row is read before the parent is asked, and LiveRec is checked
                    // afterwards, since the parent may destroy the list.
                    long hovered = st->nHoverRow;
                    if (::SendMessage(q->hParent, WM_NOTIFY, (WPARAM)q->nID, (LPARAM)&nm) == 0 && LiveRec(h))
                    {
                        // Sending LVM_SETITEMSTATE instead of setting the widget directly makes
                        // the change reach the parent as LVN_ITEMCHANGED.
                        LVITEM it{};
                        it.mask = LVIF_STATE;
                        it.state = it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
                        ::SendMessage(h, LVM_SETITEMSTATE, (WPARAM)hovered, (LPARAM)&it);
                    }
                });
            }
            // Each motion over a row restarts the one-shot 400 ms timer, so it fires only after
            // the pointer has rested; moving off the rows stops it.
            if (row >= 0) s->pHoverTimer->StartOnce(400);
            else s->pHoverTimer->Stop();
        });
    }

    void UnbindEvents(WndRecord* p) const override
    {
        // Stops a pending hover so it cannot fire after the events are unbound; the timer itself
        // lives until the state is freed.
        if (CListState* s = StateOf<CListState>(p); s && s->pHoverTimer) s->pHoverTimer->Stop();
    }

    LRESULT DefProc(WndRecord* p, UINT msg, WPARAM wParam, LPARAM lParam) const override
    {
        wxListCtrl* l = ListOf(p);
        CListState* s = StateOf<CListState>(p);
        // Before the widget exists, or when it is not a list, every message goes to the base
        // class.
        if (!l) return CWndClass::DefProc(p, msg, wParam, lParam);
        switch (msg)
        {
        case LVM_SETEXTENDEDLISTVIEWSTYLE: return OnSetExtendedStyle(s, (DWORD)wParam, (DWORD)lParam);
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return (LRESULT)s->dwExStyle;
        case LVM_INSERTCOLUMN: return OnInsertColumn(l, (long)wParam, (const LVCOLUMN*)lParam);
        case LVM_GETCOLUMNCOUNT: return l->GetColumnCount();
        // An out-of-range column gives 0.
        case LVM_GETCOLUMNWIDTH: return (int)wParam < l->GetColumnCount() ? l->GetColumnWidth((int)wParam) : 0;
        // The low word is read as short so negative widths survive: MAKELPARAM(-1, 0) gives LOWORD
        // 0xFFFF and cx -1.
        case LVM_SETCOLUMNWIDTH: return OnSetColumnWidth(l, (int)wParam, (short)LOWORD(lParam));
        case LVM_GETITEMCOUNT: return l->GetItemCount();
        case LVM_INSERTITEM: return OnInsertItem(l, s, (const LVITEM*)lParam);
        case LVM_SETITEMTEXT: return OnSetItemText(l, (long)wParam, (const LVITEM*)lParam);
        case LVM_GETITEMTEXT: return OnGetItemText(l, (long)wParam, (LVITEM*)lParam);
        case LVM_DELETEALLITEMS: return OnDeleteAllItems(l, s);
        case LVM_DELETEITEM: return OnDeleteItem(l, s, wParam);
        case LVM_SETITEMSTATE: return OnSetItemState(p->Handle(), l, s, wParam, (const LVITEM*)lParam);
        case LVM_GETITEMSTATE:
            // The state bits are masked by lParam, so a mask of LVIS_SELECTED answers only for
            // selection; a row past the end gives 0.
            return (long)wParam < l->GetItemCount() ? (LRESULT)(WidgetState(l, (long)wParam) & (UINT)lParam) : 0;
        // Only the low word of lParam carries the LVNI flags.
        case LVM_GETNEXTITEM: return OnGetNextItem(l, (int)wParam, (int)LOWORD(lParam));
        case LVM_GETITEMRECT: return OnGetItemRect(l, (long)wParam, (RECT*)lParam);
        }
        return CWndClass::DefProc(p, msg, wParam, lParam);
    }

    CWnd* NewObject() const override { return new CListCtrl; }
};
PARVEL_REGISTER_WNDCLASS(CListClass);
}  // namespace

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_LISTVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

DWORD CListCtrl::GetExtendedStyle() const { return (DWORD)::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0); }

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    return (DWORD)::SendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)dwNewStyle);
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth)
{
    LVCOLUMN c{};
    // LVCF_WIDTH is set only for nWidth >= 0, so a negative width makes the handler pass -1 to the
    // widget.
    c.mask = LVCF_FMT | LVCF_TEXT | (nWidth >= 0 ? LVCF_WIDTH : 0);
    c.fmt = nFormat;
    c.cx = nWidth;
    c.pszText = const_cast<LPSTR>(lpszColumnHeading);
    return (int)::SendMessage(m_hWnd, LVM_INSERTCOLUMN, (WPARAM)nCol, (LPARAM)&c);
}

int CListCtrl::GetColumnWidth(int nCol) const { return (int)::SendMessage(m_hWnd, LVM_GETCOLUMNWIDTH, nCol, 0); }

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    return (BOOL)::SendMessage(m_hWnd, LVM_SETCOLUMNWIDTH, nCol, MAKELPARAM(cx, 0));
}

int CListCtrl::GetItemCount() const { return (int)::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0); }

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = nItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    return (int)::SendMessage(m_hWnd, LVM_INSERTITEM, 0, (LPARAM)&it);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPSTR>(lpszText);
    return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMTEXT, (WPARAM)nItem, (LPARAM)&it);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Text longer than 8191 bytes comes back cut to that length, since the handler always keeps
    // room for the terminator.
    std::vector<char> buf(8192);
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = buf.data();
    it.cchTextMax = (int)buf.size();
    ::SendMessage(m_hWnd, LVM_GETITEMTEXT, (WPARAM)nItem, (LPARAM)&it);
    return CString(buf.data());
}

BOOL CListCtrl::DeleteAllItems() { return (BOOL)::SendMessage(m_hWnd, LVM_DELETEALLITEMS, 0, 0); }

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM it{};
    it.mask = LVIF_STATE;
    it.state = nState;
    it.stateMask = nMask;
    return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMSTATE, (WPARAM)nItem, (LPARAM)&it);
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    return (UINT)::SendMessage(m_hWnd, LVM_GETITEMSTATE, (WPARAM)nItem, (LPARAM)nMask);
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    return (int)::SendMessage(m_hWnd, LVM_GETNEXTITEM, (WPARAM)nItem, MAKELPARAM(nFlags, 0));
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    // nCode travels in left; on success the handler overwrites the whole rectangle with the row's
    // bounds.
    if (lpRect) lpRect->left = (LONG)nCode;
    return (BOOL)::SendMessage(m_hWnd, LVM_GETITEMRECT, (WPARAM)nItem, (LPARAM)lpRect);
}
