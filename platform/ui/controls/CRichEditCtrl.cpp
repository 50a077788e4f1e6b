// The rich edit window class: its messages over the document (CRichEditState), laid out and
// drawn by CRichEditLayout, with mouse selection and link notifications. CRichEditCtrl over its
// messages.
#include <wx/wx.h>
#include <wx/clipbrd.h>
#include <algorithm>
#include <cstring>
#include "WndClass.h"
#include "CRichEditCtrl.h"
#include "CRichEditFormat.h"
#include "CRichEditLayout.h"
#include "CRichEditState.h"
#include "CRichEditStream.h"

// Implements rich edit messages on a CRichEditState document of characters with interned formats,
// a selection, an insert format and a scroll offset. Each handler reads or changes that state, and
// calls RefreshWindow when what is shown may change. Positions, hit testing, scrolling and drawing
// go through CRichEditLayout, whose Ensure brings the layout up to date before lines are read. The
// mouse handlers run a drag selection under mouse capture and send EN_LINK over linked text. The
// CRichEditCtrl methods pack their arguments into these messages, and GetSelText and IsHiddenAt
// are built from other methods.
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

namespace
{
// The link run around a character.
CHARRANGE LinkRange(CRichEditState* s, long k)
{
    // A character is linked when the format it refers to has CFE_LINK; hidden linked characters
    // count too here.
    auto isLink = [s](long i) { return (s->formats[(size_t)s->chars[(size_t)i].fmt].effects & CFE_LINK) != 0; };
    // The run grows outward from k and always includes k: with characters 3 to 6 linked and k 4
    // the result is {3, 7}, cpMax exclusive.
    long a = k, b = k + 1;
    while (a > 0 && isLink(a - 1)) --a;
    while (b < s->Length() && isLink(b)) ++b;
    return CHARRANGE{(LONG)a, (LONG)b};
}

// True only for an in-range character whose format is linked and not hidden, so hidden link text
// never gets the hand cursor or EN_LINK.
bool IsLinkChar(CRichEditState* s, long k)
{
    return k >= 0 && k < s->Length() && (s->formats[(size_t)s->chars[(size_t)k].fmt].effects & CFE_LINK) &&
           !(s->formats[(size_t)s->chars[(size_t)k].fmt].effects & CFE_HIDDEN);
}

// EN_LINK to the parent (the control itself may handle it first through reflection); the result.
LRESULT SendLink(WndRecord* p, CRichEditState* s, long k, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Nothing is sent, and 0 is returned, unless ENM_LINK is in the event mask and there is a
    // parent.
    if (!(s->eventMask & ENM_LINK) || !p->hParent) return 0;
    ENLINK en{};
    en.nmhdr.hwndFrom = p->Handle();
    en.nmhdr.idFrom = (UINT_PTR)p->nID;
    en.nmhdr.code = EN_LINK;
    en.msg = msg;
    en.wParam = wParam;
    en.lParam = lParam;
    // chrg covers the whole link run around k, not only the character hit.
    en.chrg = LinkRange(s, k);
    return ::SendMessage(p->hParent, WM_NOTIFY, (WPARAM)p->nID, (LPARAM)&en);
}

// The handlers of the class's messages, one per message.

LRESULT OnSetText(WndRecord* p, CRichEditState* s, const char* t)
{
    // The whole document is selected and replaced in the format of the first character, then the
    // caret goes to the start; a null text empties the control.
    s->selMin = 0;
    s->selMax = s->Length();
    std::vector<RichChar> ins;
    CRichEditState::AppendChars(ins, t ? t : "", t ? strlen(t) : 0, s->Intern(s->FormatAt(0)));
    s->ReplaceSelection(ins);
    s->SetSelection(0, 0);
    RefreshWindow(p);
    return TRUE;
}

LRESULT OnGetSel(CRichEditState* s, DWORD* pStart, DWORD* pEnd)
{
    if (pStart) *pStart = (DWORD)s->selMin;
    if (pEnd) *pEnd = (DWORD)s->selMax;
    // The packed result caps each end at 0xFFFF, so selMax 70000 gives 0xFFFF in the high word;
    // the pointers receive the full values.
    return MAKELONG(std::min(s->selMin, 0xFFFFL), std::min(s->selMax, 0xFFFFL));
}

LRESULT OnExGetSel(CRichEditState* s, CHARRANGE* pcr)
{
    if (pcr) *pcr = CHARRANGE{(LONG)s->selMin, (LONG)s->selMax};
    return 0;
}

LRESULT OnSetSel(WndRecord* p, CRichEditState* s, long nStart, long nEnd)
{
    s->SetSelection(nStart, nEnd);
    RefreshWindow(p);
    return 0;
}

LRESULT OnExSetSel(WndRecord* p, CRichEditState* s, const CHARRANGE* pcr)
{
    if (pcr) s->SetSelection(pcr->cpMin, pcr->cpMax);
    RefreshWindow(p);
    // Returns the selection end as stored after SetSelection.
    return s->selMax;
}

LRESULT OnReplaceSel(WndRecord* p, CRichEditState* s, const char* t)
{
    // The new text takes the selection's format, which also becomes the insert format a later
    // paste uses.
    RichFormat f = s->SelectionFormat();
    std::vector<RichChar> ins;
    CRichEditState::AppendChars(ins, t ? t : "", t ? strlen(t) : 0, s->Intern(f));
    s->ReplaceSelection(ins);
    s->insert = f;
    RefreshWindow(p);
    return 0;
}

LRESULT OnGetSelText(CRichEditState* s, char* pszOut)
{
    std::string t = s->Text(s->selMin, s->selMax, false);
    if (pszOut) memcpy(pszOut, t.c_str(), t.size() + 1);
    return (LRESULT)t.size();
}

LRESULT OnGetTextRange(CRichEditState* s, TEXTRANGE* tr)
{
    if (!tr || !tr->lpstrText) return 0;
    // A negative cpMax means up to the end of the text; the result is the number of bytes copied,
    // not counting the terminator.
    long last = tr->chrg.cpMax < 0 ? s->Length() : tr->chrg.cpMax;
    std::string t = s->Text(tr->chrg.cpMin, last, false);
    memcpy(tr->lpstrText, t.c_str(), t.size() + 1);
    return (LRESULT)t.size();
}

LRESULT OnSetCharFormat(WndRecord* p, CRichEditState* s, WPARAM scf, const CHARFORMAT2* cf)
{
    if (!cf) return FALSE;
    CRichEditFormat::SetCharFormat(s, scf, *cf);
    RefreshWindow(p);
    return TRUE;
}

LRESULT OnGetCharFormat(CRichEditState* s, WPARAM scf, CHARFORMAT2* cf)
{
    if (!cf) return 0;
    // With SCF_SELECTION the returned mask is the one OfSelection computes; otherwise the first
    // entry of formats is copied with every mask bit set.
    if (scf & SCF_SELECTION) return (LRESULT)CRichEditFormat::OfSelection(s, cf);
    CRichEditFormat::Fill(*cf, s->formats[0], 0xFFFFFFFF);
    return (LRESULT)cf->dwMask;
}

LRESULT OnSetParaFormat(WndRecord* p, CRichEditState* s, const PARAFORMAT2* pf)
{
    // Only alignment is applied: a non-null format without PFM_ALIGNMENT returns TRUE and changes
    // nothing, and a null one returns FALSE.
    if (!pf || !(pf->dwMask & PFM_ALIGNMENT)) return pf != nullptr;
    CRichEditFormat::SetParaFormat(s, *pf);
    RefreshWindow(p);
    return TRUE;
}

LRESULT OnGetParaFormat(CRichEditState* s, PARAFORMAT2* pf)
{
    return pf ? (LRESULT)CRichEditFormat::GetParaFormat(s, *pf) : 0;
}

LRESULT OnStreamIn(WndRecord* p, CRichEditState* s, WPARAM format, EDITSTREAM* es)
{
    if (!es || !es->pfnCallback) return 0;
    // The count from CRichEditStream::StreamIn is passed back, and the window is refreshed
    // whatever was read.
    LRESULT n = CRichEditStream::StreamIn(s, format, *es);
    RefreshWindow(p);
    return n;
}

LRESULT OnSetEventMask(CRichEditState* s, DWORD dwMask)
{
    DWORD old = s->eventMask;
    s->eventMask = dwMask;
    return (LRESULT)old;
}

LRESULT OnHideSelection(WndRecord* p, CRichEditState* s, bool bHide)
{
    s->hideSel = bHide;
    RefreshWindow(p);
    return 0;
}

LRESULT OnScrollCaret(WndRecord* p, CRichEditState* s)
{
    CRichEditLayout::ScrollCaretIntoView(p, s);
    RefreshWindow(p);
    return 0;
}

LRESULT OnSetReadOnly(WndRecord* p, bool bReadOnly)
{
    // Only the style bit changes; cut, clear and paste check it, while copy and mouse selection do
    // not.
    p->dwStyle = bReadOnly ? (p->dwStyle | ES_READONLY) : (p->dwStyle & ~ES_READONLY);
    return TRUE;
}

LRESULT OnPosFromChar(WndRecord* p, CRichEditState* s, POINT* pt, long k)
{
    CRichEditLayout::Ensure(p, s);
    // A line holds characters first up to last, exclusive; x comes from the line's xs entry, and y
    // is made relative to the visible area by subtracting scrollY. A character in no line returns
    // -1 and leaves pt alone.
    for (const RichLine& l : s->lines)
        if (k >= l.first && k < l.last)
        {
            if (pt) pt->x = l.xs[(size_t)(k - l.first)], pt->y = l.y - s->scrollY;
            return 0;
        }
    return -1;
}

LRESULT OnCharFromPos(WndRecord* p, CRichEditState* s, const POINT* pt)
{
    CRichEditLayout::Ensure(p, s);
    return pt ? CRichEditLayout::HitChar(s, pt->x, pt->y) : 0;
}

LRESULT OnCopy(CRichEditState* s)
{
    // An empty selection copies nothing, and nothing is copied when the clipboard cannot be
    // opened.
    if (s->selMin < s->selMax && wxTheClipboard->Open())
    {
        wxTheClipboard->SetData(new wxTextDataObject(WxFromGbk(s->Text(s->selMin, s->selMax, true))));
        wxTheClipboard->Close();
    }
    return 0;
}

LRESULT OnClear(WndRecord* p, CRichEditState* s)
{
    if (p->dwStyle & ES_READONLY) return 0;
    s->ReplaceSelection({});
    RefreshWindow(p);
    return 0;
}

LRESULT OnCut(WndRecord* p, CRichEditState* s)
{
    if (p->dwStyle & ES_READONLY) return 0;
    // Read-only is checked before copying, so cutting in a read-only control copies nothing.
    OnCopy(s);
    return OnClear(p, s);
}

LRESULT OnPaste(WndRecord* p, CRichEditState* s)
{
    if (!(p->dwStyle & ES_READONLY) && wxTheClipboard->Open())
    {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
        {
            std::string t = GbkFromWx(data.GetText());
            std::vector<RichChar> ins;
            // Pasted text takes the insert format, not the format around the selection.
            CRichEditState::AppendChars(ins, t.data(), t.size(), s->Intern(s->insert));
            s->ReplaceSelection(ins);
            RefreshWindow(p);
        }
        wxTheClipboard->Close();
    }
    return 0;
}

// The character under a client point, the layout brought up to date first.
long HitAt(WndRecord* p, CRichEditState* s, int x, int y, bool* pOnChar)
{
    CRichEditLayout::Ensure(p, s);
    return CRichEditLayout::HitChar(s, x, y, pOnChar);
}

LRESULT OnLButtonDown(WndRecord* p, CRichEditState* s, WPARAM wParam, LPARAM lParam)
{
    bool onChar = false;
    long k = HitAt(p, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &onChar);
    ::SetFocus(p->Handle());
    if (onChar && IsLinkChar(s, k))
    {
        s->linkDown = k;
        // A nonzero result from the parent swallows the press, so no selection or drag starts.
        if (SendLink(p, s, k, WM_LBUTTONDOWN, wParam, lParam)) return 0;
    }
    // A press the parent does not take starts a drag: capture keeps mouse messages coming while
    // the pointer is outside the window, and the caret collapses onto the hit character.
    s->dragging = true;
    ::SetCapture(p->Handle());
    s->SetSelection(k, k);
    RefreshWindow(p);
    return 0;
}

LRESULT OnMouseMove(WndRecord* p, CRichEditState* s, WPARAM wParam, LPARAM lParam)
{
    bool onChar = false;
    long k = HitAt(p, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &onChar);
    if (s->dragging)
    {
        // The anchor is saved and put back around SetSelection so the drag keeps extending from
        // the press point.
        long a = s->anchor;
        s->SetSelection(a, k);
        s->anchor = a;
        RefreshWindow(p);
    }
    else if (onChar && IsLinkChar(s, k))
        SendLink(p, s, k, WM_MOUSEMOVE, wParam, lParam);
    return 0;
}

LRESULT OnLButtonUp(WndRecord* p, CRichEditState* s, WPARAM wParam, LPARAM lParam)
{
    bool onChar = false;
    long k = HitAt(p, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &onChar);
    // Capture is released only for a drag this control started; linkDown is cleared on every
    // release.
    if (s->dragging)
    {
        s->dragging = false;
        ::ReleaseCapture();
    }
    if (onChar && IsLinkChar(s, k)) SendLink(p, s, k, WM_LBUTTONUP, wParam, lParam);
    s->linkDown = -1;
    return 0;
}

LRESULT OnSetCursor(WndRecord* p, CRichEditState* s)
{
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(p->Handle(), &pt);
    bool onChar = false;
    // The hand cursor shows over a visible link and the I-beam elsewhere; TRUE tells the caller
    // the cursor has been set.
    long k = HitAt(p, s, pt.x, pt.y, &onChar);
    ::SetCursor(::LoadCursor(nullptr, onChar && IsLinkChar(s, k) ? IDC_HAND : IDC_IBEAM));
    return TRUE;
}

LRESULT OnMouseWheel(WndRecord* p, CRichEditState* s, short nDelta)
{
    CRichEditLayout::Ensure(p, s);
    int w = 0, h = 0;
    if (p->pWx) p->pWx->GetClientSize(&w, &h);
    // Total document height is the bottom of the last line plus the margin, or 0 with no lines.
    int total = s->lines.empty() ? 0 : s->lines.back().y + s->lines.back().height + CRichEditLayout::kMargin;
    // One notch of 120 scrolls 20 pixels, a forward turn moving towards the top; integer division
    // drops partial deltas, so a delta of 60 scrolls nothing.
    s->scrollY -= nDelta / 120 * 20;
    // Clamped to 0 through total minus client height: a 500-pixel document in a 300-pixel window
    // scrolls at most 200.
    s->scrollY = std::max(0, std::min(s->scrollY, std::max(0, total - h)));
    RefreshWindow(p);
    return 0;
}

// Ctrl+A and Ctrl+C; FALSE for the keys the default handles.
bool OnKeyDown(WndRecord* p, CRichEditState* s, WPARAM nKey)
{
    // Control must be held when the key arrives; any other key goes on to the default handling.
    if (!wxGetKeyState(WXK_CONTROL) || (nKey != 'A' && nKey != 'C')) return false;
    if (nKey == 'A') s->SetSelection(0, -1);
    else OnCopy(s);
    RefreshWindow(p);
    return true;
}

class CRichEditClass : public CWndClass
{
public:
    CRichEditClass() : CWndClass(RICHEDIT_CLASS) {}

