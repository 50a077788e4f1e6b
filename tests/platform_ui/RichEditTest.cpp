// The rich edit window class: positions, formats, paragraphs, hidden text and the rich-text subset.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include "CommonControlsTest.h"
#include "CRichEditCtrl.h"

namespace
{
// Feeds the string to StreamIn through the EDITSTREAM callback. The cookie points at Src, whose
// pos marks how much has been handed over so far.
long StreamRtf(CRichEditCtrl& re, const std::string& rtf, int nFormat = SF_RTF | SFF_SELECTION)
{
    struct Src
    {
        const std::string* s;
        size_t pos;
    } src{&rtf, 0};
    EDITSTREAM es{};
    es.dwCookie = (DWORD_PTR)&src;
    // Small pieces, so the control must gather them.
    es.pfnCallback = [](DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) -> DWORD {
        Src* s = (Src*)cookie;
        // Each call copies at most 7 bytes. A 20-byte string gives pieces of 7, 7, 6, then 0, and
        // the 0 ends the stream.
        size_t n = std::min<size_t>(std::min<size_t>((size_t)cb, 7), s->s->size() - s->pos);
        memcpy(buf, s->s->data() + s->pos, n);
        s->pos += n;
        *pcb = (LONG)n;
        return 0;
    };
    return re.StreamIn(nFormat, es);
}

// Selects [a, b) and returns the selection's effects. The returned mask drops the bits that vary
// across the range, as the "mixed" check below relies on.
DWORD Effects(CRichEditCtrl& re, long a, long b, DWORD* pMask = nullptr)
{
    re.SetSel(a, b);
    CHARFORMAT2 cf{};
    DWORD mask = re.GetSelectionCharFormat(cf);
    if (pMask) *pMask = mask;
    return cf.dwEffects;
}
}  // namespace

// A CR LF counts as one position and reads back as a lone CR. Each Chinese character also counts
// as one.
TEST(RichEditTest, TextPositionsCountCharactersAndParagraphBreaksOnce)
{
    CNotifyParent parent;
    CRichEditCtrl re;
    ASSERT_TRUE(re.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 200), &parent, 23));
    re.ReplaceSel("中文ab\r\ncd");
    EXPECT_EQ(re.GetTextLength(), 7);  // 中 文 a b <break> c d
    EXPECT_EQ(std::string((LPCSTR)re.GetTextRange(0, -1)), "中文ab\rcd");
    EXPECT_EQ(std::string((LPCSTR)re.GetTextRange(1, 3)), "文a");
    re.SetSel(0, -1);
    long a = -1, b = -1;
    re.GetSel(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 7);
    // An empty selection at 2, right after "文", makes ReplaceSel a pure insert.
    re.SetSel(2, 2);
    re.ReplaceSel("X");
    EXPECT_EQ(std::string((LPCSTR)re.GetTextRange(0, -1)), "中文Xab\rcd");
    re.SetSel(100, 100);  // beyond the end: the end
    re.GetSel(a, b);
    // The text has grown to 8 positions, so the clamped caret lands at 8.
    EXPECT_EQ(a, 8);
}

