// Helpers of the windowing tests: the shared bounded waits on the GUI thread, and tables of
// messages sent to a control.
#pragma once

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "CWnd.h"
#include "../support/GuiWait.h"

// One step of a table: what it does (sends one or more messages), what it must answer, and,
// when given, the control's text after it.
struct MESSAGE_STEP
{
    const char* pszWhat;
    std::function<LRESULT()> fn;
    LRESULT nExpected;
    const char* pszText = nullptr;
};

// Runs the steps in order; text reads the control's text for the steps that name one.
inline void RunSteps(const std::vector<MESSAGE_STEP>& steps, const std::function<std::string()>& text = {})
{
    for (const MESSAGE_STEP& s : steps)
    {
        EXPECT_EQ(s.fn(), s.nExpected) << s.pszWhat;
        if (s.pszText)
        {
            EXPECT_EQ(text(), s.pszText) << s.pszWhat;
        }
    }
}