    std::unique_ptr<CWndState> NewState(const CREATESTRUCT&) const override
    {
        return std::make_unique<CRichEditState>();
    }

    wxWindow* CreateWidget(WndRecord* p, const CREATESTRUCT& cs, wxWindow* pParent) const override
    {
        wxWindow* w = CreatePlainWidget(p, cs, pParent, true);
        // This background style leaves all drawing, background included, to Paint.
        if (w) w->SetBackgroundStyle(wxBG_STYLE_PAINT);
        return w;
    }

    bool PaintsOwnBackground(WndRecord*) const override { return true; }

    void Paint(WndRecord* p, CPaintContext& paint) const override
    {
        CRichEditLayout::Draw(p, StateOf<CRichEditState>(p), paint.Dc());
    }

    LRESULT DefProc(WndRecord* p, UINT msg, WPARAM wParam, LPARAM lParam) const override
    {
        CRichEditState* s = StateOf<CRichEditState>(p);
        switch (msg)
        {
        case WM_SETTEXT: return OnSetText(p, s, (const char*)lParam);
        case WM_GETTEXT: return CopyWindowText(s->Text(0, s->Length(), true), msg, wParam, lParam);
        case WM_GETTEXTLENGTH: return s->Length();
        case EM_GETSEL: return OnGetSel(s, (DWORD*)wParam, (DWORD*)lParam);
        case EM_EXGETSEL: return OnExGetSel(s, (CHARRANGE*)lParam);
        case EM_SETSEL: return OnSetSel(p, s, (long)(int)wParam, (long)(int)lParam);
        case EM_EXSETSEL: return OnExSetSel(p, s, (const CHARRANGE*)lParam);
        case EM_REPLACESEL: return OnReplaceSel(p, s, (const char*)lParam);
        case EM_GETSELTEXT: return OnGetSelText(s, (char*)lParam);
        case EM_GETTEXTRANGE: return OnGetTextRange(s, (TEXTRANGE*)lParam);
        case EM_SETCHARFORMAT: return OnSetCharFormat(p, s, wParam, (const CHARFORMAT2*)lParam);
        case EM_GETCHARFORMAT: return OnGetCharFormat(s, wParam, (CHARFORMAT2*)lParam);
        case EM_SETPARAFORMAT: return OnSetParaFormat(p, s, (const PARAFORMAT2*)lParam);
        case EM_GETPARAFORMAT: return OnGetParaFormat(s, (PARAFORMAT2*)lParam);
        case EM_STREAMIN: return OnStreamIn(p, s, wParam, (EDITSTREAM*)lParam);
        case EM_SETEVENTMASK: return OnSetEventMask(s, (DWORD)lParam);
        case EM_GETEVENTMASK: return (LRESULT)s->eventMask;
        case EM_HIDESELECTION: return OnHideSelection(p, s, wParam != 0);
        case EM_SCROLLCARET: return OnScrollCaret(p, s);
        case EM_SETREADONLY: return OnSetReadOnly(p, wParam != 0);
        case EM_POSFROMCHAR: return OnPosFromChar(p, s, (POINT*)wParam, (long)lParam);
        case EM_CHARFROMPOS: return OnCharFromPos(p, s, (const POINT*)lParam);
        case WM_COPY: return OnCopy(s);
        case WM_CUT: return OnCut(p, s);
        case WM_CLEAR: return OnClear(p, s);
        case WM_PASTE: return OnPaste(p, s);
        case EM_CANUNDO:
        // Undo is not supported, so both messages answer FALSE.
        case EM_UNDO: return FALSE;
        case WM_LBUTTONDOWN: return OnLButtonDown(p, s, wParam, lParam);
        case WM_MOUSEMOVE: return OnMouseMove(p, s, wParam, lParam);
        case WM_LBUTTONUP: return OnLButtonUp(p, s, wParam, lParam);
        case WM_SETCURSOR: return OnSetCursor(p, s);
        case WM_MOUSEWHEEL: return OnMouseWheel(p, s, (short)HIWORD(wParam));
        // Keys OnKeyDown does not take break out to the base class.
        case WM_KEYDOWN: if (OnKeyDown(p, s, wParam)) return 0; break;
        // A resize invalidates the layout and still reaches the base class.
        case WM_SIZE: s->Invalidate(); break;
        }
        return CWndClass::DefProc(p, msg, wParam, lParam);
    }