TEST(RichEditTest, FormatsOfASelectionAndOfTheCaret)
{
    CNotifyParent parent;
    CRichEditCtrl re;
    ASSERT_TRUE(re.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 200), &parent, 23));
    re.ReplaceSel("plain");
    CHARFORMAT2 cf{};
    cf.dwMask = CFM_BOLD | CFM_SIZE | CFM_COLOR;
    cf.dwEffects = CFE_BOLD;
    cf.yHeight = 240;
    cf.crTextColor = RGB(1, 2, 3);
    re.SetSel(5, 5);
    re.SetSelectionCharFormat(cf);  // the caret's format: the next text takes it
    re.SetSel(5, 5);                // the same caret keeps it
    re.ReplaceSel("BOLD");
    DWORD mask = 0;
    // "plain" is uniformly not bold, so CFM_BOLD stays in the mask while the effect is clear.
    EXPECT_EQ(Effects(re, 0, 5, &mask) & CFE_BOLD, 0u);
    EXPECT_TRUE(mask & CFM_BOLD);
    EXPECT_EQ(Effects(re, 5, 9, &mask) & CFE_BOLD, (DWORD)CFE_BOLD);
    re.SetSel(5, 9);
    re.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.yHeight, 240);
    EXPECT_EQ(cf.crTextColor, RGB(1, 2, 3));
    // 0..9 spans plain and bold text of different sizes, so both the bold and size bits leave the
    // mask.
    Effects(re, 0, 9, &mask);
    EXPECT_FALSE(mask & CFM_BOLD);  // mixed
    EXPECT_FALSE(mask & CFM_SIZE);

    PARAFORMAT2 pf{};
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_CENTER;
    // The alignment is set on the paragraph holding position 9. After the insert, positions are
    // "plainBOLD" 0..8, break 9, and "next" from 10, so 11 lies in the new paragraph.
    re.SetSel(9, 9);
    re.SetParaFormat(pf);
    re.ReplaceSel("\r\nnext");  // a new paragraph takes the split one's alignment
    re.SetSel(11, 11);
    PARAFORMAT2 got{};
    re.GetParaFormat(got);
    EXPECT_EQ(got.wAlignment, PFA_CENTER);
}

TEST(RichEditTest, RichTextSubsetWithHiddenTextAndLinkNotifications)
{
    CNotifyParent parent;
    CRichEditCtrl re;
    ASSERT_TRUE(re.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 400, 200), &parent, 23));
    // ENM_LINK must be in the event mask for EN_LINK records to reach the parent.
    re.SetEventMask(re.GetEventMask() | ENM_LINK);
    // Groups, toggles, a paragraph, a code-page escape, a Unicode character, a skipped table and
    // a raw GBK character whose trail byte is "\".
    std::string rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Arial;}}a{\\b b}c\\par \\'d6\\'d0\\u25991?x "
                      "\x81\\\\ y\\v hid\\v0 z}";
    // StreamIn reports every byte consumed. Positions: a0 b1 c2 CR3, the two escaped characters 4
    // and 5, x6, blank7, the raw two-byte character 8, blank9, y10, "hid" 11..13, z14. The space
    // after each control word is a delimiter, not text.
    EXPECT_EQ(StreamRtf(re, rtf), (long)rtf.size());
    EXPECT_EQ(std::string((LPCSTR)re.GetTextRange(0, -1)), "abc\r中文x \x81\\ yhidz");
    EXPECT_EQ(Effects(re, 1, 2) & CFE_BOLD, (DWORD)CFE_BOLD);
    EXPECT_EQ(Effects(re, 2, 3) & CFE_BOLD, 0u);
    EXPECT_EQ(Effects(re, 11, 14) & CFE_HIDDEN, (DWORD)CFE_HIDDEN);
    EXPECT_EQ(Effects(re, 14, 15) & CFE_HIDDEN, 0u);
    EXPECT_TRUE(re.IsHiddenAt(12));
    EXPECT_FALSE(re.IsHiddenAt(0));

    // A link is clicked: the parent hears of the press and the release with the link's range.
    CHARFORMAT2 cf{};
    // The first three characters, "abc", become a link.
    cf.dwMask = CFM_LINK;
    cf.dwEffects = CFE_LINK;
    re.SetSel(0, 3);
    re.SetSelectionCharFormat(cf);
    re.SetSel(0, 0);
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return parent.IsWindowVisible() != FALSE; }));
    // The click lands 2 and 4 pixels inside character 1, within the link.
    CPoint pos = re.PosFromChar(1);
    ASSERT_GE(pos.x, 0);
    re.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pos.x + 2, pos.y + 4));
    re.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pos.x + 2, pos.y + 4));
    int downs = 0, ups = 0;
    for (auto& n : parent.notes)
    {
        if (n.code != EN_LINK) continue;
        // Both the press and the release report the whole link range 0..3.
        EXPECT_EQ(n.cpMin, 0);
        EXPECT_EQ(n.cpMax, 3);
        downs += n.msg == WM_LBUTTONDOWN;
        ups += n.msg == WM_LBUTTONUP;
    }
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

