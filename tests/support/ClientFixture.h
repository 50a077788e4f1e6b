// A test of the client's main frame in this process, on real windows: one tray host for the whole
// run, devnet on free ports for each test (started with DevnetArgs()), and the frame MakeFrame
// shows, destroyed after the test. Each test starts with an empty message-box log and boxes
// answered IDOK. The suite points the options it needs at devnet (PointOptionsAt, OptionOverrides.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include "AfxWin.h"
#include "DevnetProcess.h"
#include "MainFrm.h"

class CClientFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // devnet's arguments for the test ("--fault", "message:hang", ...).
    virtual std::vector<std::string> DevnetArgs() const { return {}; }

    // Makes the frame (a CMainFrame unless one is given), shows it maximised as the application's
    // main window and waits until the X server shows it.
    void MakeFrame(CMainFrame* pFrame = nullptr);
    bool FrameAlive() const { return ::IsWindow(m_hFrame) != FALSE; }

    std::unique_ptr<CDevnetProcess> m_devnet;
    CMainFrame* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
};
