// The list view window class in report view.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "CommonControlsTest.h"
#include "CListCtrl.h"
#include "CEdit.h"

// Two columns and two rows are built, then selection is changed only through SetItemState, and
// each change is checked against the LVN_ITEMCHANGED records the parent collects in parent.notes.
TEST(ListCtrlTest, RowsColumnsAndSelectionChangesReachTheParent)
{
    CNotifyParent parent;
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | WS_BORDER, CRect(0, 0, 400, 200), &parent, 21));
    // InsertColumn returns the index the column was given: 0 for the first and 1 for the second.
    EXPECT_EQ(list.InsertColumn(0, "序号", LVCFMT_LEFT, 50), 0);
    EXPECT_EQ(list.InsertColumn(1, "标题", LVCFMT_LEFT, 120), 1);
    EXPECT_EQ(list.GetColumnWidth(1), 120);
    // Reading the width back after the set shows that the width is stored per column: 120 becomes
    // 150.
    list.SetColumnWidth(1, 150);
    EXPECT_EQ(list.GetColumnWidth(1), 150);
    EXPECT_EQ(list.InsertItem(0, "1"), 0);
    EXPECT_EQ(list.InsertItem(1, "2"), 1);
    EXPECT_TRUE(list.SetItemText(1, 1, "第二行"));
    // Only rows 0 and 1 exist, so writing to row 5 must fail instead of adding rows.
    EXPECT_FALSE(list.SetItemText(5, 1, "none"));
    EXPECT_EQ(std::string((LPCSTR)list.GetItemText(1, 1)), "第二行");
    EXPECT_EQ(std::string((LPCSTR)list.GetItemText(0, 0)), "1");
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_TRUE(parent.notes.empty());  // inserting selects nothing

    // A program's selection is reported as the user's would be: the row that lost it first.
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Row 0 gains the selection while no row holds it, so exactly one record arrives: row 0 with
    // LVIS_SELECTED in uNew.
    ASSERT_EQ(parent.notes.size(), 1u);
    EXPECT_EQ(parent.notes[0].code, (UINT)LVN_ITEMCHANGED);
    EXPECT_EQ(parent.notes[0].nItem, 0);
    EXPECT_EQ(parent.notes[0].uNew & LVIS_SELECTED, (UINT)LVIS_SELECTED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    // Clearing row 0 and then selecting row 1 adds two records in that order. Record 1 is row 0
    // with uNew 0, record 2 is row 1, and the total is 3.
    list.SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_EQ(parent.notes.size(), 3u);
    EXPECT_EQ(parent.notes[1].nItem, 0);
    EXPECT_EQ(parent.notes[1].uNew, 0u);
    EXPECT_EQ(parent.notes[2].nItem, 1);
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), (UINT)LVIS_SELECTED);

    // GetExtendedStyle must return exactly the two bits that were set and nothing more.
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT);
    EXPECT_EQ(list.GetExtendedStyle(), (DWORD)(LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT));
    // Once every row is gone, a search for a selected row starting before row 0 finds none and
    // returns -1.
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
}