namespace
{
// A shown rich edit on its own parent.
struct RichEditFixture : ::testing::Test
{
    CNotifyParent parent;
    CWnd sibling;
    CRichEditCtrl re;
    // The sibling is hidden, with id 24. The rich edit takes its size from cx and cy.
    void Make(int cx, int cy)
    {
        // A second child keeps the frame from stretching its only child over the client area.
        ASSERT_TRUE(sibling.Create(nullptr, "", WS_CHILD, CRect(0, 0, 1, 1), &parent, 24));
        ASSERT_TRUE(re.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, cx, cy), &parent, 23));
        parent.ShowWindow(SW_SHOWNOACTIVATE);
        ASSERT_TRUE(WaitFor([&] { return parent.IsWindowVisible() != FALSE; }));
    }
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return re.SendMessage(msg, w, l); }
    std::string All() { return std::string((LPCSTR)re.GetTextRange(0, -1)); }
    // Packs the start into the low word and the end into the high word, as EM_GETSEL does.
    LRESULT Sel()
    {
        long a = -1, b = -1;
        re.GetSel(a, b);
        return MAKELONG(a, b);
    }
    // Returns a point 1 pixel right and 2 below character k's top-left, so it falls inside that
    // character.
    LPARAM PointAt(long k, int dx = 1, int dy = 2)
    {
        CPoint pt = re.PosFromChar((UINT)k);
        return MAKELPARAM(pt.x + dx, pt.y + dy);
    }
};
}  // namespace

