/*
 * Lays the rich edit document out as wrapped lines, draws them, and maps client points back to
 * character positions. Layout splits the document into paragraphs at break characters. For each
 * line it asks MeasureLine for the characters and their x positions, measured with one wxFont per
 * interned format. It then shifts them by the paragraph's alignment and stacks the lines downward
 * from kMargin. The resulting lines, layoutValid and layoutWidth are the shared state that
 * HitChar, ScrollCaretIntoView and Draw read, and Ensure and Draw lay out again when the client
 * width differs from layoutWidth. Line y values are document coordinates, and scrollY turns them
 * into client ones.
 */
#include "CRichEditLayout.h"

#include <wx/wx.h>
#include <algorithm>
#include "GdiImpl.h"

namespace
{
// Pixel size of a measured string; descent is the part below the baseline, so height minus descent
// is the ascent.
struct Extent
{
    int width = 0;
    int height = 0;
    int descent = 0;
};

// Leaves font selected in dc after measuring.
Extent MeasureText(wxDC& dc, const wxFont& font, const wxString& text)
{
    dc.SetFont(font);
    wxCoord cw = 0, ch = 0, descent = 0;
    dc.GetTextExtent(text, &cw, &ch, &descent);
    return Extent{(int)cw, (int)ch, (int)descent};
}

// A tab takes the room of four blanks.
wxString MeasuredText(const RichChar& c)
{
    // Other characters are their n stored bytes in b, converted from GBK.
    return c.b[0] == '\t' ? wxString("    ") : WxFromGbk(std::string(c.b, c.n));
}
}  // namespace

