// The edit window class: characters, GBK byte positions, notifications, a masking subclass.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <gtk/gtk.h>
#include <wx/wx.h>
#include "ControlsDialog.h"

TEST_F(ControlsFixture, EditInsertsCharactersAndTellsItsParent)
{
    HWND h = Item(IDC_EDIT);
    Char(h, 'a');
    EXPECT_STREQ("a", Text(IDC_EDIT));
    EXPECT_EQ(1, dlg.m_nEditUpdate);
    EXPECT_EQ(1, dlg.m_nEditChange);
    Type(h, "中");  // two WM_CHAR: lead and trail byte
    EXPECT_STREQ("a中", Text(IDC_EDIT));
    // The update count rises by only one for the two bytes of 中, so the lead byte alone sends no
    // update notification.
    EXPECT_EQ(2, dlg.m_nEditUpdate);
    DWORD a = 0, b = 0;
    ::SendMessage(h, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    // 'a' takes one byte and 中 takes two, so the caret after them sits at byte 3.
    EXPECT_EQ(3u, a);  // byte offsets of the GBK text
    EXPECT_EQ(3u, b);
    // Backspace removes both bytes of 中 at once and never leaves half a character behind.
    Char(h, VK_BACK);
    EXPECT_STREQ("a", Text(IDC_EDIT));
    ::SendMessage(h, EM_SETSEL, 0, -1);
    ::SendMessage(h, EM_REPLACESEL, 0, (LPARAM)"网点");
    EXPECT_STREQ("网点", Text(IDC_EDIT));
    ::SendMessage(h, EM_SETSEL, 2, 4);
    ::SendMessage(h, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    EXPECT_EQ(2u, a);
    EXPECT_EQ(4u, b);
    ::SendMessage(h, EM_SETREADONLY, TRUE, 0);
    // With the read-only flag set, a typed character leaves the text as it was.
    Char(h, 'z');
    EXPECT_STREQ("网点", Text(IDC_EDIT));
}

// The control masks by itself: it has no password style and its GTK entry shows its text as it is,
// so the stars are text the subclass writes, while m_strReal keeps what was really typed.
TEST_F(ControlsFixture, SubclassedEditHandlesReflectedUpdatesAndCharsFirst)
{
    CMaskEdit& e = dlg.m_masked;
    EXPECT_FALSE(e.GetStyle() & ES_PASSWORD);
    GtkWidget* w = (GtkWidget*)e.GetWxWindow()->GetHandle();
    ASSERT_TRUE(GTK_IS_ENTRY(w));
    EXPECT_TRUE(gtk_entry_get_visibility(GTK_ENTRY(w)));  // the "*" text shows as it is

    Char(e, 'a');
    Char(e, 'b');
    EXPECT_STREQ("ab", e.m_strReal);
    EXPECT_STREQ("**", Text(IDC_MASKED));
    EXPECT_EQ(0, dlg.m_nMaskedUpdate);  // the control took the reflected notification
    EXPECT_GT(dlg.m_nMaskedChange, 0);

    e.SetSel(0, -1);
    Char(e, 'c');
    // Selecting all and typing replaces the kept text as well, and the caret ends after the single
    // star now shown.
    EXPECT_STREQ("c", e.m_strReal);
    EXPECT_STREQ("*", Text(IDC_MASKED));
    EXPECT_EQ(1, LOWORD(e.GetSel()));

    Type(e, "码");
    EXPECT_STREQ("c码", e.m_strReal);
    // One star stands for each byte: the one-byte 'c' and the two-byte 码 show as three stars.
    EXPECT_STREQ("***", Text(IDC_MASKED));

    Char(e, 22);  // Ctrl+V: swallowed before the edit sees it
    EXPECT_STREQ("c码", e.m_strReal);
    EXPECT_STREQ("***", Text(IDC_MASKED));

    int before = e.m_nContextMenus;
    CPoint pt(5, 5);
    // The message goes straight to the control, and the control's own handler counts it.
    e.SendMessage(WM_CONTEXTMENU, (WPARAM)e.GetSafeHwnd(), MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(before + 1, e.m_nContextMenus);
}

// Each step names an action, the value that action must return, and the edit's text afterwards,
// which the final lambda reads as a std::string.
TEST_F(ControlsFixture, EditMessagesKeepTheTextUndoLimitAndClipboard)
{
    HWND h = Item(IDC_EDIT);
    auto send = [&](UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessage(h, msg, w, l); };
    auto sel = [&] {
        DWORD a = 0, b = 0;
        send(EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
        // The start goes in the low word and the end in the high word, so the result compares
        // directly with MAKELONG(start, end) in the steps.
        return (LRESULT)MAKELONG(a, b);
    };
    // The steps compare EM_SETSEL's result with 0 before reading the selection back, and use -1 as
    // the failure answer.
    auto select = [&](int a, int b) { return send(EM_SETSEL, (WPARAM)a, (LPARAM)b); };
    // Byte counts drive the expectations: "网点" is 4 bytes, and select(4, 2) reads back as 2 to 4;
    // under a limit of 6, the 5-byte "网x点" takes "y" but refuses "z"; a limit of 0 reads back as
    // 30000; "点点y网" is 7 bytes, so Ctrl+A selects 0 to 7. The Ctrl+X step leaves "点" on the
    // clipboard, which is why the refused password copy is followed by a paste of "点" at byte 6,
    // the end of the 6-byte "点点网".
    RunSteps({
        {"set a text", [&] { return send(WM_SETTEXT, 0, (LPARAM)"网点"); }, TRUE, "网点"},
        {"a set text has no undo", [&] { return send(EM_CANUNDO); }, FALSE, "网点"},
        {"one line", [&] { return send(EM_GETLINECOUNT); }, 1, "网点"},
        {"text length in bytes", [&] { return send(WM_GETTEXTLENGTH); }, 4, "网点"},
        {"select reversed", [&] { return select(4, 2) == 0 ? sel() : -1; }, MAKELONG(2, 4), "网点"},
        {"select all", [&] { return select(0, -1) == 0 ? sel() : -1; }, MAKELONG(0, 4), "网点"},
        {"drop the selection, keep its start", [&] { return select(2, 4), select(-1, 0), sel(); }, MAKELONG(2, 2),
         "网点"},
        {"scroll to the caret", [&] { return send(EM_SCROLLCARET); }, TRUE, "网点"},
        {"replace at the caret", [&] { return send(EM_REPLACESEL, 0, (LPARAM)"x"); }, 0, "网x点"},
        {"caret after the insert", [&] { return sel(); }, MAKELONG(3, 3), "网x点"},
        {"an edit can be undone", [&] { return send(EM_CANUNDO); }, TRUE, "网x点"},
        {"undo", [&] { return send(EM_UNDO); }, TRUE, "网点"},
        {"undo again redoes", [&] { return send(WM_UNDO); }, TRUE, "网x点"},
        {"limit", [&] { return send(EM_LIMITTEXT, 6); }, 0, "网x点"},
        {"the limit", [&] { return send(EM_GETLIMITTEXT); }, 6, "网x点"},
        {"one byte more fits", [&] { return select(5, 5), send(EM_REPLACESEL, 0, (LPARAM)"y"); }, 0, "网x点y"},
        {"beyond the limit is refused", [&] { return send(EM_REPLACESEL, 0, (LPARAM)"z"); }, 0, "网x点y"},
        {"no limit", [&] { return send(EM_LIMITTEXT, 0), send(EM_GETLIMITTEXT); }, 30000, "网x点y"},
        {"mark modified", [&] { return send(EM_SETMODIFY, TRUE), send(EM_GETMODIFY) != 0; }, 1, "网x点y"},
        {"mark unmodified", [&] { return send(EM_SETMODIFY, FALSE), send(EM_GETMODIFY); }, 0, "网x点y"},
        {"clear the selection", [&] { return select(2, 3), send(WM_CLEAR); }, 0, "网点y"},
        {"cut", [&] { return select(0, 2), send(WM_CUT); }, 0, "点y"},
        {"paste what was cut", [&] { return select(3, 3), send(WM_PASTE); }, 0, "点y网"},
        {"copy", [&] { return select(0, 2), send(WM_COPY); }, 0, "点y网"},
        {"paste what was copied", [&] { return select(0, 0), send(WM_PASTE); }, 0, "点点y网"},
        {"Ctrl+A selects all", [&] { return send(WM_CHAR, 1), sel(); }, MAKELONG(0, 7), "点点y网"},
        {"Ctrl+C copies", [&] { return select(4, 5), send(WM_CHAR, 3); }, 0, "点点y网"},
        {"Ctrl+X cuts", [&] { return select(0, 2), send(WM_CHAR, 24); }, 0, "点y网"},
        {"Ctrl+V pastes", [&] { return select(0, 0), send(WM_CHAR, 22); }, 0, "点点y网"},
        {"Backspace deletes the selection", [&] { return select(4, 5), send(WM_CHAR, VK_BACK); }, 0, "点点网"},
        {"Backspace at the start", [&] { return select(0, 0), send(WM_CHAR, VK_BACK); }, 0, "点点网"},
        {"read-only", [&] { return send(EM_SETREADONLY, TRUE); }, TRUE, "点点网"},
        {"read-only refuses a cut", [&] { return select(0, 2), send(WM_CUT); }, 0, "点点网"},
        {"read-only refuses a paste", [&] { return select(0, 0), send(WM_PASTE); }, 0, "点点网"},
        {"read-only refuses Backspace", [&] { return select(0, 2), send(WM_CHAR, VK_BACK); }, 0, "点点网"},
        {"writable", [&] { return send(EM_SETREADONLY, FALSE); }, TRUE, "点点网"},
        {"a password refuses a cut",
         [&] { return ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) | ES_PASSWORD), select(0, 2),
               send(WM_CUT); }, 0, "点点网"},
        {"a password refuses a copy: the clipboard keeps the last one",
         [&] { return send(WM_COPY), select(6, 6), send(WM_PASTE); }, 0, "点点网点"},
    }, [&] { return std::string((LPCSTR)Text(IDC_EDIT)); });
}