TEST_F(RichEditFixture, MessagesOnTextSelectionAndFormats)
{
    Make(300, 200);
    char buf[64];
    CHARFORMAT2 cf{};
    PARAFORMAT2 pf{};
    EDITSTREAM es{};
    auto getRange = [&](LONG a, LONG b, LPSTR out) {
        TEXTRANGE tr{{a, b}, out};
        return Send(EM_GETTEXTRANGE, 0, (LPARAM)&tr);
    };
    // After each step the text must equal the step's fourth field. Step by step: WM_GETTEXT
    // restores CR LF, so 6 chars. EM_EXSETSEL returns the end, 4. PARAFORMAT with dwMask 0 changes
    // nothing, leaving PFA_LEFT. EM_SETEVENTMASK returns the old mask. Clearing 0..1 leaves
    // "b\rcd". Copying 0..3 and pasting at 4 gives "b\rcdb\rc" with the caret at 7. Cutting 0..2
    // and pasting at 1 gives "cb\rdb\rc". EM_POSFROMCHAR with a POINT writes (2,2) and returns 0,
    // while index 40 is past the end and gives -1.
    RunSteps({
        {"set a text", [&] { return Send(WM_SETTEXT, 0, (LPARAM)"ab\r\ncd"); }, TRUE, "ab\rcd"},
        {"the caret goes to the start", [&] { return Sel(); }, MAKELONG(0, 0), "ab\rcd"},
        {"length in characters", [&] { return Send(WM_GETTEXTLENGTH); }, 5, "ab\rcd"},
        {"the window text has CR LF", [&] { return Send(WM_GETTEXT, sizeof buf, (LPARAM)buf) == 6 &&
                                                   std::string(buf) == "ab\r\ncd"; }, 1, "ab\rcd"},
        {"select a range", [&] { CHARRANGE cr{1, 4}; return Send(EM_EXSETSEL, 0, (LPARAM)&cr); }, 4, "ab\rcd"},
        {"the selection, two ways",
         [&] { DWORD a = 0, b = 0; LRESULT r = Send(EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
               return r == MAKELONG(a, b) ? r : -1; }, MAKELONG(1, 4), "ab\rcd"},
        {"the selected text", [&] { return Send(EM_GETSELTEXT, 0, (LPARAM)buf) == 3 && std::string(buf) == "b\rc"; },
         1, "ab\rcd"},
        {"a range to the end", [&] { return getRange(3, -1, buf) == 2 && std::string(buf) == "cd"; }, 1, "ab\rcd"},
        {"a range without a record", [&] { return Send(EM_GETTEXTRANGE, 0, 0); }, 0, "ab\rcd"},
        {"a range without a buffer", [&] { return getRange(0, 2, nullptr); }, 0, "ab\rcd"},
        {"set a format without a record", [&] { return Send(EM_SETCHARFORMAT, SCF_SELECTION, 0); }, FALSE, "ab\rcd"},
        {"get a format without a record", [&] { return Send(EM_GETCHARFORMAT, SCF_SELECTION, 0); }, 0, "ab\rcd"},
        {"the default format names everything",
         [&] { LRESULT m = Send(EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
               // The default format reports every mask bit, a height of 200 and automatic colour.
               return m == (LRESULT)0xFFFFFFFF && cf.yHeight == 200 && cf.dwEffects == CFE_AUTOCOLOR; }, 1, "ab\rcd"},
        {"a default bold",
         [&] { CHARFORMAT2 b{}; b.dwMask = CFM_BOLD; b.dwEffects = CFE_BOLD; re.SetDefaultCharFormat(b);
               Send(EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf); return (LRESULT)(cf.dwEffects & CFE_BOLD); },
         CFE_BOLD, "ab\rcd"},
        {"a paragraph format without a record", [&] { return Send(EM_SETPARAFORMAT, 0, 0); }, FALSE, "ab\rcd"},
        {"a paragraph format without alignment",
         [&] { pf.dwMask = 0; pf.wAlignment = PFA_RIGHT; Send(EM_SETPARAFORMAT, 0, (LPARAM)&pf);
               PARAFORMAT2 got{}; re.GetParaFormat(got); return (LRESULT)got.wAlignment; }, PFA_LEFT, "ab\rcd"},
        {"get a paragraph format without a record", [&] { return Send(EM_GETPARAFORMAT, 0, 0); }, 0, "ab\rcd"},
        {"stream without a record", [&] { return Send(EM_STREAMIN, SF_TEXT, 0); }, 0, "ab\rcd"},
        {"stream without a callback", [&] { return Send(EM_STREAMIN, SF_TEXT, (LPARAM)&es); }, 0, "ab\rcd"},
        {"event mask set", [&] { return Send(EM_SETEVENTMASK, 0, ENM_LINK); }, 0, "ab\rcd"},
        {"event mask replaced", [&] { return Send(EM_SETEVENTMASK, 0, 0); }, ENM_LINK, "ab\rcd"},
        {"event mask read", [&] { return Send(EM_GETEVENTMASK); }, 0, "ab\rcd"},
        {"no undo", [&] { return Send(EM_CANUNDO) + Send(EM_UNDO); }, FALSE, "ab\rcd"},
        {"read-only", [&] { return Send(EM_SETREADONLY, TRUE) && (re.GetStyle() & ES_READONLY); }, 1, "ab\rcd"},
        {"read-only refuses a clear", [&] { return re.SetSel(0, 1), Send(WM_CLEAR); }, 0, "ab\rcd"},
        {"read-only refuses a cut", [&] { return Send(WM_CUT); }, 0, "ab\rcd"},
        {"writable", [&] { return Send(EM_SETREADONLY, FALSE) && !(re.GetStyle() & ES_READONLY); }, 1, "ab\rcd"},
        {"clear the selection", [&] { return Send(WM_CLEAR); }, 0, "b\rcd"},
        {"copy across a break", [&] { return re.SetSel(0, 3), Send(WM_COPY); }, 0, "b\rcd"},
        {"paste at the end", [&] { return re.SetSel(4, 4), Send(WM_PASTE), Sel(); }, MAKELONG(7, 7), "b\rcdb\rc"},
        {"cut", [&] { return re.SetSel(0, 2), Send(WM_CUT); }, 0, "cdb\rc"},
        {"paste what was cut", [&] { return re.SetSel(1, 1), Send(WM_PASTE); }, 0, "cb\rdb\rc"},
        {"read-only refuses a paste", [&] { return Send(EM_SETREADONLY, TRUE), Send(WM_PASTE); }, 0, "cb\rdb\rc"},
        {"position of a character past the end", [&] { return Send(EM_POSFROMCHAR, 0, 40); }, -1, "cb\rdb\rc"},
        {"position of the first character",
         [&] { POINT pt{-1, -1}; return Send(EM_POSFROMCHAR, (WPARAM)&pt, 0) == 0 ? (LRESULT)MAKELONG(pt.x, pt.y) : -1; },
         MAKELONG(2, 2), "cb\rdb\rc"},
        {"character at a point", [&] { POINT pt{-1, -1}; LPARAM l = PointAt(4);
                                       pt.x = GET_X_LPARAM(l), pt.y = GET_Y_LPARAM(l);
                                       return Send(EM_CHARFROMPOS, 0, (LPARAM)&pt); }, 4, "cb\rdb\rc"},
        {"character at no point", [&] { return Send(EM_CHARFROMPOS, 0, 0); }, 0, "cb\rdb\rc"},
    }, [&] { return All(); });
}

TEST_F(RichEditFixture, MouseSelectsScrollsAndReportsLinks)
{
    // Twenty lines in a 60-pixel control force vertical scrolling.
    Make(300, 60);
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += (i ? "\r\nline " : "line ") + std::to_string(i);
    re.SetWindowText(text.c_str());
    re.SetEventMask(ENM_LINK);

    // A drag from character 1 to 4 selects them; the release ends the drag.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, PointAt(1));
    // A move with the button held extends the selection from 1 to 4. The release then ends the
    // drag, so the later move without a button leaves 1..4.
    Send(WM_MOUSEMOVE, MK_LBUTTON, PointAt(4));
    Send(WM_LBUTTONUP, 0, PointAt(4));
    EXPECT_EQ(Sel(), MAKELONG(1, 4));
    Send(WM_MOUSEMOVE, 0, PointAt(6));
    EXPECT_EQ(Sel(), MAKELONG(1, 4));

    // The wheel scrolls 20 pixels a notch, never above the top nor below the end.
    const int y0 = re.PosFromChar(0).y;
    // Deltas are cumulative. The first 120 at the top stays 0. Then -120 gives 20 and -240 adds
    // 40, giving 60. Then 360 goes back 60 to 0. Fifty notches reach the bottom, which is recorded
    // as most.
    struct CASE
    {
        short nDelta;
        int nScrolled;  // from the top; -1: the most there is
    } cases[] = {{120, 0}, {-120, 20}, {-240, 60}, {360, 0}, {-120 * 50, -1}};
    int most = -1;
    for (const CASE& c : cases)
    {
        Send(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)c.nDelta), 0);
        int scrolled = y0 - re.PosFromChar(0).y;
        if (c.nScrolled >= 0)
            EXPECT_EQ(scrolled, c.nScrolled) << c.nDelta;
        else
            most = scrolled;
    }
    // At the end the last line stands at the bottom.
    CPoint last = re.PosFromChar((UINT)re.GetTextLength() - 1);
    EXPECT_GT(most, 0);
    EXPECT_GE(last.y, 0);
    EXPECT_LT(last.y, 60);
    // One more notch down at the bottom must not move the text.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), 0);
    EXPECT_EQ(y0 - re.PosFromChar(0).y, most);

    // The caret scrolled into view from above and below.
    for (long k : {0L, (long)re.GetTextLength() - 1, 30L})
    {
        // k visits the start (above the view after scrolling to the end), the last character, then
        // 30 (above the view again). Each must end up within 0..60.
        re.SetSel(k, k);
        Send(EM_SCROLLCARET);
        CPoint pt = re.PosFromChar((UINT)k);
        EXPECT_GE(pt.y, 0) << k;
        EXPECT_LT(pt.y, 60) << k;
    }

    // Moving over a link without a button tells the parent; a drag over it does not.
    re.SetSel(0, 0);
    Send(EM_SCROLLCARET);
    CHARFORMAT2 cf{};
    cf.dwMask = CFM_LINK;
    cf.dwEffects = CFE_LINK;
    re.SetSel(0, 4);
    re.SetSelectionCharFormat(cf);
    parent.notes.clear();
    // Position 2 lies inside the link 0..4 and gives one record. Position 5 lies outside it and
    // gives none.
    Send(WM_MOUSEMOVE, 0, PointAt(2));
    Send(WM_MOUSEMOVE, 0, PointAt(5));
    ASSERT_EQ(parent.notes.size(), 1u);
    EXPECT_EQ(parent.notes[0].msg, (UINT)WM_MOUSEMOVE);
    EXPECT_EQ(parent.notes[0].cpMax, 4);
    // The drag starts at 5 and crosses the link with the button held, so no record is added. The
    // selection comes back ordered as 2..5.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, PointAt(5));
    Send(WM_MOUSEMOVE, MK_LBUTTON, PointAt(2));
    Send(WM_LBUTTONUP, 0, PointAt(5));
    EXPECT_EQ(parent.notes.size(), 1u);
    EXPECT_EQ(Sel(), MAKELONG(2, 5));
}