// Raw LVM_ messages are sent with missing records, rows and columns that do not exist, and indexes
// out of range. Each step pairs a label with an action and the result it must return.
TEST(ListCtrlTest, MessagesCheckTheirRowsAndColumns)
{
    CNotifyParent parent;
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 200), &parent, 21));
    list.InsertColumn(0, "序号", LVCFMT_LEFT, 50);
    list.InsertColumn(1, "标题", LVCFMT_RIGHT, 120);
    // Appending at GetItemCount keeps the rows in the order r0, r1, r2.
    for (const char* t : {"r0", "r1", "r2"})
        list.InsertItem(list.GetItemCount(), t);
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return parent.IsWindowVisible() != FALSE; }));

    auto send = [&](UINT msg, WPARAM w, LPARAM l) { return list.SendMessage(msg, w, l); };
    // The buffer starts as "untouched", so a reply that writes nothing leaves that marker. The
    // result is "count:buffer": row 1, column 0 with 64 chars gives "2:r0".
    auto text = [&](int row, int col, int cch) {
        char buf[64] = "untouched";
        LVITEM it{};
        it.iSubItem = col;
        it.pszText = buf;
        it.cchTextMax = cch;
        LRESULT n = send(LVM_GETITEMTEXT, (WPARAM)row, (LPARAM)&it);
        return std::to_string(n) + ":" + buf;
    };
    // rc.left carries LVIR_BOUNDS as the request code. The result is true only if the message
    // succeeds and the row has some height.
    auto rowRect = [&](int row) {
        RECT rc{LVIR_BOUNDS, 0, 0, 0};
        return send(LVM_GETITEMRECT, (WPARAM)row, (LPARAM)&rc) && rc.bottom > rc.top;
    };
    // Item index -1 in LVM_SETITEMSTATE applies the state to every row. Only LVIS_SELECTED is in
    // the mask, so focus is left alone.
    auto selectAll = [&](UINT state) {
        LVITEM it{};
        it.state = state;
        it.stateMask = LVIS_SELECTED;
        return send(LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&it);
    };
    // The steps share one list, so each expectation builds on the earlier ones. The "末" column
    // makes 3 columns. Row 50 lands at 3, and row -4 lands at 0, which pushes r0 to row 1 and r3
    // to row 4. text(4,0,2) has room for one char plus NUL, giving "1:r". With all five rows
    // selected, the next one after row 1 is 2. Deleting "top" leaves 4 rows with r0 first. In the
    // style step, wParam is the mask, so only gridlines get set, and the previous style 0 is
    // returned.
    RunSteps({
        {"columns", [&] { return send(LVM_GETCOLUMNCOUNT, 0, 0); }, 2},
        {"insert a column without a record", [&] { return send(LVM_INSERTCOLUMN, 0, 0); }, -1},
        {"a column past the end goes last", [&] { return (LRESULT)list.InsertColumn(9, "末", LVCFMT_CENTER, 30); }, 2},
        {"width of a missing column", [&] { return send(LVM_GETCOLUMNWIDTH, 7, 0); }, 0},
        {"width set on a missing column", [&] { return send(LVM_SETCOLUMNWIDTH, 7, MAKELPARAM(40, 0)); }, FALSE},
        {"insert a row without a record", [&] { return send(LVM_INSERTITEM, 0, 0); }, -1},
        {"a row past the end goes last", [&] { return (LRESULT)list.InsertItem(50, "r3"); }, 3},
        {"a row before the start goes first", [&] { return (LRESULT)list.InsertItem(-4, "top"); }, 0},
        {"text of a row", [&] { return (LRESULT)(text(1, 0, 64) == "2:r0"); }, 1},
        {"text cut to the buffer", [&] { return (LRESULT)(text(4, 0, 2) == "1:r"); }, 1},
        {"text of a missing row", [&] { return (LRESULT)(text(9, 0, 64) == "0:"); }, 1},
        {"text of a missing column", [&] { return (LRESULT)(text(1, 5, 64) == "0:"); }, 1},
        {"text without room", [&] { return (LRESULT)(text(1, 0, 0) == "0:untouched"); }, 1},
        {"set the text of a missing column", [&] { return (LRESULT)list.SetItemText(1, 5, "x"); }, FALSE},
        {"rectangle of a row", [&] { return (LRESULT)rowRect(1); }, 1},
        {"rectangle of a missing row", [&] { return (LRESULT)rowRect(40); }, 0},
        {"rectangle without a record", [&] { return send(LVM_GETITEMRECT, 0, 0); }, FALSE},
        {"set state without a record", [&] { return send(LVM_SETITEMSTATE, 0, 0); }, FALSE},
        {"select every row", [&] { return selectAll(LVIS_SELECTED); }, TRUE},
        {"the third selected row", [&] { return send(LVM_GETNEXTITEM, 1, MAKELPARAM(LVNI_SELECTED, 0)); }, 2},
        {"state of a missing row", [&] { return send(LVM_GETITEMSTATE, 30, LVIS_SELECTED); }, 0},
        {"state masked", [&] { return send(LVM_GETITEMSTATE, 0, LVIS_FOCUSED); }, 0},
        {"delete a missing row", [&] { return send(LVM_DELETEITEM, 9, 0); }, FALSE},
        {"delete a row", [&] { return send(LVM_DELETEITEM, 0, 0); }, TRUE},
        {"rows left", [&] { return send(LVM_GETITEMCOUNT, 0, 0); }, 4},
        {"the first row now", [&] { return (LRESULT)(list.GetItemText(0, 0) == "r0"); }, 1},
        {"deselect every row", [&] { return selectAll(0); }, TRUE},
        {"no row selected", [&] { return send(LVM_GETNEXTITEM, (WPARAM)-1, MAKELPARAM(LVNI_SELECTED, 0)); }, -1},
        {"any row after the first", [&] { return send(LVM_GETNEXTITEM, 0, MAKELPARAM(LVNI_ALL, 0)); }, 1},
        {"extended style under a mask", [&] { return send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, -1); }, 0},
        {"only the masked bit changed",
         [&] { return send(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0); }, LVS_EX_GRIDLINES},
    });

    // Five rows gained the selection and, after the first was deleted, four lost it; row 0 was
    // deleted quietly.
    int gained = 0, lost = 0;
    // The ternary picks the counter. Any record without LVIS_SELECTED in uNew counts as a loss.
    for (auto& n : parent.notes)
        (n.uNew & LVIS_SELECTED ? gained : lost) += 1;
    EXPECT_EQ(gained, 5);
    EXPECT_EQ(lost, 4);
}