wxFont CRichEditLayout::FontOf(const RichFormat& f, const wxFont& controlFont)
{
    // Starts from the control's font so attributes the format lacks are inherited; the wx normal
    // font stands in when the control's font is not ok.
    wxFont font = controlFont.IsOk() ? controlFont : *wxNORMAL_FONT;
    if (!f.face.empty())
        font.SetFaceName(wxString::FromUTF8(gdi::FamilyForFace(f.face.c_str())));
    // height is in twentieths of a point, e.g. 240 gives 12 pt.
    font.SetFractionalPointSize(f.height / 20.0);
    font.SetWeight((f.effects & CFE_BOLD) ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    font.SetStyle((f.effects & CFE_ITALIC) ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    // Links are drawn underlined as well as CFE_UNDERLINE text.
    font.SetUnderlined((f.effects & (CFE_UNDERLINE | CFE_LINK)) != 0);
    return font;
}

RichLine CRichEditLayout::MeasureLine(CRichEditState* s, wxDC& dc, const std::vector<wxFont>& fonts,
                                      const wxFont& controlFont, long lineStart, long paraEnd, int avail,
                                      int* pLineWidth)
{
    // xs gets one x per character kept on the line, counted from 0; Layout adds the alignment
    // offset afterwards.
    RichLine line;
    line.first = lineStart;
    int x = 0;
    int height = 0, ascent = 0;
    // lastSpace is the latest blank on this line, -1 while there is none; it picks the wrap point.
    long k = lineStart, lastSpace = -1;
    std::vector<int> rights;  // right edge per character, -1 for hidden ones
    while (k < paraEnd)
    {
        const RichChar& c = s->chars[(size_t)k];
        // Hidden characters get width 0 and take no part in height, ascent or wrapping, but still
        // get an xs entry so indices match positions.
        const bool visible = !(s->formats[(size_t)c.fmt].effects & CFE_HIDDEN);
        int w = 0;
        if (visible)
        {
            Extent e = MeasureText(dc, fonts[(size_t)c.fmt], MeasuredText(c));
            w = e.width;
            // k > lineStart keeps at least one character on every line, so a character wider than
            // avail still moves the layout forward.
            if (x + w > avail && k > lineStart)
            {
                // Wrap: after the last blank when the line has one, else before this character.
                if (lastSpace >= lineStart && c.b[0] != ' ')
                {
                    // Keeps everything through the blank and restarts after it. E.g. widths 10,
                    // avail 55, "ab cdef": 'e' at x 50 reaches 60, lastSpace is 2, the line keeps
                    // "ab " and the next starts at 'c'. An overflowing blank instead starts the
                    // next line.
                    line.xs.resize((size_t)(lastSpace + 1 - lineStart));
                    rights.resize(line.xs.size());
                    k = lastSpace + 1;
                }
                break;
            }
            height = std::max(height, e.height);
            // The tallest ascent becomes the line's baseline, so mixed sizes share one baseline in
            // Draw.
            ascent = std::max(ascent, e.height - e.descent);
            if (c.b[0] == ' ') lastSpace = k;
        }
        line.xs.push_back(x);
        rights.push_back(visible ? x + w : -1);
        x += w;
        ++k;
    }
    if (height == 0)
    {
        // No text shown: the line is as high as the format's text would be.
        long len = s->Length();
        // Uses the format of the character at k (the paragraph's break, when there is one), or the
        // insertion format at the document's end.
        const RichFormat& f = k < len ? s->formats[(size_t)s->chars[(size_t)std::min(k, len - 1)].fmt] : s->insert;
        Extent e = MeasureText(dc, FontOf(f, controlFont), "Ag");
        height = e.height;
        ascent = e.height - e.descent;
    }
    // last is one past the final character on the line, hidden ones included.
    line.last = lineStart + (long)line.xs.size();
    line.height = height;
    line.ascent = ascent;
    *pLineWidth = 0;
    // The width is the right edge of the last visible character, so trailing hidden characters add
    // nothing.
    for (auto r = rights.rbegin(); r != rights.rend(); ++r)
        if (*r >= 0)
        {
            *pLineWidth = *r;
            break;
        }
    return line;
}

void CRichEditLayout::Layout(WndRecord* p, CRichEditState* s, wxDC& dc, int width)
{
    s->lines.clear();
    wxFont controlFont = FontOfRecord(p);
    std::vector<wxFont> fonts;
    // One font per format index, built once and indexed by RichChar::fmt in MeasureLine.
    for (const RichFormat& f : s->formats) fonts.push_back(FontOf(f, controlFont));
    int y = kMargin;
    // At least 1, so a client narrower than both margins still lays out.
    int avail = std::max(1, width - 2 * kMargin);
    long i = 0, len = s->Length();
    int para = 0;
    while (true)
    {
        // pend is the paragraph's break character or len; the break itself is placed on no line.
        long pend = i;
        while (pend < len && !s->chars[(size_t)pend].IsBreak()) ++pend;
        // Paragraphs beyond paraAlign use its last entry.
        WORD align = s->paraAlign[(size_t)std::min<size_t>((size_t)para, s->paraAlign.size() - 1)];
        // Lines of the paragraph [i, pend).
        long lineStart = i;
        // do-while gives an empty paragraph one line with no characters, sized from the format by
        // MeasureLine.
        do
        {
            int lineWidth = 0;
            RichLine line = MeasureLine(s, dc, fonts, controlFont, lineStart, pend, avail, &lineWidth);
            int x0 = kMargin;
            // E.g. avail 100 and lineWidth 40: centre gives x0 = 2 + 30 = 32, right gives 2 + 60 =
            // 62.
            if (align == PFA_CENTER) x0 += (avail - lineWidth) / 2;
            else if (align == PFA_RIGHT) x0 += avail - lineWidth;
            for (int& v : line.xs) v += x0;
            line.right = x0 + lineWidth;
            line.y = y;
            y += line.height;
            s->lines.push_back(line);
            // An empty line occurs only for an empty paragraph; stepping past lineStart then ends
            // the loop.
            lineStart = line.last == lineStart ? lineStart + 1 : line.last;
        } while (lineStart < pend);
        // The last paragraph has no break after it.
        if (pend >= len) break;
        i = pend + 1;  // past the break
        ++para;
    }
    s->layoutValid = true;
    s->layoutWidth = width;
}

void CRichEditLayout::Ensure(WndRecord* p, CRichEditState* s)
{
    int w = 0, h = 0;
    if (p->pWx) p->pWx->GetClientSize(&w, &h);
    // The width is read before the validity test, so a resize forces a new layout.
    if (s->layoutValid && s->layoutWidth == w) return;
    // Without a widget there is no DC, and the old layout stays.
    if (!p->pWx) return;
    wxClientDC dc(p->pWx);
    Layout(p, s, dc, w);
}

long CRichEditLayout::HitChar(CRichEditState* s, int x, int y, bool* pOnChar)
{
    if (pOnChar) *pOnChar = false;
    if (s->lines.empty()) return 0;
    // Client y to document y.
    y += s->scrollY;
    // Points below every line fall to the last line.
    const RichLine* line = &s->lines.back();
    for (const RichLine& l : s->lines)
        if (y < l.y + l.height)
        {
            line = &l;
            break;
        }
    for (long k = line->first; k < line->last; ++k)
    {
        size_t idx = (size_t)(k - line->first);
        int left = line->xs[idx];
        int right = idx + 1 < line->xs.size() ? line->xs[idx + 1] : line->right;
        if (right <= left) continue;  // hidden
        // The first visible character whose right edge is past x wins, so a point left of the line
        // gives its first character.
        if (x < right)
        {
            // True only inside that character's box, not left of it or above or below the line.
            if (pOnChar) *pOnChar = x >= left && y >= line->y && y < line->y + line->height;
            return k;
        }
    }
    // Right of every character: the position after the line's last one.
    return line->last;
}

void CRichEditLayout::ScrollCaretIntoView(WndRecord* p, CRichEditState* s)
{
    Ensure(p, s);
    if (!p->pWx) return;
    int w = 0, h = 0;
    p->pWx->GetClientSize(&w, &h);
    for (const RichLine& l : s->lines)
    {
        // The caret is selMax; a position equal to l.last matches too, so a line's end counts as
        // on it, and the first match wins.
        if (s->selMax >= l.first && s->selMax <= l.last)
        {
            // Scrolls down just enough to show the line's bottom, then up if its top is hidden;
            // the top wins when the line is taller than the client.
            if (l.y + l.height - s->scrollY > h) s->scrollY = l.y + l.height - h;
            if (l.y - s->scrollY < 0) s->scrollY = l.y;
            break;
        }
    }
}

void CRichEditLayout::Draw(WndRecord* p, CRichEditState* s, wxDC& dc)
{
    int w = 0, h = 0;
    p->pWx->GetClientSize(&w, &h);
    // Lays out with the painting dc instead of a client DC.
    if (!s->layoutValid || s->layoutWidth != w) Layout(p, s, dc, w);
    dc.SetBackground(wxBrush(wxColour(255, 255, 255)));
    dc.Clear();
    wxFont controlFont = FontOfRecord(p);
    // Selection shows while not hidden, and always with ES_NOHIDESEL.
    bool showSel = !s->hideSel || (p->dwStyle & ES_NOHIDESEL);
    for (const RichLine& l : s->lines)
    {
        int ly = l.y - s->scrollY;
        // Skips lines wholly outside the client area.
        if (ly + l.height < 0 || ly > h) continue;
        for (long k = l.first; k < l.last; ++k)
        {
            const RichChar& c = s->chars[(size_t)k];
            const RichFormat& f = s->formats[(size_t)c.fmt];
            if (f.effects & CFE_HIDDEN) continue;
            size_t idx = (size_t)(k - l.first);
            int x = l.xs[idx];
            int right = idx + 1 < l.xs.size() ? l.xs[idx + 1] : l.right;
            wxFont font = FontOf(f, controlFont);
            dc.SetFont(font);
            bool selected = showSel && k >= s->selMin && k < s->selMax;
            wxColour fg = (f.effects & CFE_LINK) ? wxColour(0, 0, 255)
                          : (f.effects & CFE_AUTOCOLOR) ? wxColour(0, 0, 0)
                                                        : wxColour(GetRValue(f.color), GetGValue(f.color),
                                                                   GetBValue(f.color));
            if (selected)
            {
                dc.SetBrush(wxBrush(wxColour(51, 153, 255)));
                dc.SetPen(*wxTRANSPARENT_PEN);
                // The highlight spans to the next character's x, so a tab's covers the whole
                // four-blank room.
                dc.DrawRectangle(x, ly, right - x, l.height);
                fg = *wxWHITE;
            }
            dc.SetTextForeground(fg);
            // A tab is drawn as one blank in the room laid out for it.
            wxString t = c.b[0] == '\t' ? wxString(" ") : WxFromGbk(std::string(c.b, c.n));
            Extent e = MeasureText(dc, font, t);
            // Aligns this character's baseline with the line's: line top plus line ascent minus
            // its own ascent.
            dc.DrawText(t, x, ly + l.ascent - (e.height - e.descent));
        }
    }
}