TEST_F(RichEditFixture, RichTextControlWordsAndSymbols)
{
    // Each case clears the control, streams the RTF into the empty selection and compares the
    // plain text. The cases cover literal symbols, breaks and tabs, ignored bare CR/LF, skipped
    // destination groups, unknown or bad escapes, text after the closing brace, an input cut off
    // after a backslash, and raw two-byte characters.
    Make(400, 200);
    struct CASE
    {
        const char* pszRtf;
        const char* pszText;
    } cases[] = {
        {"{\\rtf1 a\\~b\\_c}", "a b-c"},
        {"{\\rtf1 a\\line b\\tab c\\par d}", "a\rb\tc\rd"},
        {"{\\rtf1 a\\\r\nb}", "a\rb"},
        {"{\\rtf1 a\r\nb\nc}", "abc"},
        {"{\\rtf1 {\\*\\generator x;}ok}", "ok"},
        {"{\\rtf1 {\\colortbl;\\red0;}{\\stylesheet s}{\\info i}{\\pict p}{\\header h}{\\footer f}t}", "t"},
        {"{\\rtf1 \\x12 a\\-b\\{\\}}", "ab{}"},
        {"{\\rtf1 \\u20013?\\u-255?x}", "中！x"},
        {"{\\rtf1 \\'41\\'4z}", "A"},
        {"{\\rtf1 a}}b", "ab"},
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1 \\'d6\\'d0{\\b \xce\xc4}}", "中文"},
    };
    for (const CASE& c : cases)
    {
        re.SetWindowText("");
        StreamRtf(re, c.pszRtf);
        EXPECT_EQ(All(), c.pszText) << c.pszRtf;
    }

    // Effects by position: B bold, I italic, U underlined, H hidden, . none.
    struct EFFECTS
    {
        const char* pszRtf;
        const char* pszEffects;
    } effects[] = {
        {"{\\rtf1 \\b1 x\\b0 x\\b x}", "B.B"},
        {"{\\rtf1 \\i x\\i0 x{\\i x}x}", "I.I."},
        {"{\\rtf1 \\ul x\\ulnone x\\ul x\\ul0 x}", "U.U."},
        {"{\\rtf1 \\b\\i\\v x\\plain x}", "H."},
        {"{\\rtf1 {\\b x{\\i x}x}x}", "BIB."},
    };
    // Each string gets one letter per position. The chain checks hidden first, then italic, bold
    // and underline, so "\b\i\v x" shows H. Closing a group restores the effects from before it,
    // so "{\b x{\i x}x}x" gives BIB.
    for (const EFFECTS& e : effects)
    {
        re.SetWindowText("");
        StreamRtf(re, e.pszRtf);
        std::string got;
        for (long k = 0; k < re.GetTextLength(); ++k)
        {
            DWORD fx = Effects(re, k, k + 1);
            got += (fx & CFE_HIDDEN) ? 'H' : (fx & CFE_ITALIC) ? 'I' : (fx & CFE_BOLD) ? 'B' : (fx & CFE_UNDERLINE) ? 'U' : '.';
        }
        EXPECT_EQ(got, e.pszEffects) << e.pszRtf;
    }
}

