// The tree view window class on a wx tree control with a hidden root that stands for TVI_ROOT.
// An item's handle is a number the control never gives out twice, looked up among the live items:
// wx may put a new item at a deleted one's address, so the address cannot be the handle.
// CTreeCtrl over its messages.
#include <wx/wx.h>
#include <wx/treectrl.h>
#include <cstring>
#include <unordered_map>
#include "WndClass.h"
#include "CTreeCtrl.h"

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace
{
// The item carries its handle, so that an item found in the control gives its handle back.
struct CTreeItemHandle : wxTreeItemData
{
    // The control owns this data once SetItemData has it, and wx deletes it with its item, so
    // Forget only has to drop the item's entry from live.
    explicit CTreeItemHandle(HTREEITEM h) : h(h) {}
    HTREEITEM h;
};

// Per-window state of one tree. NewState makes it empty and CreateWidget then fills root. Every
// handler reads the same object, so the map, the counter and the reported selection stay in step
// across messages.
struct CTreeState : CWndState
{
    // The hidden wx root made by CreateWidget. ToHandle maps it to TVI_ROOT, and it never has an
    // entry in live.
    wxTreeItemId root;
    // Every inserted item not yet deleted, keyed by its handle. Only OnInsertItem adds entries and
    // only Forget removes them, so its size is the count TVM_GETCOUNT answers.
    std::unordered_map<HTREEITEM, wxTreeItemId> live;
    ULONG_PTR nLastHandle = 0;  // counts up from 1, far below TVI_ROOT and its kin
    // Null when nothing, or only the hidden root, is selected. Forget clears it when its item is
    // deleted.
    HTREEITEM hSelected = nullptr;  // as last reported
};

// Null for a missing record or for one whose widget is not a wxTreeCtrl. DefProc then falls back
// to the base class, and ReportSelection does nothing.
wxTreeCtrl* TreeOf(WndRecord* p) { return p ? dynamic_cast<wxTreeCtrl*>(p->pWx) : nullptr; }

// Reads the handle back from the item's own data, so no search of live is needed. An invalid id
// gives null, the root gives TVI_ROOT, and an item without data gives null.
HTREEITEM ToHandle(wxTreeCtrl* t, CTreeState* s, const wxTreeItemId& id)
{
    if (!id.IsOk()) return nullptr;
    if (id == s->root) return TVI_ROOT;
    auto* data = static_cast<CTreeItemHandle*>(t->GetItemData(id));
    return data ? data->h : nullptr;
}

// The item of a handle, invalid for a handle that names no live item. TVI_ROOT is the root.
wxTreeItemId ToItem(CTreeState* s, HTREEITEM h)
{
    if (h == TVI_ROOT) return s->root;
    // A deleted item's handle was erased by Forget, so it is not found even when wx puts a new
    // item at the old address.
    auto it = s->live.find(h);
    return it == s->live.end() ? wxTreeItemId() : it->second;
}

// Drops the handles of an item and all its descendants from live, children first. It must run
// before the wx items are deleted, because ToHandle reads their data.
void Forget(wxTreeCtrl* t, CTreeState* s, const wxTreeItemId& id)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = t->GetFirstChild(id, cookie); c.IsOk(); c = t->GetNextChild(id, cookie)) Forget(t, s, c);
    // The root has no handle of its own, so deleting TVI_ROOT forgets only its descendants.
    if (id == s->root) return;
    HTREEITEM h = ToHandle(t, s, id);
    s->live.erase(h);
    // With this cleared, the next ReportSelection compares against null, so whatever is selected
    // after the delete is reported with itemOld null.
    if (s->hSelected == h) s->hSelected = nullptr;
}

