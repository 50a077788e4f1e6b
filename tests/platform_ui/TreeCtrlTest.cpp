// The tree view window class.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include "CommonControlsTest.h"
#include "CTreeCtrl.h"

TEST(TreeCtrlTest, ItemsUnderTheRootAndSelectionReachTheParent)
{
    // CNotifyParent records each notification the tree sends it in notes, which the selection
    // checks below read.
    CNotifyParent parent;
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_SINGLEEXPAND,
                            CRect(0, 0, 200, 300), &parent, 22));
    // With no parent argument the item goes to the top level, so it becomes the root item with no
    // siblings; its Chinese text checks that multibyte text comes back unchanged.
    HTREEITEM hAll = tree.InsertItem("所有消息");
    HTREEITEM hA = tree.InsertItem("a", hAll);
    HTREEITEM hB = tree.InsertItem("b", hA);
    HTREEITEM hC = tree.InsertItem("c", hA, TVI_LAST);
    // TVI_FIRST puts first ahead of b and c though it is inserted last, so a's children run first,
    // b, c.
    HTREEITEM hFirst = tree.InsertItem("first", hA, TVI_FIRST);
    ASSERT_TRUE(hAll && hA && hB && hC && hFirst);
    // The count covers every depth: All, a and a's three children make 5.
    EXPECT_EQ(tree.GetCount(), 5u);
    EXPECT_EQ(tree.GetRootItem(), hAll);
    EXPECT_EQ(tree.GetNextSiblingItem(hAll), nullptr);
    EXPECT_EQ(tree.GetParentItem(hAll), nullptr);  // top-level items have no parent item
    EXPECT_EQ(tree.GetParentItem(hB), hA);
    EXPECT_EQ(tree.GetChildItem(hA), hFirst);
    EXPECT_EQ(tree.GetNextSiblingItem(hFirst), hB);
    EXPECT_EQ(tree.GetNextSiblingItem(hB), hC);
    EXPECT_EQ(std::string((LPCSTR)tree.GetItemText(hAll)), "所有消息");
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);

    EXPECT_TRUE(tree.SelectItem(hB));
    // The first selection sends one TVN_SELCHANGED with no old item, since nothing was selected
    // before.
    ASSERT_EQ(parent.notes.size(), 1u);
    EXPECT_EQ(parent.notes[0].code, (UINT)TVN_SELCHANGED);
    EXPECT_EQ(parent.notes[0].hOld, nullptr);
    EXPECT_EQ(parent.notes[0].hNew, (void*)hB);
    EXPECT_EQ(tree.GetSelectedItem(), hB);
    // Reselecting the item that is already selected must add no second note.
    tree.SelectItem(hB);  // no change, no notification
    EXPECT_EQ(parent.notes.size(), 1u);

    // Deleting a subtree forgets its items: their handles are refused, never followed.
    EXPECT_TRUE(tree.DeleteItem(hA));
    // Deleting a takes its three children with it, so 5 - 4 leaves only All.
    EXPECT_EQ(tree.GetCount(), 1u);
    // Text asked of a deleted handle reads as empty rather than as the old item's text.
    EXPECT_EQ(std::string((LPCSTR)tree.GetItemText(hB)), "");
    EXPECT_FALSE(tree.SelectItem(hC));
    EXPECT_EQ(tree.GetChildItem(hA), nullptr);
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetRootItem(), nullptr);
    EXPECT_TRUE(tree.InsertItem("again"));
}