TEST_F(RichEditFixture, LinesAreAlignedWrappedAndMeasured)
{
    Make(300, 200);
    // The first and last x a character can occupy within the 300-pixel control.
    const int kLeft = 2, kRight = 298;  // inside the control's margin
    auto x = [&](long k) { return re.PosFromChar((UINT)k).x; };
    auto y = [&](long k) { return re.PosFromChar((UINT)k).y; };
    auto align = [&](WORD a) {
        PARAFORMAT2 pf{};
        pf.dwMask = PFM_ALIGNMENT;
        pf.wAlignment = a;
        re.SetSel(0, 0);
        re.SetParaFormat(pf);
    };
    re.SetWindowText("mm");
    // Two adjacent m's give the advance width w of one "m".
    const int w = x(1) - x(0);  // one "m"
    ASSERT_GT(w, 0);
    struct CASE
    {
        WORD wAlign;
        int nLeft;  // of the first "m"
    } cases[] = {{PFA_LEFT, kLeft}, {PFA_RIGHT, kRight - 2 * w}, {PFA_CENTER, kLeft + (kRight - kLeft - 2 * w) / 2}};
    // With w = 10: right alignment puts the first m at 298 - 20 = 278, and center at 2 + (296 -
    // 20) / 2 = 140.
    for (const CASE& c : cases)
    {
        align(c.wAlign);
        EXPECT_EQ(x(0), c.nLeft) << c.wAlign;
    }
    align(PFA_LEFT);

    // A tab is as wide as four blanks; hidden text takes no room.
    re.SetWindowText("\tX");
    const int xTab = x(1);
    re.SetWindowText("    X");
    EXPECT_EQ(xTab, x(4));
    re.SetWindowText("");
    // "m", then "hidden" at positions 1..6, then m at 7. The hidden run has no width, so positions
    // 1 and 7 both start one m after position 0.
    StreamRtf(re, "{\\rtf1 m{\\v hidden}m}");
    EXPECT_EQ(x(7), x(0) + w);
    EXPECT_EQ(x(1), x(0) + w);

    // An empty paragraph is one line high.
    re.SetWindowText("m\r\nm");
    // In "m\r\n\r\nm", the last m is position 3, two line heights below position 0.
    const int line = y(2) - y(0);
    ASSERT_GT(line, 0);
    re.SetWindowText("m\r\n\r\nm");
    EXPECT_EQ(y(3) - y(0), 2 * line);

    // Long lines wrap after their last blank; a word longer than the line is cut where it ends.
    std::string words;
    // Each word is followed by a blank, so the text has twelve candidate wrap points.
    for (int i = 0; i < 12; ++i)
        words += "word" + std::to_string(i) + " ";
    re.SetWindowText(words.c_str());
    int wraps = 0;
    for (long k = 1; k < (long)words.size(); ++k)
        if (y(k) > y(k - 1))
        {
            // A new line starts at k, and it must begin at the left margin.
            ++wraps;
            // After the last blank, or before a blank that did not fit.
            EXPECT_TRUE(words[(size_t)k - 1] == ' ' || words[(size_t)k] == ' ') << k;
            EXPECT_EQ(x(k), kLeft) << k;
        }
    EXPECT_GT(wraps, 0);
    // 200 m's with no blank must be cut by width alone. At each cut, the last m fits within kRight
    // and one more would not.
    std::string longWord(200, 'm');
    re.SetWindowText(longWord.c_str());
    for (long k = 1; k < (long)longWord.size(); ++k)
        if (y(k) > y(k - 1))
        {
            EXPECT_LE(x(k - 1) + w, kRight) << k;
            EXPECT_GT(x(k - 1) + 2 * w, kRight) << k;  // the next "m" would not have fitted
        }
}