    CWnd* NewObject() const override { return new CRichEditCtrl; }
};
PARVEL_REGISTER_WNDCLASS(CRichEditClass);
}  // namespace

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(RICHEDIT_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

long CRichEditCtrl::GetTextLength() const { return (long)::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0); }

void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    CHARRANGE cr{(LONG)nStartChar, (LONG)nEndChar};
    ::SendMessage(m_hWnd, EM_EXSETSEL, 0, (LPARAM)&cr);
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const
{
    CHARRANGE cr{0, 0};
    ::SendMessage(m_hWnd, EM_EXGETSEL, 0, (LPARAM)&cr);
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}

void CRichEditCtrl::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo)
{
    ::SendMessage(m_hWnd, EM_REPLACESEL, (WPARAM)bCanUndo, (LPARAM)lpszNewText);
}

CString CRichEditCtrl::GetTextRange(long nFirst, long nLast) const
{
    long len = GetTextLength();
    // The buffer size comes from the whole text length, doubled plus four bytes: a 10-character
    // text gives 24.
    std::vector<char> buf((size_t)std::max(0L, len) * 2 + 4);
    TEXTRANGE tr{{(LONG)nFirst, (LONG)nLast}, buf.data()};
    ::SendMessage(m_hWnd, EM_GETTEXTRANGE, 0, (LPARAM)&tr);
    return CString(buf.data());
}