// Tells the parent when the selection is not the one reported last.
void ReportSelection(HWND h)
{
    // The record is looked up again from the handle because this also runs from the wx event bound
    // in BindEvents. When LiveRec finds nothing, TreeOf gives null and nothing happens.
    WndRecord* p = LiveRec(h);
    wxTreeCtrl* t = TreeOf(p);
    if (!t) return;
    CTreeState* s = StateOf<CTreeState>(p);
    wxTreeItemId sel = t->GetSelection();
    // The hidden root counts as no selection.
    HTREEITEM hNew = sel.IsOk() && sel != s->root ? ToHandle(t, s, sel) : nullptr;
    // Equal handles mean nothing to report. This way a change that arrives both through
    // OnSelectItem's direct call and through the wx selection event is reported once.
    if (hNew == s->hSelected) return;
    HTREEITEM hOld = s->hSelected;
    // Stored before the notification goes out, so a parent that asks for the selection inside
    // WM_NOTIFY sees the new one.
    s->hSelected = hNew;
    // With TVS_SINGLEEXPAND, a newly selected item that has children is expanded.
    if ((p->dwStyle & TVS_SINGLEEXPAND) && hNew && t->ItemHasChildren(sel)) t->Expand(sel);
    // Without a parent the state is still updated, but no notification is sent.
    if (!p->hParent) return;
    // Only the two handles and the new item's selected state are filled in; every other NMTREEVIEW
    // field stays zero.
    NMTREEVIEW nm{};
    nm.hdr.hwndFrom = h;
    nm.hdr.idFrom = (UINT_PTR)p->nID;
    nm.hdr.code = TVN_SELCHANGED;
    nm.itemOld.hItem = hOld;
    nm.itemOld.mask = TVIF_HANDLE;
    nm.itemNew.hItem = hNew;
    nm.itemNew.mask = TVIF_HANDLE | TVIF_STATE;
    nm.itemNew.state = TVIS_SELECTED;
    ::SendMessage(p->hParent, WM_NOTIFY, (WPARAM)p->nID, (LPARAM)&nm);
}

// The item of a handle that names a live item other than the root, else an invalid one.
wxTreeItemId ToChildItem(CTreeState* s, HTREEITEM h)
{
    wxTreeItemId id = ToItem(s, h);
    return id == s->root ? wxTreeItemId() : id;
}

// The handlers of the class's messages, one per message.

LRESULT OnInsertItem(wxTreeCtrl* t, CTreeState* s, const TVINSERTSTRUCT* ins)
{
    // Returns the new item's handle, or 0 when the insert struct is null, the parent names no live
    // item, or wx fails to add the item.
    if (!ins) return 0;
    // A null parent means the top level, the same as TVI_ROOT.
    wxTreeItemId parent = ToItem(s, ins->hParent ? ins->hParent : TVI_ROOT);
    if (!parent.IsOk()) return 0;
    // The text is converted from GBK. An item inserted without TVIF_TEXT, or with null text, gets
    // empty text.
    wxString text = WxFromGbk((ins->item.mask & TVIF_TEXT) && ins->item.pszText ? ins->item.pszText : "");
    wxTreeItemId id;
    // TVI_FIRST prepends. TVI_LAST, or any handle that names no live item, appends. Otherwise the
    // new item goes after the named one.
    if (ins->hInsertAfter == TVI_FIRST)
        id = t->PrependItem(parent, text);
    else if (ins->hInsertAfter == TVI_LAST || !ToItem(s, ins->hInsertAfter).IsOk())
        id = t->AppendItem(parent, text);
    else
        id = t->InsertItem(parent, ToItem(s, ins->hInsertAfter), text);
    if (!id.IsOk()) return 0;
    // Pre-increment makes the first handle 1, so no item's handle is null. Handles are never
    // reused, so a stale handle a caller keeps never names a later item.
    auto h = (HTREEITEM)++s->nLastHandle;
    // The data is attached before the map entry, so ToHandle works for the item from here on.
    t->SetItemData(id, new CTreeItemHandle(h));
    s->live[h] = id;
    return (LRESULT)h;
}

// Deleting TVI_ROOT clears the whole tree but keeps the hidden root. Any other live item goes with
// its subtree. An unknown handle gives FALSE.
LRESULT OnDeleteItem(HWND h, wxTreeCtrl* t, CTreeState* s, HTREEITEM hItem)
{
    wxTreeItemId id = ToItem(s, hItem);
    if (!id.IsOk()) return FALSE;
    // Handles are forgotten before the wx delete, because Forget walks the items and reads their
    // data.
    Forget(t, s, id);
    if (id == s->root) t->DeleteChildren(id);
    else t->Delete(id);
    // The delete may change the selection. This reports it when it differs from hSelected, which
    // Forget has already cleared if the selected item was among those deleted.
    ReportSelection(h);
    return TRUE;
}

