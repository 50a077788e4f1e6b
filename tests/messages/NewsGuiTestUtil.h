// Helpers of the message component's window tests: the host window that hears WM_SHOWNEWS, with
// real pointer input (RealInput.h) and screen pixels read back from the X server (XPixels.h).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "AfxWin.h"
#include "GuiWait.h"
#include "MessagesTestUtil.h"
#include "NewsComponent.h"
#include "NewsInterface.h"
#include "NewsStore.h"
#include "RealInput.h"
#include "XPixels.h"

// A hidden top-level window standing in for the main frame. For every WM_SHOWNEWS it keeps the
// record's title and id, and the row's isRead in the database at that moment (after the writes
// queued before it).
class CTestHost : public CWnd
{
public:
    struct Shown
    {
        std::string id;
        std::string title;
        std::string isReadThen;
    };

    explicit CTestHost(const std::string& dbFile) : m_dbFile(dbFile)
    {
        CreateEx(0, nullptr, "news host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0);
    }
    ~CTestHost() override
    {
        if (m_hWnd) DestroyWindow();
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SHOWNEWS) {
            const CNewsItem* pItem = reinterpret_cast<const CNewsItem*>(lParam);
            Shown s;
            if (pItem) {
                s.id = pItem->GetId();
                s.title = pItem->GetTitle();
                if (CNewsStore* pStore = NewsStore()) pStore->Flush();
                s.isReadThen = QueryText(m_dbFile, "select isRead from dbMsgRecord where id='" + s.id + "'");
            }
            shown.push_back(s);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    std::vector<Shown> shown;

private:
    std::string m_dbFile;
};


// Saves the screen into a PNG file when PARVEL_SCREENSHOT_DIR names a folder (for a look by eye).
void SaveScreenshot(const char* name);