CString CRichEditCtrl::GetSelText() const
{
    long a = 0, b = 0;
    GetSel(a, b);
    return GetTextRange(a, b);
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT2& cf) const
{
    cf.cbSize = sizeof cf;
    return (DWORD)::SendMessage(m_hWnd, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT2& cf)
{
    cf.cbSize = sizeof cf;
    return (BOOL)::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT2& cf)
{
    cf.cbSize = sizeof(cf);
    return (BOOL)::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT2& cf)
{
    cf.cbSize = sizeof cf;
    return (BOOL)::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
}

DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT2& pf) const
{
    pf.cbSize = sizeof pf;
    return (DWORD)::SendMessage(m_hWnd, EM_GETPARAFORMAT, 0, (LPARAM)&pf);
}

BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT2& pf)
{
    pf.cbSize = sizeof pf;
    return (BOOL)::SendMessage(m_hWnd, EM_SETPARAFORMAT, 0, (LPARAM)&pf);
}

long CRichEditCtrl::StreamIn(int nFormat, EDITSTREAM& es)
{
    return (long)::SendMessage(m_hWnd, EM_STREAMIN, (WPARAM)nFormat, (LPARAM)&es);
}

DWORD CRichEditCtrl::GetEventMask() const { return (DWORD)::SendMessage(m_hWnd, EM_GETEVENTMASK, 0, 0); }

DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask)
{
    return (DWORD)::SendMessage(m_hWnd, EM_SETEVENTMASK, 0, (LPARAM)dwEventMask);
}

void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm)
{
    ::SendMessage(m_hWnd, EM_HIDESELECTION, (WPARAM)bHide, (LPARAM)bPerm);
}

BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) { return (BOOL)::SendMessage(m_hWnd, EM_SETREADONLY, bReadOnly, 0); }

CPoint CRichEditCtrl::PosFromChar(UINT nChar) const
{
    // Starts at (-1, -1), so a character in no line comes back as that point.
    POINT pt{-1, -1};
    ::SendMessage(m_hWnd, EM_POSFROMCHAR, (WPARAM)&pt, (LPARAM)nChar);
    return CPoint(pt.x, pt.y);
}

int CRichEditCtrl::CharFromPos(CPoint pt) const
{
    POINT p{pt.x, pt.y};
    return (int)::SendMessage(m_hWnd, EM_CHARFROMPOS, 0, (LPARAM)&p);
}

void CRichEditCtrl::Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
void CRichEditCtrl::Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
void CRichEditCtrl::Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }
void CRichEditCtrl::Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
BOOL CRichEditCtrl::Undo() { return (BOOL)::SendMessage(m_hWnd, EM_UNDO, 0, 0); }

BOOL CRichEditCtrl::IsHiddenAt(long nChar) const
{
    long a = 0, b = 0;
    GetSel(a, b);
    // Selecting the single character lets the selection format report that character's format; the
    // previous selection is then restored, and each change refreshes the window.
    CRichEditCtrl* self = const_cast<CRichEditCtrl*>(this);
    self->SetSel(nChar, nChar + 1);
    CHARFORMAT2 cf{};
    DWORD mask = GetSelectionCharFormat(cf);
    self->SetSel(a, b);
    // The character counts as hidden only when the mask holds CFM_HIDDEN and the hidden effect is
    // set.
    return (mask & CFM_HIDDEN) && (cf.dwEffects & CFE_HIDDEN);
}