// Answers each relation with a handle, or with 0; codes not listed also give 0. Because the root
// is hidden, TVGN_ROOT means the first top-level item.
LRESULT OnGetNextItem(wxTreeCtrl* t, CTreeState* s, UINT nCode, HTREEITEM hItem)
{
    wxTreeItemIdValue cookie;
    switch (nCode)
    {
    case TVGN_ROOT:
        return (LRESULT)ToHandle(t, s, t->GetFirstChild(s->root, cookie));
    case TVGN_CHILD:
    {
        // A null item means the top level, so its first child is the first top-level item.
        wxTreeItemId id = ToItem(s, hItem ? hItem : TVI_ROOT);
        return id.IsOk() ? (LRESULT)ToHandle(t, s, t->GetFirstChild(id, cookie)) : 0;
    }
    case TVGN_NEXT:
    case TVGN_PREVIOUS:
    {
        // TVI_ROOT and unknown handles give 0, since the hidden root has no siblings to report.
        wxTreeItemId id = ToChildItem(s, hItem);
        if (!id.IsOk()) return 0;
        return (LRESULT)ToHandle(t, s, nCode == TVGN_NEXT ? t->GetNextSibling(id) : t->GetPrevSibling(id));
    }
    case TVGN_PARENT:
    {
        wxTreeItemId id = ToChildItem(s, hItem);
        if (!id.IsOk()) return 0;
        wxTreeItemId parent = t->GetItemParent(id);
        // A top-level item's parent is the hidden root, which is reported as 0 rather than
        // TVI_ROOT.
        return parent == s->root ? 0 : (LRESULT)ToHandle(t, s, parent);
    }
    case TVGN_CARET:
    {
        // The caret is the wx selection, and the hidden root counts as none.
        wxTreeItemId sel = t->GetSelection();
        return sel.IsOk() && sel != s->root ? (LRESULT)ToHandle(t, s, sel) : 0;
    }
    }
    return 0;
}

LRESULT OnSelectItem(HWND h, wxTreeCtrl* t, CTreeState* s, UINT nCode, HTREEITEM hItem)
{
    // Only TVGN_CARET is handled; every other code gives FALSE.
    if (nCode != TVGN_CARET) return FALSE;
    // A null item clears the selection. TVI_ROOT or an unknown handle gives FALSE further down.
    // ReportSelection skips the duplicate the wx event may bring.
    if (!hItem)
    {
        t->UnselectAll();
        ReportSelection(h);
        return TRUE;
    }
    wxTreeItemId id = ToChildItem(s, hItem);
    if (!id.IsOk()) return FALSE;
    t->SelectItem(id);
    ReportSelection(h);
    return TRUE;
}

LRESULT OnExpand(wxTreeCtrl* t, CTreeState* s, UINT nCode, HTREEITEM hItem)
{
    wxTreeItemId id = ToChildItem(s, hItem);
    if (!id.IsOk()) return FALSE;
    // TVE_EXPAND wins when both bits are set. A code with neither bit still returns TRUE and
    // changes nothing.
    if (nCode & TVE_EXPAND) t->Expand(id);
    else if (nCode & TVE_COLLAPSE) t->Collapse(id);
    return TRUE;
}

LRESULT OnGetItem(wxTreeCtrl* t, CTreeState* s, TVITEM* it)
{
    wxTreeItemId id = it ? ToChildItem(s, it->hItem) : wxTreeItemId();
    if (!id.IsOk()) return FALSE;
    // Only the text and the state are filled in. A null buffer or a non-positive size leaves the
    // text alone.
    if ((it->mask & TVIF_TEXT) && it->pszText && it->cchTextMax > 0)
    {
        std::string text = GbkFromWx(t->GetItemText(id));
        // At most cchTextMax - 1 bytes are copied so that the terminator fits. For example,
        // cchTextMax 4 and the text "abcdef" give "abc".
        size_t n = std::min(text.size(), (size_t)it->cchTextMax - 1);
        memcpy(it->pszText, text.data(), n);
        it->pszText[n] = 0;
    }
    if (it->mask & TVIF_STATE)
        it->state = (t->IsSelected(id) ? TVIS_SELECTED : 0) | (t->IsExpanded(id) ? TVIS_EXPANDED : 0);
    return TRUE;
}

