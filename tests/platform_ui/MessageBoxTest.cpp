// Message boxes: logged, answered at once when asked to, and real dialogs otherwise.
#include <gtest/gtest.h>
#include <wx/wx.h>
#include <gtk/gtk.h>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include "AfxWin.h"
#include "CodePage.h"
#include "TestFiles.h"
#include "TestText.h"
#include "UiTestUtil.h"

namespace
{
// SetUp creates an empty temporary file and points PARVEL_MSGBOX_LOG at it, so every box in the
// test is logged there. TearDown clears both variables, so an auto answer cannot reach later
// tests, and then deletes the file.
struct BoxEnv : ::testing::Test
{
    std::string m_log;
    void SetUp() override
    {
        char tmpl[] = "/tmp/parvel_msgbox_XXXXXX";
        int fd = mkstemp(tmpl);
        ASSERT_GE(fd, 0);
        // Only the unique name is needed, so the descriptor is closed at once.
        close(fd);
        m_log = tmpl;
        setenv("PARVEL_MSGBOX_LOG", m_log.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("PARVEL_MSGBOX_LOG");
        unsetenv("PARVEL_MSGBOX_AUTO");
        unlink(m_log.c_str());
    }
};

// The shown message box whose title is the caption, or NULL.
wxTopLevelWindow* FindBox(const wxString& caption)
{
    // Walks the top-level windows and returns the first shown one whose title matches. Windows
    // that are not wxTopLevelWindow are skipped.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* tl = dynamic_cast<wxTopLevelWindow*>(w); tl && tl->IsShown() && tl->GetTitle() == caption)
            return tl;
    return nullptr;
}
}  // namespace

// The answer may be an id name or a bare number. "2" with MB_OKCANCEL must come back as IDCANCEL.
TEST_F(BoxEnv, AutoAnswerIsLoggedAndReturned)
{
    struct Case
    {
        const char* answer;
        UINT type;
        int expect;
    } cases[] = {{"IDOK", MB_OK, IDOK}, {"IDYES", MB_YESNO, IDYES}, {"IDNO", MB_YESNO, IDNO}, {"2", MB_OKCANCEL, IDCANCEL}};
    for (const Case& c : cases)
    {
        setenv("PARVEL_MSGBOX_AUTO", c.answer, 1);
        EXPECT_EQ(c.expect, MessageBox(nullptr, "用户名或密码错误，请确认后再登录！", "登录", c.type)) << c.answer;
    }
    std::string log = ReadFile(m_log);
    // A log record is the caption, a tab, the message and a newline.
    EXPECT_NE(std::string::npos, log.find(Utf8("登录\t用户名或密码错误，请确认后再登录！\n")));
}

TEST_F(BoxEnv, LineBreaksAreKeptOnOneLogLine)
{
    setenv("PARVEL_MSGBOX_AUTO", "IDOK", 1);
    AfxMessageBox("第一行\n第二行");
    // AfxMessageBox logs under the caption "UiTest". The message's newline is written as the two
    // characters backslash and n, so the record stays on one line.
    EXPECT_EQ(std::string("UiTest\t") + Utf8("第一行\\n第二行\n"), ReadFile(m_log));
}

namespace
{
// Looks for the shown box of a caption from inside its modal loop (a timer of the GUI thread),
// reads it once it is on the screen and presses its last button.
class CBoxReader : public wxTimer
{
public:
    explicit CBoxReader(const char* pszCaptionGbk, std::string strLogPath = std::string())
        : m_caption(wxString::FromUTF8(Utf8(pszCaptionGbk).c_str())), m_strLogPath(std::move(strLogPath))
    {
        // The timer fires every 20 ms on the GUI thread, so it runs while the box's modal loop
        // spins.
        Start(20);
    }
    // bSeen is atomic because the test thread reads it while the GUI thread sets it.
    std::atomic<bool> bSeen{false};
    std::string strLogAtShow;
    wxSize size;
    std::vector<std::string> labels;  // as GTK shows them, UTF-8

    void Notify() override
    {
        wxTopLevelWindow* box = FindBox(m_caption);
        // Ticks do nothing until the box is actually on screen. Once bSeen is set, later ticks
        // return at once.
        if (bSeen || !box || !box->IsShownOnScreen())
            return;
        // Reading the log at this moment shows whether the record was written before the box
        // appeared.
        strLogAtShow = ReadFile(m_strLogPath);
        size = box->GetSize();
        wxButton* pLast = nullptr;
        for (wxWindow* w : box->GetChildren())
            if (auto* b = dynamic_cast<wxButton*>(w))
            {
                const char* label = gtk_button_get_label(GTK_BUTTON(b->GetHandle()));
                labels.push_back(label ? label : "");
                pLast = b;
            }
        bSeen = true;
        // The timer stops before the press, because the press ends the modal loop and no second
        // read is wanted.
        Stop();
        if (pLast)
        {
            // A button event is built and processed directly on the last button. A box without
            // buttons is closed instead.
            wxCommandEvent click(wxEVT_BUTTON, pLast->GetId());
            click.SetEventObject(pLast);
            pLast->ProcessWindowEvent(click);
        }
        else
            box->Close();
    }

private:
    wxString m_caption;
    std::string m_strLogPath;
};
}  // namespace

// The box is asked for from a worker thread. The test thread waits up to 8000 ms for the answer,
// then joins the worker.
TEST_F(BoxEnv, RealBoxFromAWorkerIsShownAndAnswered)
{
    std::atomic<int> result{-1};
    CBoxReader reader("提示", m_log);
    std::thread worker([&] { result = MessageBox(nullptr, "客户程序正在更新！", "提示", MB_OK | MB_ICONINFORMATION); });
    bool bDone = WaitFor([&] { return result.load() != -1; }, 8000);
    worker.join();
    EXPECT_TRUE(reader.bSeen);
    // A real box, big enough for its text and button.
    EXPECT_GT(reader.size.x, 100);
    EXPECT_GT(reader.size.y, 50);
    EXPECT_NE(std::string::npos, reader.strLogAtShow.find(Utf8("提示\t客户程序正在更新！")));
    EXPECT_TRUE(bDone);
    EXPECT_EQ(IDOK, result.load());
}

TEST_F(BoxEnv, ShownButtonsCarryTheirLabels)
{
    struct Case
    {
        UINT type;
        std::vector<std::string> labels;
        int lastAnswer;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONHAND, {Utf8("确定")}, IDOK},
        {MB_OKCANCEL, {Utf8("确定"), Utf8("取消")}, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {Utf8("是(Y)"), Utf8("否(N)")}, IDNO},
        {MB_YESNOCANCEL, {Utf8("是(Y)"), Utf8("否(N)"), Utf8("取消")}, IDCANCEL},
        {MB_RETRYCANCEL, {Utf8("重试(R)"), Utf8("取消")}, IDCANCEL},
    };
    for (const Case& c : cases)
    {
        CBoxReader reader("登录");
        // MessageBox blocks in its modal loop until the reader's timer presses the last button. So
        // r is that button's id, and labels lists the buttons in order.
        int r = MessageBox(nullptr, "用户名或密码错误，请确认后再登录！", "登录", c.type);
        EXPECT_TRUE(reader.bSeen) << c.type;
        EXPECT_EQ(reader.labels, c.labels) << c.type;
        EXPECT_EQ(r, c.lastAnswer) << c.type;
    }
}