// The list's rows and header are inner parts of its widget; a point on them names the list.
TEST(ListCtrlTest, APointOnTheListNamesTheList)
{
    CNotifyParent parent;
    CListCtrl list;
    // The list sits 20 pixels inside the parent, so points beside it fall on the parent itself.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(20, 20, 420, 220), &parent, 21));
    list.InsertColumn(0, "序号", LVCFMT_LEFT, 80);
    for (const char* t : {"r0", "r1", "r2"})
        list.InsertItem(list.GetItemCount(), t);
    // A second widget keeps wx from stretching a sole child over the whole frame.
    CEdit edit;
    // The edit lies at y 240..260, below the list's bottom edge at 220, so the "other child" point
    // 30 pixels under the list lands on it.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(20, 240, 120, 260), &parent, 22));
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    CRect rcParent, rcList;
    // The window manager may place the window after it shows: wait for the parent to answer.
    ASSERT_TRUE(WaitFor([&] {
        // The parent's bottom-right corner, 5 pixels in, must map to the parent before any case
        // runs.
        parent.GetWindowRect(&rcParent);
        return parent.IsWindowVisible() && ::WindowFromPoint(CPoint(rcParent.right - 5, rcParent.bottom - 5)) == parent.m_hWnd;
    }));
    // rcList is in screen coordinates and rcRow in list coordinates. Adding rcList.left and
    // rcList.top, plus a 10-pixel margin, places the point inside row 1.
    list.GetWindowRect(&rcList);
    RECT rcRow{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(list.SendMessage(LVM_GETITEMRECT, 1, (LPARAM)&rcRow));
    // Each case gives a screen point and the window WindowFromPoint must return for it. The "no
    // window" point lies 50 pixels beyond the parent's corner.
    struct CASE
    {
        const char* pszWhat;
        POINT pt;
        HWND hExpected;
    } cases[] = {
        {"a row", {rcList.left + rcRow.left + 10, rcList.top + (rcRow.top + rcRow.bottom) / 2}, list.m_hWnd},
        {"the header", {rcList.left + 10, rcList.top + 5}, list.m_hWnd},
        {"below the rows", {rcList.left + 10, rcList.bottom - 5}, list.m_hWnd},
        {"the parent beside the list", {rcList.right + 10, rcList.top + 10}, parent.m_hWnd},
        {"the other child", {rcList.left + 10, rcList.bottom + 30}, edit.m_hWnd},
        {"no window", {rcParent.right + 50, rcParent.bottom + 50}, nullptr},
    };
    // The streamed label names the failing case in the test output.
    for (const CASE& c : cases)
        EXPECT_EQ(::WindowFromPoint(c.pt), c.hExpected) << c.pszWhat;
}