LRESULT OnSetItem(wxTreeCtrl* t, CTreeState* s, const TVITEM* it)
{
    wxTreeItemId id = it ? ToChildItem(s, it->hItem) : wxTreeItemId();
    if (!id.IsOk()) return FALSE;
    // Only the text is set. Other mask bits are ignored and the call still returns TRUE. Null text
    // with TVIF_TEXT sets empty text.
    if (it->mask & TVIF_TEXT) t->SetItemText(id, WxFromGbk(it->pszText ? it->pszText : ""));
    return TRUE;
}

// The item comes in the rectangle's first bytes, as the caller put it there.
LRESULT OnGetItemRect(wxTreeCtrl* t, CTreeState* s, bool bTextOnly, RECT* prc)
{
    if (!prc) return FALSE;
    wxTreeItemId id = ToChildItem(s, *(HTREEITEM*)prc);
    wxRect r;
    // FALSE when the item is unknown or wx gives no rectangle for it. The result overwrites the
    // handle the caller put in the rectangle.
    if (!id.IsOk() || !t->GetBoundingRect(id, r, bTextOnly)) return FALSE;
    *prc = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
    return TRUE;
}

// The registered window class behind WC_TREEVIEW. NewState makes the state, CreateWidget makes the
// wx control and its hidden root, BindEvents hooks selection changes, and DefProc routes TVM_
// messages to the handlers above.
class CTreeClass : public CWndClass
{
public:
    CTreeClass() : CWndClass(WC_TREEVIEW) {}

    std::unique_ptr<CWndState> NewState(const CREATESTRUCT&) const override { return std::make_unique<CTreeState>(); }

    wxWindow* CreateWidget(WndRecord* p, const CREATESTRUCT& cs, wxWindow* pParent) const override
    {
        // Every tree has a hidden root and single selection. TVS_HASBUTTONS chooses buttons or
        // none, TVS_LINESATROOT adds root lines, a missing TVS_HASLINES removes lines, and
        // WS_BORDER chooses a simple border.
        long style = wxTR_HIDE_ROOT | wxTR_SINGLE;
        if (cs.style & TVS_HASBUTTONS) style |= wxTR_HAS_BUTTONS;
        else style |= wxTR_NO_BUTTONS;
        if (cs.style & TVS_LINESATROOT) style |= wxTR_LINES_AT_ROOT;
        if (!(cs.style & TVS_HASLINES)) style |= wxTR_NO_LINES;
        style |= (cs.style & WS_BORDER) ? wxBORDER_SIMPLE : wxBORDER_NONE;
        auto* t = new wxTreeCtrl(pParent, wxID_ANY, WxPos(cs), WxSize(cs), style);
        // The root must exist before any message arrives, since ToItem maps TVI_ROOT and null
        // parents to it.
        StateOf<CTreeState>(p)->root = t->AddRoot(wxString());
        return t;
    }

    bool IsNative(WndRecord*) const override { return true; }

    void BindEvents(WndRecord* p, wxWindow* pWx) const override
    {
        // The handle is captured rather than the record, so each event looks the window up afresh.
        HWND h = p->Handle();
        pWx->Bind(wxEVT_TREE_SEL_CHANGED, [h](wxTreeEvent& e) {
            // Skip lets wx go on with its own handling of the event.
            e.Skip();
            ReportSelection(h);
        });
    }

