// The edit window class ("Edit", a GTK entry or text view) and CEdit over its messages. The text
// is GBK; positions are byte offsets. Printable characters are inserted by the class's own WM_CHAR
// default (so a subclass sees and may swallow them first); GTK edits with the other keys.
#include <wx/wx.h>
#include <wx/clipbrd.h>
#include <gtk/gtk.h>
#include <algorithm>
#include "WndClass.h"
#include "CEdit.h"

// Maps the Windows edit class onto a wxTextCtrl, multi-line when ES_MULTILINE is set, while
// speaking GBK and byte offsets to callers. Every change goes through EditReplaceSel or
// SetEditValue, which keep the per-window CEditState in step: the one-level undo pair, the byte
// limit and the flag that hides our own value changes from the wx text event. GTK entry signals
// for the popup menu, clipboard pastes and middle-click pastes are rerouted to WM_CONTEXTMENU and
// WM_PASTE, so the window procedure sees them before the default handlers below act. DefProc sends
// each message to one handler; the CEdit methods at the end only send those messages.
IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace
{
struct CEditState : CWndState
{
    // A lead byte in 0x81 to 0xFE is held here until the trail byte's WM_CHAR arrives; zero means
    // none is pending.
    unsigned char chLeadByte = 0;  // first byte of a two-byte character sent by WM_CHAR
    // The limit in GBK bytes; zero means no limit.
    UINT nLimitText = 0;
    bool bSettingText = false;     // the widget's change event comes from us, not the user
    // One level of undo, as Windows edits keep it (GTK entries keep none): the text before the
    // last edit, and the text after it.
    wxString strBeforeEdit;
    // The last text known to this state; a widget edit uses it as the text from before that edit.
    wxString strAfterEdit;
    bool bCanUndo = false;
    // Set only while a middle-button press sends WM_PASTE, so OnPaste reads the primary selection
    // instead of the clipboard.
    bool bPastePrimary = false;    // this WM_PASTE comes from the middle mouse button
};

// An edit by the user or by EM_REPLACESEL, WM_PASTE, WM_CUT, WM_CLEAR: undo gives back the text
// it found.
void RecordEdit(CEditState* st, const wxString& before, const wxString& after)
{
    st->strBeforeEdit = before;
    st->strAfterEdit = after;
    st->bCanUndo = true;
}

wxTextCtrl* EditOf(WndRecord* p)
{
    // NULL for a missing record or for a widget that is not a wxTextCtrl.
    return p ? dynamic_cast<wxTextCtrl*>(p->pWx) : nullptr;
}

// Byte offset in the GBK text of a character position of the widget, and back.
long BytesOfChars(const wxString& s, long nChars)
{
    if (nChars <= 0)
        return 0;
    // Encodes the first nChars characters and counts the bytes: for "a中b", two characters give 3
    // bytes.
    return (long)GbkFromWx(s.Left((size_t)nChars)).size();
}

long CharsOfBytes(const wxString& s, long nBytes)
{
    // A negative offset means the end of the text.
    if (nBytes < 0)
        return (long)s.length();
    long bytes = 0;
    // Returns the first character whose GBK start is at or past nBytes, so an offset in the middle
    // of a character rounds up: in "a中b" both 2 and 3 give character 2.
    for (size_t i = 0; i < s.length(); ++i)
    {
        if (bytes >= nBytes)
            return (long)i;
        bytes += (long)GbkFromWx(wxString(s[i])).size();
    }
    return (long)s.length();
}

void NotifyEditChanged(HWND h)
{
    // EN_UPDATE always goes before EN_CHANGE.
    NotifyParent(h, EN_UPDATE);
    NotifyParent(h, EN_CHANGE);
}

void SetEditValue(WndRecord* p, wxTextCtrl* pEdit, const wxString& s)
{
    CEditState* st = StateOf<CEditState>(p);
    // The flag makes the wxEVT_TEXT handler ignore any event this change raises, so it is neither
    // recorded as a user edit nor notified twice.
    st->bSettingText = true;
    pEdit->ChangeValue(s);
    st->bSettingText = false;
}

// Replaces the selection with GBK bytes, as typing or EM_REPLACESEL does, and notifies.
void EditReplaceSel(HWND h, const std::string& bytes)
{
    WndRecord* p = LiveRec(h);
    wxTextCtrl* pEdit = EditOf(p);
    if (!pEdit)
        return;
    long from, to;
    pEdit->GetSelection(&from, &to);
    wxString s = pEdit->GetValue();
    wxString ins = WxFromGbk(bytes);
    UINT nLimit = StateOf<CEditState>(p)->nLimitText;
    // The whole insert is refused when the text after replacing the selection would pass the
    // limit; nothing is truncated and nothing is notified. With a limit of 5, text "abcd" and
    // nothing selected, inserting "中" gives 4 minus 0 plus 2, which is 6, and is refused.
    if (nLimit && GbkFromWx(s).size() - (size_t)BytesOfChars(s.Mid(from), to - from) + bytes.size() > nLimit)
        return;
    wxString now = s.Left((size_t)from) + ins + s.Mid((size_t)to);
    // The text before this edit is recorded for undo, and the new text becomes the known one.
    RecordEdit(StateOf<CEditState>(p), s, now);
    SetEditValue(p, pEdit, now);
    // The caret lands just after the inserted text, counted in characters.
    pEdit->SetInsertionPoint(from + (long)ins.length());
    NotifyEditChanged(h);
}

bool IsPrintable(UINT ch)
{
    // Space and above, except DEL; bytes 0x80 and up count as printable.
    return ch >= 0x20 && ch != 0x7F;
}

gboolean OnEntryPopupMenu(GtkWidget*, gpointer data)
{
    HWND h = (HWND)data;
    if (!LiveRec(h))
        return FALSE;
    // When the window procedure leaves WM_CONTEXTMENU to default handling, FALSE lets GTK show its
    // own menu; otherwise TRUE suppresses it. A -1 LPARAM marks a menu asked for from the
    // keyboard.
    bool bDefault = DispatchEvent(h, WM_CONTEXTMENU, (WPARAM)h, (LPARAM)-1);
    return bDefault ? FALSE : TRUE;
}

// The entry's own pastes (Shift+Insert, Ctrl+V, the middle mouse button's primary selection) go
// through WM_PASTE, so the window procedure sees every paste and a subclass may refuse it.
void OnEntryPasteClipboard(GtkWidget* w, gpointer data)
{
    // Stopping the signal keeps GTK from pasting by itself; the paste happens only in WM_PASTE's
    // default, OnPaste.
    g_signal_stop_emission_by_name(w, "paste-clipboard");
    HWND h = (HWND)data;
    if (LiveRec(h))
        ::SendMessage(h, WM_PASTE, 0, 0);
}

gboolean OnEntryButtonPress(GtkWidget*, GdkEventButton* ev, gpointer data)
{
    // Only a single press of the middle button is taken over; other buttons and double presses go
    // to GTK.
    if (ev->button != 2 || ev->type != GDK_BUTTON_PRESS)
        return FALSE;
    HWND h = (HWND)data;
    WndRecord* p = LiveRec(h);
    if (!p)
        return FALSE;
    StateOf<CEditState>(p)->bPastePrimary = true;
    ::SendMessage(h, WM_PASTE, 0, 0);
    // The record is looked up again because the window may have been destroyed while WM_PASTE was
    // handled.
    if (WndRecord* r = LiveRec(h))
        StateOf<CEditState>(r)->bPastePrimary = false;
    // TRUE keeps GTK from pasting the primary selection itself.
    return TRUE;
}

void ApplyPasswordStyle(WndRecord* p)
{
    if (!p->pWx)
        return;
    if (GtkWidget* w = (GtkWidget*)p->pWx->GetHandle(); w && GTK_IS_ENTRY(w))
        gtk_entry_set_visibility(GTK_ENTRY(w), (p->dwStyle & ES_PASSWORD) ? FALSE : TRUE);
}

class CEditClass : public CWndClass
{
public:
    CEditClass() : CWndClass("Edit") {}

    std::unique_ptr<CWndState> NewState(const CREATESTRUCT&) const override { return std::make_unique<CEditState>(); }

    wxWindow* CreateWidget(WndRecord* p, const CREATESTRUCT& cs, wxWindow* pParent) const override
    {
        DWORD st = (DWORD)cs.style;
        long style = wxBORDER_DEFAULT;
        if (st & ES_MULTILINE) style |= wxTE_MULTILINE;
        if (st & ES_PASSWORD) style |= wxTE_PASSWORD;
        if (st & ES_READONLY) style |= wxTE_READONLY;
        // ES_CENTER wins over ES_RIGHT when both are set.
        if (st & ES_CENTER) style |= wxTE_CENTER;
        else if (st & ES_RIGHT) style |= wxTE_RIGHT;
        auto* w = new wxTextCtrl(pParent, wxID_ANY, wxString(), WxPos(cs), WxSize(cs), style);
        w->ChangeValue(WxFromGbk(cs.lpszName));
        if (CEditState* st = StateOf<CEditState>(p))
            st->strAfterEdit = w->GetValue();
        p->strText.clear();  // the widget holds the text
        return w;
    }

    void BindEvents(WndRecord* p, wxWindow* pWx) const override
    {
        HWND h = p->Handle();
        pWx->Bind(wxEVT_TEXT, [h](wxCommandEvent&) {
            WndRecord* r = LiveRec(h);
            // Changes made through SetEditValue are skipped here; they have already been recorded
            // and notified by their callers.
            if (!r || StateOf<CEditState>(r)->bSettingText)
                return;
            // Deleted through the widget: the text before is the last one known.
            if (auto* e = EditOf(r))
            {
                CEditState* st = StateOf<CEditState>(r);
                RecordEdit(st, st->strAfterEdit, e->GetValue());
            }
            // A window without a parent still records the edit but sends no notification.
            if (!r->hParent)
                return;
            // The text changed through the widget (delete, cut, paste): tell the parent.
            NotifyEditChanged(h);
        });
        pWx->Bind(wxEVT_CONTEXT_MENU, [h](wxContextMenuEvent& e) {
            if (!LiveRec(h))
                return;
            wxPoint sp = e.GetPosition();
            // wx reports a keyboard-invoked menu with wxDefaultPosition, which becomes -1 as on
            // Windows; otherwise the screen point is packed into the LPARAM.
            LPARAM l = sp == wxDefaultPosition ? (LPARAM)-1 : MAKELPARAM(sp.x, sp.y);
            // Skipping the event lets the native menu appear only when the window procedure left
            // the message to the default.
            if (DispatchEvent(h, WM_CONTEXTMENU, (WPARAM)h, l))
                e.Skip();
        });
        if (GtkWidget* w = (GtkWidget*)pWx->GetHandle(); w && GTK_IS_ENTRY(w))
        {
            g_signal_connect(w, "popup-menu", G_CALLBACK(OnEntryPopupMenu), h);
            g_signal_connect(w, "paste-clipboard", G_CALLBACK(OnEntryPasteClipboard), h);
            g_signal_connect(w, "button-press-event", G_CALLBACK(OnEntryButtonPress), h);
        }
    }

    void UnbindEvents(WndRecord* p) const override
    {
        if (p->pWx)
            if (GtkWidget* w = (GtkWidget*)p->pWx->GetHandle(); w && GTK_IS_ENTRY(w))
            {
                // Disconnects by the same functions and handle data that BindEvents connected, so
                // only this window's handlers are removed.
                g_signal_handlers_disconnect_by_func(w, (gpointer)OnEntryPopupMenu, p->Handle());
                g_signal_handlers_disconnect_by_func(w, (gpointer)OnEntryPasteClipboard, p->Handle());
                g_signal_handlers_disconnect_by_func(w, (gpointer)OnEntryButtonPress, p->Handle());
            }
    }

    LRESULT DefProc(WndRecord* p, UINT msg, WPARAM wParam, LPARAM lParam) const override;

    bool IsNative(WndRecord*) const override { return true; }
    bool HasNativeCursor(WndRecord*) const override { return true; }

    // A one-line entry's frame and padding are its border: the client area starts where its text
    // line does, so what is drawn at the client's top left stands on the text's line.
    RECT ClientInset(WndRecord* p) const override
    {
        GtkWidget* w = p->pWx ? (GtkWidget*)p->pWx->GetHandle() : nullptr;
        // Before the entry is realized, or for a multi-line text view, the inset is zero.
        if (!w || !GTK_IS_ENTRY(w) || !gtk_widget_get_realized(w))
            return RECT{0, 0, 0, 0};
        GdkRectangle text{};
        gtk_entry_get_text_area(GTK_ENTRY(w), &text);
        if (text.width <= 0 || text.height <= 0)
            return RECT{0, 0, 0, 0};
        int nLayoutY = text.y;
        gtk_entry_get_layout_offsets(GTK_ENTRY(w), nullptr, &nLayoutY);
        const int cx = gtk_widget_get_allocated_width(w), cy = gtk_widget_get_allocated_height(w);
        // The top inset is the layout's y, clamped into the text area. For a 100 by 30 entry with
        // text area at x 6, y 5, 88 wide and 20 high, and layout y 7, the inset is left 6, top 7,
        // right 6, bottom 5.
        const int top = std::clamp(nLayoutY, text.y, text.y + text.height - 1);
        return RECT{text.x, top, std::max(0, cx - text.x - text.width), std::max(0, cy - text.y - text.height)};
    }

    // Printable characters are inserted by OnChar below, so a subclass that swallows WM_CHAR stops
    // them; all other keys are left to GTK.
    bool HandlesCharItself(WndRecord*, UINT ch) const override { return IsPrintable(ch); }
    bool WantsReturn(WndRecord* p) const override { return (p->dwStyle & ES_WANTRETURN) != 0; }
    bool ContextMenuOnPress(WndRecord*) const override { return true; }

    void StyleChanged(WndRecord* p, DWORD dwOld) const override
    {
        // Only the bits that actually changed are pushed to the widget.
        if ((dwOld ^ p->dwStyle) & ES_PASSWORD)
            ApplyPasswordStyle(p);
        if ((dwOld ^ p->dwStyle) & ES_READONLY)
            if (auto* e = EditOf(p))
                e->SetEditable(!(p->dwStyle & ES_READONLY));
    }

    void OnFocus(WndRecord* p, bool bGained) const override
    {
        NotifyParent(p->Handle(), bGained ? EN_SETFOCUS : EN_KILLFOCUS);
    }

    CWnd* NewObject() const override { return new CEdit; }
};
PARVEL_REGISTER_WNDCLASS(CEditClass);

// The handlers of the class's messages, one per message.

// A control character sent as a message: the edit it stands for.
LRESULT OnControlChar(WndRecord* p, wxTextCtrl* pEdit, unsigned char ch)
{
    HWND h = p->Handle();
    // With nothing selected, the character before the caret is selected first, so replacing the
    // selection with nothing deletes it.
    if (ch == VK_BACK)
    {
        long from, to;
        pEdit->GetSelection(&from, &to);
        if (from == to && from > 0)
            pEdit->SetSelection(from - 1, from);
        EditReplaceSel(h, std::string());
    }
    else if (ch == 22)
        DefaultWindowProc(h, WM_PASTE, 0, 0);
    else if (ch == 24)
        DefaultWindowProc(h, WM_CUT, 0, 0);
    else if (ch == 3)
        DefaultWindowProc(h, WM_COPY, 0, 0);
    else if (ch == 1)
        pEdit->SelectAll();
    return 0;
}

LRESULT OnChar(WndRecord* p, wxTextCtrl* pEdit, unsigned char ch)
{
    HWND h = p->Handle();
    CEditState* st = StateOf<CEditState>(p);
    // A pending lead byte joins this byte into one two-byte GBK character; on a read-only edit the
    // pair is dropped.
    if (st->chLeadByte)
    {
        std::string two{(char)st->chLeadByte, (char)ch};
        st->chLeadByte = 0;
        if (!(p->dwStyle & ES_READONLY))
            EditReplaceSel(h, two);
        return 0;
    }
    // 0xFF is never a lead byte and is handled as a printable single byte.
    if (ch >= 0x81 && ch != 0xFF)
    {
        st->chLeadByte = ch;  // the trail byte follows in the next WM_CHAR
        return 0;
    }
    if (IsPrintable(ch))
    {
        if (!(p->dwStyle & ES_READONLY))
            EditReplaceSel(h, std::string(1, (char)ch));
        return 0;
    }
    // A control character that came from a real key event is marked for default handling, so GTK
    // performs the edit; only a control character sent as a message is carried out here.
    if (IsFromEvent(h, WM_CHAR))
    {
        MarkEventDefault(h, WM_CHAR);
        return 0;
    }
    // A read-only edit ignores control characters sent as messages, including copy.
    if (p->dwStyle & ES_READONLY)
        return 0;
    return OnControlChar(p, pEdit, ch);
}

LRESULT OnSetText(WndRecord* p, wxTextCtrl* pEdit, const char* pszText)
{
    // A text set from outside starts the undo afresh, with that text as the known one.
    CEditState* st = StateOf<CEditState>(p);
    // Undo is cleared, and the new text becomes the known text for the next widget edit.
    st->bCanUndo = false;
    st->strAfterEdit = WxFromGbk(pszText);
    SetEditValue(p, pEdit, WxFromGbk(pszText));
    NotifyEditChanged(p->Handle());
    return TRUE;
}

LRESULT OnGetSel(wxTextCtrl* pEdit, DWORD* pStart, DWORD* pEnd)
{
    long from, to;
    pEdit->GetSelection(&from, &to);
    wxString s = pEdit->GetValue();
    DWORD a = (DWORD)BytesOfChars(s, from), b = (DWORD)BytesOfChars(s, to);
    if (pStart)
        *pStart = a;
    if (pEnd)
        *pEnd = b;
    // The packed result caps each offset at 0xFFFF; the pointers receive the full byte offsets.
    return (LRESULT)MAKELONG(a > 0xFFFF ? 0xFFFF : a, b > 0xFFFF ? 0xFFFF : b);
}

LRESULT OnSetSel(wxTextCtrl* pEdit, long a, long b)
{
    if (a == -1)
    {
        long from, to;
        pEdit->GetSelection(&from, &to);
        pEdit->SetSelection(from, from);
        return 0;
    }
    wxString s = pEdit->GetValue();
    long ca = CharsOfBytes(s, a), cb = CharsOfBytes(s, b);
    // A reversed range is put in order, so the selection always runs from the lower offset to the
    // higher.
    if (ca > cb)
        std::swap(ca, cb);
    pEdit->SetSelection(ca, cb);
    return 0;
}

LRESULT OnScrollCaret(wxTextCtrl* pEdit)
{
    // A single-line entry keeps its caret in view itself; moving it would drop the selection.
    if (pEdit->IsMultiLine())
    {
        long from, to;
        pEdit->GetSelection(&from, &to);
        // The selection is set again after scrolling so it survives the move.
        pEdit->ShowPosition(to);
        pEdit->SetSelection(from, to);
    }
    return TRUE;
}

LRESULT OnReplaceSel(WndRecord* p, const char* pszText)
{
    // A null string inserts nothing, which still deletes the selection.
    EditReplaceSel(p->Handle(), pszText ? pszText : "");
    return 0;
}

LRESULT OnLimitText(CEditState* st, UINT nLimit)
{
    st->nLimitText = nLimit;
    return 0;
}

LRESULT OnSetReadOnly(WndRecord* p, wxTextCtrl* pEdit, bool bReadOnly)
{
    if (bReadOnly) p->dwStyle |= ES_READONLY;
    else p->dwStyle &= ~ES_READONLY;
    pEdit->SetEditable(!bReadOnly);
    return TRUE;
}

LRESULT OnUndo(WndRecord* p, wxTextCtrl* pEdit)
{
    // The widget's own undo comes first when it has one; the one-level record is used only
    // otherwise.
    if (pEdit->CanUndo()) { pEdit->Undo(); return TRUE; }
    CEditState* st = StateOf<CEditState>(p);
    if (!st->bCanUndo)
        return FALSE;
    // Undoing again redoes, as on Windows.
    wxString back = st->strBeforeEdit;
    // The current text and the restored one swap places, so a second undo brings the edit back.
    RecordEdit(st, pEdit->GetValue(), back);
    SetEditValue(p, pEdit, back);
    pEdit->SetInsertionPointEnd();
    NotifyEditChanged(p->Handle());
    return TRUE;
}

LRESULT OnSetModify(wxTextCtrl* pEdit, bool bModified)
{
    if (bModified) pEdit->MarkDirty(); else pEdit->DiscardEdits();
    return 0;
}

LRESULT OnCut(WndRecord* p)
{
    // Cutting copies and then deletes the selection; a read-only or password edit does neither.
    if (!(p->dwStyle & ES_READONLY) && !(p->dwStyle & ES_PASSWORD))
    {
        DefaultWindowProc(p->Handle(), WM_COPY, 0, 0);
        EditReplaceSel(p->Handle(), std::string());
    }
    return 0;
}

LRESULT OnCopy(WndRecord* p, wxTextCtrl* pEdit)
{
    // A password edit never puts its text on the clipboard.
    if (!(p->dwStyle & ES_PASSWORD) && pEdit->CanCopy())
        pEdit->Copy();
    return 0;
}

LRESULT OnPaste(WndRecord* p)
{
    if (p->dwStyle & ES_READONLY)
        return 0;
    HWND h = p->Handle();
    // The primary selection is used only for a middle-button paste and is switched off again
    // before any insert, so later clipboard users get the normal clipboard.
    wxTheClipboard->UsePrimarySelection(StateOf<CEditState>(p)->bPastePrimary);
    wxTextDataObject data;
    bool bOk = false;
    if (wxTheClipboard->Open())
    {
        bOk = wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
    }
    wxTheClipboard->UsePrimarySelection(false);
    // A clipboard that cannot be opened or holds no text inserts nothing.
    if (bOk)
        EditReplaceSel(h, GbkFromWx(data.GetText()));
    return 0;
}

LRESULT OnClear(WndRecord* p)
{
    EditReplaceSel(p->Handle(), std::string());
    return 0;
}

LRESULT CEditClass::DefProc(WndRecord* p, UINT msg, WPARAM wParam, LPARAM lParam) const
{
    wxTextCtrl* pEdit = EditOf(p);
    CEditState* st = StateOf<CEditState>(p);
    // A window without a text widget gets only the base class's handling.
    if (!pEdit)
        return CWndClass::DefProc(p, msg, wParam, lParam);
    switch (msg)
    {
    case WM_CHAR: return OnChar(p, pEdit, (unsigned char)wParam);
    case WM_SETTEXT: return OnSetText(p, pEdit, (const char*)lParam);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return CopyWindowText(GbkFromWx(pEdit->GetValue()), msg, wParam, lParam);
    case EM_GETSEL: return OnGetSel(pEdit, (DWORD*)wParam, (DWORD*)lParam);
    // Casting through int keeps a -1 passed in WPARAM or LPARAM as -1.
    case EM_SETSEL: return OnSetSel(pEdit, (long)(int)wParam, (long)(int)lParam);
    case EM_SCROLLCARET: return OnScrollCaret(pEdit);
    case EM_REPLACESEL: return OnReplaceSel(p, (const char*)lParam);
    case EM_SETREADONLY: return OnSetReadOnly(p, pEdit, wParam != 0);
    case EM_LIMITTEXT: return OnLimitText(st, (UINT)wParam);
    // 30000 is reported while no limit has been set.
    case EM_GETLIMITTEXT: return st->nLimitText ? st->nLimitText : 30000;
    case EM_GETLINECOUNT: return pEdit->GetNumberOfLines();
    case EM_UNDO:
    case WM_UNDO: return OnUndo(p, pEdit);
    // True when either the widget or the one-level record can undo.
    case EM_CANUNDO: return pEdit->CanUndo() || st->bCanUndo;
    case EM_GETMODIFY: return pEdit->IsModified();
    case EM_SETMODIFY: return OnSetModify(pEdit, wParam != 0);
    case WM_CUT: return OnCut(p);
    case WM_COPY: return OnCopy(p, pEdit);
    case WM_PASTE: return OnPaste(p);
    case WM_CLEAR: return OnClear(p);
    }
    return CWndClass::DefProc(p, msg, wParam, lParam);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// CEdit


BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // WS_CHILD is always added, and the edit starts empty.
    return CWnd::CreateEx(0, "Edit", "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

DWORD CEdit::GetSel() const
{
    // Byte offsets packed into 16 bits each, capped at 0xFFFF.
    return (DWORD)::SendMessage(m_hWnd, EM_GETSEL, 0, 0);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD a = 0, b = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    // These receive the full byte offsets through the message's pointers.
    nStartChar = (int)a;
    nEndChar = (int)b;
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // The high word is sign-extended so 0xFFFF becomes -1, which runs the selection to the end;
    // the low word is not.
    SetSel((int)LOWORD(dwSelection), (int)(short)HIWORD(dwSelection), bNoScroll);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    ::SendMessage(m_hWnd, EM_SETSEL, (WPARAM)nStartChar, (LPARAM)nEndChar);
    // Unless bNoScroll is set, the caret is brought into view after the selection is set.
    if (!bNoScroll)
        ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

void CEdit::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo)
{
    ::SendMessage(m_hWnd, EM_REPLACESEL, (WPARAM)bCanUndo, (LPARAM)lpszNewText);
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    return (BOOL)::SendMessage(m_hWnd, EM_SETREADONLY, bReadOnly, 0);
}

void CEdit::SetLimitText(UINT nMax)
{
    ::SendMessage(m_hWnd, EM_LIMITTEXT, nMax, 0);
}

UINT CEdit::GetLimitText() const
{
    return (UINT)::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0);
}

void CEdit::Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
void CEdit::Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
void CEdit::Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
void CEdit::Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }
BOOL CEdit::Undo() { return (BOOL)::SendMessage(m_hWnd, EM_UNDO, 0, 0); }
int CEdit::GetLineCount() const { return (int)::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0); }

