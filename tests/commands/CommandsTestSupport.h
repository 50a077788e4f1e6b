// What the main-window command tests share: the real main frame in this process with a tray host,
// devnet on free ports for the sign-on, messages, waybill token and the browser installer, the
// option record pointed at it, and drivers that work windows from a thread of their own while the
// GUI thread sits in a modal loop.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "AfxWin.h"
#include "ClientEnvironment.h"
#include "ClientFixture.h"
#include "DevnetProcess.h"
#include "GuiWait.h"
#include "MainFrm.h"
#include "OptionOverrides.h"
#include "RealInput.h"
#include "XPixels.h"

// The query-token service the waybill query asks (built into the client).
extern const char* g_pszQueryTokenUrl;

// The visible sign-on dialog (it carries the instance mark), from a driver thread; NULL when none
// came within the time.
HWND FindSignOnDialog(HWND hFrame, int nTimeoutMs = 10000);
// A visible top-level window of ours with this (ANSI) caption, from a driver thread.
HWND FindTopLevel(const char* pszCaption, int nTimeoutMs = 10000);

// The frame's fixture: the account demo/velkor2026 signed on through CAS at devnet, the frame made
// with the instance mark, shown maximised and made the application's main window.
class CFrameTest : public CClientFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
    std::vector<std::string> DevnetArgs() const override;

    // Makes and shows the frame (SetUp does it once).
    void MakeFrame();
    std::string m_strQueryTokenUrl;  // what g_pszQueryTokenUrl points at during the test
};