    LRESULT DefProc(WndRecord* p, UINT msg, WPARAM wParam, LPARAM lParam) const override
    {
        wxTreeCtrl* t = TreeOf(p);
        CTreeState* s = StateOf<CTreeState>(p);
        if (!t) return CWndClass::DefProc(p, msg, wParam, lParam);
        switch (msg)
        {
        case TVM_INSERTITEM: return OnInsertItem(t, s, (const TVINSERTSTRUCT*)lParam);
        case TVM_DELETEITEM: return OnDeleteItem(p->Handle(), t, s, (HTREEITEM)lParam);
        case TVM_GETNEXTITEM: return OnGetNextItem(t, s, (UINT)wParam, (HTREEITEM)lParam);
        case TVM_SELECTITEM: return OnSelectItem(p->Handle(), t, s, (UINT)wParam, (HTREEITEM)lParam);
        case TVM_EXPAND: return OnExpand(t, s, (UINT)wParam, (HTREEITEM)lParam);
        case TVM_GETITEM: return OnGetItem(t, s, (TVITEM*)lParam);
        case TVM_SETITEM: return OnSetItem(t, s, (const TVITEM*)lParam);
        // Counts every live item at every depth; the hidden root is not counted.
        case TVM_GETCOUNT: return (LRESULT)s->live.size();
        case TVM_GETITEMRECT: return OnGetItemRect(t, s, wParam != 0, (RECT*)lParam);
        }
        return CWndClass::DefProc(p, msg, wParam, lParam);
    }

    // The object FromHandle makes for a tree window that no object owns, so that casting it to
    // CTreeCtrl is sound.
    CWnd* NewObject() const override { return new CTreeCtrl; }
};
PARVEL_REGISTER_WNDCLASS(CTreeClass);
}  // namespace

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // CWnd::Create adds WS_CHILD, so the tree is always a child window.
    return CWnd::Create(WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT ins{};
    ins.hParent = hParent;
    ins.hInsertAfter = hInsertAfter;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPSTR>(lpszItem);
    // The result is null when the insert fails. A null hParent puts the item at the top level.
    return (HTREEITEM)::SendMessage(m_hWnd, TVM_INSERTITEM, 0, (LPARAM)&ins);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) { return (BOOL)::SendMessage(m_hWnd, TVM_DELETEITEM, 0, (LPARAM)hItem); }
// TVI_ROOT makes OnDeleteItem clear every item and keep the hidden root.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }

// The first top-level item, since the wx root is hidden.
HTREEITEM CTreeCtrl::GetRootItem() const { return (HTREEITEM)::SendMessage(m_hWnd, TVM_GETNEXTITEM, TVGN_ROOT, 0); }

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const
{
    return (HTREEITEM)::SendMessage(m_hWnd, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)hItem);
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const
{
    return (HTREEITEM)::SendMessage(m_hWnd, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)hItem);
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const
{
    return (HTREEITEM)::SendMessage(m_hWnd, TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)hItem);
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    return (HTREEITEM)::SendMessage(m_hWnd, TVM_GETNEXTITEM, TVGN_CARET, 0);
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem)
{
    return (BOOL)::SendMessage(m_hWnd, TVM_SELECTITEM, TVGN_CARET, (LPARAM)hItem);
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    return (BOOL)::SendMessage(m_hWnd, TVM_EXPAND, nCode, (LPARAM)hItem);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // Text longer than 1023 bytes comes back cut. An unknown handle leaves buf empty, which gives
    // an empty string.
    char buf[1024] = "";
    TVITEM it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = hItem;
    it.pszText = buf;
    it.cchTextMax = (int)sizeof buf;
    ::SendMessage(m_hWnd, TVM_GETITEM, 0, (LPARAM)&it);
    return CString(buf);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCSTR lpszItem)
{
    TVITEM it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = hItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    return (BOOL)::SendMessage(m_hWnd, TVM_SETITEM, 0, (LPARAM)&it);
}

UINT CTreeCtrl::GetCount() const { return (UINT)::SendMessage(m_hWnd, TVM_GETCOUNT, 0, 0); }

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    if (!lpRect) return FALSE;
    *(HTREEITEM*)lpRect = hItem;
    return (BOOL)::SendMessage(m_hWnd, TVM_GETITEMRECT, (WPARAM)bTextOnly, (LPARAM)lpRect);
}