TEST(TreeCtrlTest, MessagesRefuseStaleItemsAndAnswerLiveOnes)
{
    CNotifyParent parent;
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_SINGLEEXPAND, CRect(0, 0, 200, 300), &parent,
                            22));
    HTREEITEM hA = tree.InsertItem("A");
    HTREEITEM hB = tree.InsertItem("B");
    HTREEITEM hA1 = tree.InsertItem("a1", hA);
    HTREEITEM hA2 = tree.InsertItem("a2", hA);
    // hGone is inserted and at once deleted, so it is a handle the tree once gave out but no
    // longer holds; the steps below pass it where a live item goes.
    HTREEITEM hGone = tree.InsertItem("gone", hB);
    ASSERT_TRUE(tree.DeleteItem(hGone));
    // Shown, so that the step asking for a shown item's rectangle can get a non-empty one.
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return parent.IsWindowVisible() != FALSE; }));

    auto send = [&](UINT msg, WPARAM w, LPARAM l) { return tree.SendMessage(msg, w, l); };
    auto insert = [&](HTREEITEM hParent, HTREEITEM hAfter, const char* text) {
        TVINSERTSTRUCT ins{};
        ins.hParent = hParent;
        ins.hInsertAfter = hAfter;
        ins.item.mask = TVIF_TEXT;
        ins.item.pszText = const_cast<LPSTR>(text);
        return send(TVM_INSERTITEM, 0, (LPARAM)&ins);
    };
    auto itemState = [&](HTREEITEM h) {
        TVITEM it{};
        it.mask = TVIF_STATE;
        it.hItem = h;
        // -1 marks a refused TVM_GETITEM, so a failed call is never mistaken for a live item whose
        // state is 0.
        return send(TVM_GETITEM, 0, (LPARAM)&it) ? (LRESULT)it.state : -1;
    };
    auto rect = [&](HTREEITEM h) {
        RECT rc{};
        // TVM_GETITEMRECT takes the item handle in the first bytes of the RECT it then fills, so
        // the handle is copied in there.
        std::memcpy(&rc, &h, sizeof h);
        // True only when the call succeeds and yields a rectangle of positive width and height.
        return send(TVM_GETITEMRECT, TRUE, (LPARAM)&rc) && rc.right > rc.left && rc.bottom > rc.top;
    };
    // Each step names a call and the result it must give; they share one tree, so later
    // expectations count earlier inserts: the count of 6 is A, B, a1, a2 plus end and between, and
    // end's next sibling is 0 because an unknown insert-after place appends at the end. TVGN_CHILD
    // with no item gives the first top-level item, while TVI_ROOT is refused as an item to expand,
    // read, rename or select.
    RunSteps({
        {"previous of the second", [&] { return send(TVM_GETNEXTITEM, TVGN_PREVIOUS, (LPARAM)hB); }, (LRESULT)hA},
        {"previous of the first", [&] { return send(TVM_GETNEXTITEM, TVGN_PREVIOUS, (LPARAM)hA); }, 0},
        {"child of no item is the first", [&] { return send(TVM_GETNEXTITEM, TVGN_CHILD, 0); }, (LRESULT)hA},
        {"child of a stale item", [&] { return send(TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)hGone); }, 0},
        {"next of the root", [&] { return send(TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)TVI_ROOT); }, 0},
        {"parent of a stale item", [&] { return send(TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)hGone); }, 0},
        {"an unknown relation", [&] { return send(TVM_GETNEXTITEM, 0x0005, (LPARAM)hA); }, 0},
        {"insert without a record", [&] { return send(TVM_INSERTITEM, 0, 0); }, 0},
        {"insert under a stale parent", [&] { return insert(hGone, TVI_LAST, "x"); }, 0},
        {"expand a stale item", [&] { return send(TVM_EXPAND, TVE_EXPAND, (LPARAM)hGone); }, FALSE},
        {"state of a stale item", [&] { return itemState(hGone); }, -1},
        {"rectangle of a stale item", [&] { return rect(hGone); }, 0},
        {"delete a stale item", [&] { return send(TVM_DELETEITEM, 0, (LPARAM)hGone); }, FALSE},
        {"insert after a stale item appends",
         [&] { return send(TVM_GETNEXTITEM, TVGN_NEXT, insert(hA, hGone, "end")); }, 0},
        {"insert after a1 lands before a2",
         [&] { return send(TVM_GETNEXTITEM, TVGN_NEXT, insert(hA, hA1, "between")) == (LRESULT)hA2; }, 1},
        {"count of live items", [&] { return send(TVM_GETCOUNT, 0, 0); }, 6},
        {"expand", [&] { return send(TVM_EXPAND, TVE_EXPAND, (LPARAM)hA); }, TRUE},
        {"expanded state", [&] { return itemState(hA); }, TVIS_EXPANDED},
        {"collapse", [&] { return send(TVM_EXPAND, TVE_COLLAPSE, (LPARAM)hA); }, TRUE},
        {"collapsed state", [&] { return itemState(hA); }, 0},
        {"expand the root", [&] { return send(TVM_EXPAND, TVE_EXPAND, (LPARAM)TVI_ROOT); }, FALSE},
        {"get without a record", [&] { return send(TVM_GETITEM, 0, 0); }, FALSE},
        {"state of the root", [&] { return itemState(TVI_ROOT); }, -1},
        {"set a text", [&] { return tree.SetItemText(hB, "新名") && tree.GetItemText(hB) == "新名"; }, 1},
        {"set the root's text", [&] { return tree.SetItemText(TVI_ROOT, "x"); }, FALSE},
        {"rectangle of a shown item", [&] { return rect(hB); }, 1},
        {"rectangle without a record", [&] { return send(TVM_GETITEMRECT, TRUE, 0); }, FALSE},
        {"select by another code", [&] { return send(TVM_SELECTITEM, TVGN_ROOT, (LPARAM)hB); }, FALSE},
        {"select the root", [&] { return send(TVM_SELECTITEM, TVGN_CARET, (LPARAM)TVI_ROOT); }, FALSE},
        {"select with children expands", [&] { return tree.SelectItem(hA) ? itemState(hA) : -1; },
         TVIS_SELECTED | TVIS_EXPANDED},
    });

    // Only the selection that took place was reported.
    ASSERT_EQ(parent.notes.size(), 1u);
    // Only the select of hA reached the parent; the refused selects by TVGN_ROOT and of TVI_ROOT
    // sent nothing.
    EXPECT_EQ(parent.notes[0].hNew, (void*)hA);
}

// A new item may take a deleted item's place in memory; the deleted item's handle must still
// be refused by every message that takes one, and leave the new item as it was.
TEST(TreeCtrlTest, ADeletedItemsHandleNeverNamesALaterItem)
{
    CNotifyParent parent;
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 300), &parent, 22));
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return parent.IsWindowVisible() != FALSE; }));
    HTREEITEM hTop = tree.InsertItem("top");
    tree.InsertItem("head", hTop);
    // hTop is expanded and keeps head as its first child throughout; the cleanup at the end of
    // each case relies on head staying first.
    tree.Expand(hTop, TVE_EXPAND);

    auto send = [&](UINT msg, WPARAM w, LPARAM l) { return tree.SendMessage(msg, w, l); };
    auto insert = [&](HTREEITEM hParent, HTREEITEM hAfter) {
        TVINSERTSTRUCT ins{};
        ins.hParent = hParent;
        ins.hInsertAfter = hAfter;
        ins.item.mask = TVIF_TEXT;
        ins.item.pszText = const_cast<LPSTR>("inserted");
        return (HTREEITEM)send(TVM_INSERTITEM, 0, (LPARAM)&ins);
    };
    auto itemState = [&](HTREEITEM h) {
        TVITEM it{};
        it.mask = TVIF_STATE;
        it.hItem = h;
        return send(TVM_GETITEM, 0, (LPARAM)&it) ? (LRESULT)it.state : -1;
    };
    // Each case feeds the stale handle to one message and gives the result that message must
    // return when it refuses the handle.
    struct CASE
    {
        const char* pszWhat;
        std::function<LRESULT(HTREEITEM hStale)> use;
        LRESULT nExpected;
        UINT nAdded = 0;  // items the use adds
    } cases[] = {
        {"delete", [&](HTREEITEM h) { return send(TVM_DELETEITEM, 0, (LPARAM)h); }, FALSE},
        {"select", [&](HTREEITEM h) { return send(TVM_SELECTITEM, TVGN_CARET, (LPARAM)h); }, FALSE},
        {"expand", [&](HTREEITEM h) { return send(TVM_EXPAND, TVE_EXPAND, (LPARAM)h); }, FALSE},
        {"state", [&](HTREEITEM h) { return itemState(h); }, -1},
        {"set text",
         [&](HTREEITEM h) {
             TVITEM it{};
             it.mask = TVIF_TEXT;
             it.hItem = h;
             it.pszText = const_cast<LPSTR>("changed");
             return send(TVM_SETITEM, 0, (LPARAM)&it);
         },
         FALSE},
        {"rectangle",
         [&](HTREEITEM h) {
             RECT rc{};
             std::memcpy(&rc, &h, sizeof h);
             return send(TVM_GETITEMRECT, TRUE, (LPARAM)&rc);
         },
         FALSE},
        {"child", [&](HTREEITEM h) { return send(TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)h); }, 0},
        {"next", [&](HTREEITEM h) { return send(TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)h); }, 0},
        {"previous", [&](HTREEITEM h) { return send(TVM_GETNEXTITEM, TVGN_PREVIOUS, (LPARAM)h); }, 0},
        {"parent", [&](HTREEITEM h) { return send(TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)h); }, 0},
        {"insert under it", [&](HTREEITEM h) { return (LRESULT)insert(h, TVI_LAST); }, 0},
        // An unknown place to insert after means the end.
        {"insert after it", [&](HTREEITEM h) { return send(TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)insert(hTop, h)); }, 0, 1},
    };
    for (const CASE& c : cases)
    {
        // Inserting and deleting old just before new gives new the chance to take old's place in
        // memory, the case this test guards.
        HTREEITEM hOld = tree.InsertItem("old", hTop);
        ASSERT_TRUE(tree.DeleteItem(hOld));
        HTREEITEM hNew = tree.InsertItem("new", hTop);
        HTREEITEM hChild = tree.InsertItem("child", hNew);
        HTREEITEM hTail = tree.InsertItem("tail", hTop);
        ASSERT_TRUE(hNew && hChild && hTail);
        // Were the handles equal, hOld would name the live new item and the checks below would
        // prove nothing.
        EXPECT_NE(hNew, hOld) << c.pszWhat;
        UINT nCount = tree.GetCount();

        EXPECT_EQ(c.use(hOld), c.nExpected) << c.pszWhat;

        // new must keep its text, a state of 0, its child and its next sibling, whatever the stale
        // call did.
        EXPECT_EQ(std::string((LPCSTR)tree.GetItemText(hNew)), "new") << c.pszWhat;
        EXPECT_EQ(itemState(hNew), 0) << c.pszWhat;
        EXPECT_EQ(tree.GetChildItem(hNew), hChild) << c.pszWhat;
        EXPECT_EQ(tree.GetNextSiblingItem(hNew), hTail) << c.pszWhat;
        // Only insert after it may add an item, appended after tail, so the count grows by its
        // nAdded of 1.
        EXPECT_EQ(tree.GetCount(), nCount + c.nAdded) << c.pszWhat;
        // No case may make the tree notify the parent, as a stale select taken for a live one
        // would.
        EXPECT_TRUE(parent.notes.empty()) << c.pszWhat;
        // The first child of hTop is head; deleting its next sibling until none is left removes
        // new, its child and tail, so the next case starts from head alone.
        while (HTREEITEM h = tree.GetNextSiblingItem(tree.GetChildItem(hTop)))
            ASSERT_TRUE(tree.DeleteItem(h));
    }
}

TEST(TreeCtrlTest, ItemTextIsCutToTheCallersBuffer)
{
    CNotifyParent parent;
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), &parent, 22));
    HTREEITEM h = tree.InsertItem("网点消息");
    struct CASE
    {
        int cchTextMax;
        const char* pszExpected;
    } cases[] = {{64, "网点消息"}, {5, "网点"}, {1, ""}};
    for (const CASE& c : cases)
    {
        char buf[64];
        // Filling with x first makes a missing terminator show up as trailing x's in the
        // comparison.
        memset(buf, 'x', sizeof buf);
        TVITEM it{};
        it.mask = TVIF_TEXT;
        it.hItem = h;
        it.pszText = buf;
        it.cchTextMax = c.cchTextMax;
        EXPECT_TRUE(tree.SendMessage(TVM_GETITEM, 0, (LPARAM)&it));
        EXPECT_STREQ(buf, c.pszExpected) << c.cchTextMax;
    }
}
