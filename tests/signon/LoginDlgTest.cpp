// The sign-on dialog against devnet: focus, the password rule, the digest retry, failures,
// the unlock form, the update state, painting, dragging and the links.
#include "SignonTestSupport.h"

#include <algorithm>
#include <memory>
#include <thread>
#include "KernelObject.h"
#include "DevnetSuite.h"
#include "RealInput.h"
#include "OptionCtrl.h"
#include "ParvelApp.h"
#include "X11Window.h"
#include "XPixels.h"

namespace
{
// Message texts the tests look for: the weak-password one is searched inside each recorded message
// box text with Contains, the wrong-login and no-server ones must equal the single box a failure
// shows, and the update failure one is compared with the status static's text.
const char kWeakMessage[] = "您的密码安全级别太低，请通过OA系统修改后再次登录！谢谢！";
const char kWrongMessage[] = "用户名或密码错误，请确认后再登录！";
const char kNoServerMessage[] = "服务器未响应，请检查网络连接是否正常！";
const char kUpdateFailed[] = "更新失败，请联系Velkor软件支持部门。。";
// SetUp stores this as the update address for every LoginDlgTest; only LoginDlgUpdateTest points
// the update option at a devnet update service.
const char kNoUpdateUrl[] = "http://127.0.0.1:1/velkor_khd/w/";

// True when any line holds the text anywhere within it, so a logged entry with more text around
// the message still counts; an empty vector gives false.
bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// GetWindowRect gives screen coordinates, so both corners are turned into the dialog's client
// coordinates one by one; this lets the unlock test compare button places between two dialogs that
// may sit at different screen spots.
RECT ChildRect(HWND hDlg, int nID)
{
    RECT rc = {};
    HWND hChild = ::GetDlgItem(hDlg, nID);
    ::GetWindowRect(hChild, &rc);
    POINT tl = {rc.left, rc.top}, br = {rc.right, rc.bottom};
    ::ScreenToClient(hDlg, &tl);
    ::ScreenToClient(hDlg, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

// Sends the WM_COMMAND a real click on OK would produce, with BN_CLICKED and the button's handle;
// SendMessage returns only after the dialog has handled it, so callers can read the sign-on
// outcome right away.
void ClickOk(HWND hDlg)
{
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, IDOK));
}

// CDevnetSuite takes its devnet command line from DevnetArgs below; the tests reach that devnet
// through s_devnet.
class LoginDlgTest : public CDevnetSuite<LoginDlgTest>
{
public:
    // Accounts are "name:password". The tests rely on these pairs: digits, letters and mixfive are
    // refused by the dialog as weak while mixsix passes; olduser is given with --account-md5 and
    // the digest test needs its plain password rejected first; zh holds a Chinese character,
    // passed as UTF-8 through the u8 literal.
    static std::vector<std::string> DevnetArgs()
    {
        return {"--account", "demo:velkor2026", "--account", "digits:123456", "--account", "letters:abcdef",
                "--account", "mixfive:ab12c", "--account", "mixsix:ab12cd", "--account-md5", "olduser:Pa55word",
                "--account", std::string("zh:") + (const char*)u8"ab中c12"};
    }

protected:
    // SetUp runs before each test, so options a test changes (the login address, the stub
    // programs, the local version) are back to these values for the next one.
    void SetUp() override
    {
        CDevnetSuite::SetUp();
        // No option is written once the base SetUp has failed fatally.
        if (HasFatalFailure())
            return;
        SetOptionText(OptionText::AccountLoginUrl, s_devnet->Url("cas_https"));
        SetOptionText(OptionText::UpdateClientUrl, kNoUpdateUrl);
        COptionCtrl().SetLocalVersionInfo("999.0.0.0");
        SetStubPrograms({"xdg-open"});
        ClearRecords();
    }

    // Types the account and the password into the dialog and presses OK.
    static void SignOn(HWND hDlg, CTestLoginDlg& dlg, const char* pszAccount, const char* pszPassword)
    {
        // The texts are set on the GUI thread that owns the windows. The password goes through
        // SetRealText because the edit keeps a real text apart from its window text; the
        // weak-password test reads both.
        OnGui([&] {
            ::SetDlgItemText(hDlg, IDC_EDIT_ACCOUNT, pszAccount);
            dlg.PasswordEdit().SetRealText(pszPassword);
        });
        // Called outside OnGui, from the driving thread; it returns once the OK handling is over.
        ClickOk(hDlg);
    }
};

// A password with a Chinese character, mistyped and corrected with Backspace by real keys, is
// sent as it stands in the end.
TEST_F(LoginDlgTest, APasswordCorrectedOverAChineseCharacterSignsOn)
{
    // The second argument is the stored account (the focus test shows "" and "demo" giving
    // different focus); the first is 1 for the sign-on form, while 0 gives the unlock form tested
    // below.
    CTestLoginDlg dlg(1, "zh");
    INT_PTR nResult = RunDialogDriven(dlg, [&](HWND hDlg) {
        HWND hEdit = ::GetDlgItem(hDlg, IDC_EDIT_PASSWORD);
        OnGui([&] {
            ::SetForegroundWindow(hDlg);
            ::SetFocus(hEdit);
        });
        // Real key events reach the focused control of the active window, so typing waits until
        // the dialog is active and the password edit has focus.
        ASSERT_TRUE(WaitOnGui([&] { return ::GetActiveWindow() == hDlg && ::GetFocus() == hEdit; }, 3000));
        // The wait below expects a real text of 6 bytes: 2 for "ab" and 2 for each Chinese
        // character, so the real text is held in a two-byte-per-character code page, not UTF-8,
        // which would give 8.
        ASSERT_TRUE(Xdo(std::string("type --delay 60 ") + (const char*)u8"ab中中"));
        ASSERT_TRUE(WaitOnGui([&] { return dlg.PasswordEdit().GetRealText().GetLength() == 6; }, 3000));
        // One BackSpace removes the whole last Chinese character, both bytes, which the "ab中c12"
        // check below proves.
        ASSERT_TRUE(Xdo("key BackSpace"));
        ASSERT_TRUE(Xdo("type --delay 40 c12"));
        ASSERT_TRUE(WaitOnGui([&] { return dlg.PasswordEdit().GetRealText() == "ab中c12"; }, 3000));
        // Return presses the default OK button; the dialog closing means the sign-on succeeded,
        // and the number of message boxes is printed if it never closes.
        ASSERT_TRUE(Xdo("key Return"));
        EXPECT_TRUE(WaitOnGui([&] { return !::IsWindow(hDlg); }, 10000)) << MessageBoxTexts().size();
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_TRUE(MessageBoxTexts().empty());
    // The devnet log shows zh signed on, so the corrected password, not the mistyped one, reached
    // the server.
    EXPECT_NE(s_devnet->Log().find("cas: zh signed on"), std::string::npos);
}

TEST_F(LoginDlgTest, FocusGoesToTheAccountUnlessOneIsStored)
{
    struct CASE
    {
        const char* pszAccount;
        int nFocus;
    } cases[] = {{"", IDC_EDIT_ACCOUNT}, {"demo", IDC_EDIT_PASSWORD}};
    for (const CASE& c : cases)
    {
        CTestLoginDlg dlg(1, c.pszAccount);
        // The driver does nothing; m_afterInit is the state CTestLoginDlg recorded right after
        // initialisation and is read once the dialog has ended.
        RunDialogDriven(dlg, [](HWND) {});
        EXPECT_EQ(dlg.m_afterInit.nFocusId, c.nFocus) << "account '" << c.pszAccount << "'";
        EXPECT_TRUE(dlg.m_afterInit.bOkEnabled);
        EXPECT_FALSE(dlg.m_afterInit.bProgressVisible);
        EXPECT_FALSE(dlg.m_afterInit.bStatusVisible);
    }
}

TEST_F(LoginDlgTest, CarriesTheInstanceMarkWhileUp)
{
    CTestLoginDlg dlg(1, "");
    HANDLE hMark = nullptr;
    // The property is read inside the driver, while the dialog window still exists.
    RunDialogDriven(dlg, [&](HWND hDlg) { hMark = ::GetProp(hDlg, GetParvelTitle()); });
    EXPECT_EQ((ULONG_PTR)hMark, (ULONG_PTR)PROP_INSTANCE_MARK);
}

TEST_F(LoginDlgTest, StrongPasswordSignsOnAndWeakOnesAreRefused)
{
    struct CASE
    {
        const char* pszAccount;
        const char* pszPassword;
        bool bWeak;
    } cases[] = {
        {"digits", "123456", true}, {"letters", "abcdef", true}, {"mixfive", "ab12c", true}, {"mixsix", "ab12cd", false}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.pszAccount);
        ClearRecords();
        CTestLoginDlg dlg(1, "");
        CString strShown, strKept;
        bool bStillUp = false;
        INT_PTR nResult = RunDialogDriven(dlg, [&](HWND hDlg) {
            SignOn(hDlg, dlg, c.pszAccount, c.pszPassword);
            // A successful sign-on closes the dialog; if it is still up after 500 ms, the
            // weak-password path kept it, and the shown and real password texts are read before
            // the driver returns.
            bStillUp = !WaitOnGui([&] { return !::IsWindow(hDlg); }, 500);
            OnGui([&] {
                if (bStillUp)
                {
                    strShown = WindowText(::GetDlgItem(hDlg, IDC_EDIT_PASSWORD));
                    strKept = dlg.PasswordEdit().GetRealText();
                }
            });
        });
        // The server accepted every one of them.
        EXPECT_NE(s_devnet->Log().find(std::string("cas: ") + c.pszAccount + " signed on"), std::string::npos);
        if (c.bWeak)
        {
            EXPECT_TRUE(bStillUp);
            EXPECT_EQ(nResult, IDCANCEL);
            EXPECT_TRUE(Contains(MessageBoxTexts(), kWeakMessage));
            // A weak password also opens the CAS logout address through xdg-open, a stub program
            // here whose start ShellStarts records; the first start is printed on failure.
            EXPECT_TRUE(Contains(ShellStarts(), "xdg-open http://127.0.10.7:30088/velkorsoa/cas.login?CASLOGOUT=true"))
                << (ShellStarts().empty() ? "" : ShellStarts()[0]);
            // Both the text the edit shows and the real text it keeps are cleared.
            EXPECT_EQ(strShown, "");
            EXPECT_EQ(strKept, "");
        }
        else
        {
            EXPECT_FALSE(bStillUp);
            EXPECT_EQ(nResult, IDOK);
            EXPECT_TRUE(MessageBoxTexts().empty());
            // Success leaves the account, a session id and a ticket starting with "TGT-" in the
            // dialog.
            EXPECT_EQ(dlg.GetAccount(), c.pszAccount);
            EXPECT_FALSE(dlg.GetSessionId().IsEmpty());
            EXPECT_EQ(dlg.GetTGT().Left(4), "TGT-");
        }
    }
}

TEST_F(LoginDlgTest, DigestOfThePasswordIsTriedWhenThePlainOneIsRejected)
{
    CTestLoginDlg dlg(1, "");
    // olduser's devnet account is registered with --account-md5, so it only signs on when the
    // dialog retries with a digest after the plain password is rejected.
    INT_PTR nResult = RunDialogDriven(dlg, [&](HWND hDlg) { SignOn(hDlg, dlg, "olduser", "Pa55word"); });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_TRUE(MessageBoxTexts().empty());
    const std::string log = s_devnet->Log();
    size_t nRejected = log.find("cas: wrong user name or password for 'olduser'");
    size_t nSigned = log.find("cas: olduser signed on");
    ASSERT_NE(nRejected, std::string::npos) << log;
    ASSERT_NE(nSigned, std::string::npos) << log;
    // The rejection must come before the sign-on in the log, which shows the retry followed a
    // failure rather than replacing the first try.
    EXPECT_LT(nRejected, nSigned);
    EXPECT_EQ(dlg.GetTGT().Left(4), "TGT-");
}

TEST_F(LoginDlgTest, FailuresKeepTheDialogWithTheirMessageAndAnEmptyPassword)
{
    struct CASE
    {
        const char* pszName;
        // The server-down case points the login at a different address; all others use devnet's
        // cas_https.
        const char* pszLoginUrl;  // NULL: devnet
        const char* pszAccount;
        const char* pszPassword;
        const char* pszMessage;
        int nFocus;
    } cases[] = {
        {"wrong password", nullptr, "demo", "nottheone1", kWrongMessage, IDC_EDIT_PASSWORD},
        {"unknown user", nullptr, "nobody", "velkor2026", kWrongMessage, IDC_EDIT_PASSWORD},
        {"server down", "https://127.0.0.1:1/cas3.4/login", "demo", "velkor2026", kNoServerMessage, IDC_EDIT_PASSWORD},
        {"no account", nullptr, "", "velkor2026", "账号不能为空！", IDC_EDIT_ACCOUNT},
        {"no password", nullptr, "demo", "", "密码不能为空！", IDC_EDIT_PASSWORD},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ClearRecords();
        // Set in every case, so the server-down address does not carry over to the cases after it.
        SetOptionText(OptionText::AccountLoginUrl, c.pszLoginUrl ? c.pszLoginUrl : s_devnet->Url("cas_https").c_str());
        CTestLoginDlg dlg(1, "");
        bool bStillUp = false;
        int nFocus = 0;
        // Starts as "unset" so that a driver that never reached the read below cannot pass as an
        // emptied password.
        CString strKept = "unset";
        INT_PTR nResult = RunDialogDriven(dlg, [&](HWND hDlg) {
            SignOn(hDlg, dlg, c.pszAccount, c.pszPassword);
            OnGui([&] {
                bStillUp = ::IsWindow(hDlg);
                nFocus = ::GetDlgCtrlID(::GetFocus());
                strKept = dlg.PasswordEdit().GetRealText();
            });
        });
        EXPECT_TRUE(bStillUp);
        EXPECT_EQ(nResult, IDCANCEL);
        const std::vector<std::string> texts = MessageBoxTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], c.pszMessage);
        EXPECT_EQ(nFocus, c.nFocus);
        // The cleared password is checked only when focus returns to the password edit and a
        // password was typed; the empty-password case has nothing to clear, and the empty-account
        // case puts focus on the account.
        if (c.nFocus == IDC_EDIT_PASSWORD && *c.pszPassword)
        {
            EXPECT_EQ(strKept, "");
        }
    }
}

// A CAS server that holds, cuts or resets the sign-on: the dialog waits for it, as the sign-on
// must, but no longer than the request time-outs, and says the server did not answer.
TEST_F(LoginDlgTest, ACasServerThatHangsCutsOrResetsEndsInTheNoAnswerMessage)
{
    // Both time-outs are 2; the bound below counts them as 2000 ms each, for the form request and
    // the sign-on request, plus 1500 ms of slack: 5500 ms in all.
    setenv("NETVANE_TIMEOUT", "2", 1);
    setenv("NETVANE_CONNECT_TIMEOUT", "2", 1);
    for (const char* mode : {"hang", "cut", "reset"})
    {
        SCOPED_TRACE(mode);
        ClearRecords();
        {
            // A second devnet whose CAS hangs, cuts or resets, living only in this block for one
            // mode.
            CDevnetProcess faulty({"--fault", std::string("cas:") + mode});
            ASSERT_TRUE(faulty.IsReady()) << faulty.Log();
            SetOptionText(OptionText::AccountLoginUrl, faulty.Url("cas_https"));
            CTestLoginDlg dlg(1, "");
            bool bStillUp = false;
            long nWaitMs = 0;
            INT_PTR nResult = RunDialogDriven(dlg, [&](HWND hDlg) {
                const auto start = std::chrono::steady_clock::now();
                // ClickOk returns only after the OK handling, so nWaitMs covers the whole sign-on
                // attempt, time-outs included.
                SignOn(hDlg, dlg, "demo", "velkor2026");
                nWaitMs = (long)std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start).count();
                OnGui([&] { bStillUp = ::IsWindow(hDlg); });
            });
            EXPECT_TRUE(bStillUp);
            EXPECT_EQ(nResult, IDCANCEL);
            // The form and the sign-on itself, each within its time-out.
            EXPECT_LT(nWaitMs, 2 * 2000 + 1500) << "the sign-on waited this long (ms)";
            const std::vector<std::string> texts = MessageBoxTexts();
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], kNoServerMessage);
            EXPECT_NE(faulty.Log().find(std::string("fault ") + mode + ": "), std::string::npos) << faulty.Log();
        }
        // The suite's devnet and its CA again.
        setenv("NETVANE_CA_FILE", s_devnet->CaPath().c_str(), 1);
        SetOptionText(OptionText::AccountLoginUrl, s_devnet->Url("cas_https"));
    }
    // Unset so the 2-second time-outs do not reach the tests that run afterwards.
    unsetenv("NETVANE_TIMEOUT");
    unsetenv("NETVANE_CONNECT_TIMEOUT");
}

TEST_F(LoginDlgTest, UnlockFormShowsTheAccountAndMovesTheButtons)
{
    RECT rcCancel = {}, rcVpn = {}, rcOk = {};
    {
        // A sign-on form with a stored account first records where OK, Cancel and the VPN button
        // sit, to compare with the unlock form.
        CTestLoginDlg login(1, "demo");
        RunDialogDriven(login, [&](HWND hDlg) {
            OnGui([&] {
                rcOk = ChildRect(hDlg, IDOK);
                rcCancel = ChildRect(hDlg, IDCANCEL);
                rcVpn = ChildRect(hDlg, IDC_BUTTON_VPN);
                EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hDlg, IDC_EDIT_ACCOUNT)));
                EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hDlg, IDC_LOGIN_LOGO)));
                EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hDlg, IDC_STATIC_USER)));
                EXPECT_EQ(WindowText(::GetDlgItem(hDlg, IDOK)), "登录");
            });
        });
    }

    // The unlock form: OK moves to Cancel's left edge, keeping its own top and width, Cancel moves
    // to the VPN button's left edge, keeping its width, and the dialog is topmost.
    CTestLoginDlg dlg(0, "demo");
    INT_PTR nResult = RunDialogDriven(dlg, [&](HWND hDlg) {
        OnGui([&] {
            for (int nHidden : {IDC_EDIT_ACCOUNT, IDC_STATIC_ACCOUNT, IDC_BUTTON_VPN, IDC_STATIC_VPN_HINT})
                EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hDlg, nHidden))) << nHidden;
            EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hDlg, IDC_LOGIN_LOGO)));
            EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hDlg, IDC_STATIC_USER)));
            EXPECT_EQ(WindowText(::GetDlgItem(hDlg, IDC_STATIC_USER)), "demo");
            EXPECT_EQ(WindowText(::GetDlgItem(hDlg, IDOK)), "解锁");
            RECT rcNewOk = ChildRect(hDlg, IDOK), rcNewCancel = ChildRect(hDlg, IDCANCEL);
            EXPECT_EQ(rcNewOk.left, rcCancel.left);
            EXPECT_EQ(rcNewOk.top, rcOk.top);
            EXPECT_EQ(rcNewOk.right - rcNewOk.left, rcOk.right - rcOk.left);
            EXPECT_EQ(rcNewCancel.left, rcVpn.left);
            EXPECT_EQ(rcNewCancel.right - rcNewCancel.left, rcCancel.right - rcCancel.left);
            EXPECT_TRUE(::GetWindowLongPtr(hDlg, GWL_EXSTYLE) & WS_EX_TOPMOST);
        });
        // The account is fixed; only the password is asked for.
        OnGui([&] { dlg.PasswordEdit().SetRealText("velkor2026"); });
        ClickOk(hDlg);
    });
    // With the account fixed, focus starts in the password edit.
    EXPECT_EQ(dlg.m_afterInit.nFocusId, IDC_EDIT_PASSWORD);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.GetAccount(), "demo");
    EXPECT_FALSE(dlg.GetSessionId().IsEmpty());
}

TEST_F(LoginDlgTest, StaticsAreTransparentTheLinkBlueWithHandCursorAndItsFont)
{
    CTestLoginDlg dlg(1, "");
    RunDialogDriven(dlg, [&](HWND hDlg) {
        OnGui([&] {
            HWND hLink = ::GetDlgItem(hDlg, IDC_FIND_PASSWORD);
            HWND hTitle = ::GetDlgItem(hDlg, IDC_STATIC_TITLE);
            for (HWND hStatic : {hLink, hTitle})
            {
                // A memory DC stands in for the static's paint DC; its text colour is preset to
                // RGB(1, 2, 3) so the link's switch to blue shows, and the title must not end up
                // blue.
                HDC hdc = ::CreateCompatibleDC(nullptr);
                ::SetTextColor(hdc, RGB(1, 2, 3));
                // Both statics get the stock NULL_BRUSH and a transparent background, so the
                // dialog's own painting shows behind their text.
                LRESULT hbr = ::SendMessage(hDlg, WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)hStatic);
                EXPECT_EQ((HGDIOBJ)hbr, ::GetStockObject(NULL_BRUSH));
                EXPECT_EQ(::GetBkMode(hdc), TRANSPARENT);
                if (hStatic == hLink)
                    EXPECT_EQ(::GetTextColor(hdc), RGB(0, 0, 255));
                else
                    EXPECT_NE(::GetTextColor(hdc), RGB(0, 0, 255));
                ::DeleteDC(hdc);
            }
            // TRUE means the dialog set the cursor itself, to the hand, instead of leaving the
            // default.
            EXPECT_EQ(::SendMessage(hDlg, WM_SETCURSOR, (WPARAM)hLink, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
            EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_HAND));

            LOGFONTA lf = {};
            HFONT hFont = (HFONT)::SendMessage(hLink, WM_GETFONT);
            ASSERT_NE(hFont, nullptr);
            ASSERT_TRUE(::GetObject((HGDIOBJ)hFont, sizeof(lf), &lf));
            // A negative lfHeight gives the character height, here 12 logical units.
            EXPECT_EQ(lf.lfHeight, -12);
            EXPECT_EQ(lf.lfWeight, FW_NORMAL);
            EXPECT_TRUE(lf.lfUnderline);
            EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
            EXPECT_STREQ(lf.lfFaceName, "宋体");
            EXPECT_EQ(WindowText(::GetDlgItem(hDlg, IDC_STATIC_TITLE)), "Velkor速递网点客户端");
        });
    });
}

TEST_F(LoginDlgTest, DraggingTheBodyMovesTheDialog)
{
    // A pointer over the dialog gives it a motion of its own once it shows, which may come in the
    // middle of the drag below and move it there: the pointer waits in the screen's corner.
    ASSERT_TRUE(XdoMoveTo(0, 0));
    // rfind with position 0 tests that xdotool's location text starts with "x:0 y:0 ".
    ASSERT_TRUE(PollUntil([] { return XdoText("getmouselocation").rfind("x:0 y:0 ", 0) == 0; }, 3000, 20));
    CTestLoginDlg dlg(1, "");
    RunDialogDriven(dlg, [&](HWND hDlg) {
        RECT rcBefore = {}, rcAfter = {}, rcReleased = {};
        OnGui([&] { ::GetWindowRect(hDlg, &rcBefore); });
        ::SendMessage(hDlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 150));
        OnGui([&] { EXPECT_EQ(::GetCapture(), hDlg); });
        // The cursor moves 25 right and 15 down: the point under it stays the same.
        ::SendMessage(hDlg, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(35, 165));
        OnGui([&] { ::GetWindowRect(hDlg, &rcAfter); });
        ::SendMessage(hDlg, WM_LBUTTONUP, 0, MAKELPARAM(10, 150));
        ::SendMessage(hDlg, WM_MOUSEMOVE, 0, MAKELPARAM(60, 190));
        OnGui([&] {
            ::GetWindowRect(hDlg, &rcReleased);
            EXPECT_EQ(::GetCapture(), nullptr);
        });
        EXPECT_EQ(rcAfter.left - rcBefore.left, 25);
        EXPECT_EQ(rcAfter.top - rcBefore.top, 15);
        EXPECT_EQ(rcAfter.right - rcAfter.left, rcBefore.right - rcBefore.left);
        EXPECT_EQ(rcAfter.bottom - rcAfter.top, rcBefore.bottom - rcBefore.top);
        EXPECT_EQ(rcReleased.left, rcAfter.left);
        EXPECT_EQ(rcReleased.top, rcAfter.top);
    });
}

TEST_F(LoginDlgTest, LinksOpenTheirPagesAndVpnFallsBackInOrder)
{
    SetOptionText(OptionText::FindPwdUrl, "http://127.0.10.7:30088/velkorsoa/portal/login/mimazhaohui.jsp");
    const std::string vpnUrl = COptionCtrl::GetOptionData().GetSQVpnUrl().str();
    // The VPN button tries google-chrome, then firefox, then xdg-open, whichever stub is present;
    // the password link always uses xdg-open.
    struct CASE
    {
        std::vector<std::string> programs;
        int nCommand;
        std::string expected;
    } cases[] = {
        {{"xdg-open"}, IDC_FIND_PASSWORD, "/xdg-open http://127.0.10.7:30088/velkorsoa/portal/login/mimazhaohui.jsp"},
        {{"xdg-open", "google-chrome", "firefox"}, IDC_BUTTON_VPN, "/google-chrome " + vpnUrl},
        {{"xdg-open", "firefox"}, IDC_BUTTON_VPN, "/firefox " + vpnUrl},
        {{"xdg-open"}, IDC_BUTTON_VPN, "/xdg-open " + vpnUrl},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.expected);
        SetStubPrograms(c.programs);
        ClearRecords();
        CTestLoginDlg dlg(1, "");
        RunDialogDriven(dlg, [&](HWND hDlg) {
            // The password link is a static, so its click arrives as STN_CLICKED; the VPN button
            // sends BN_CLICKED.
            UINT nCode = c.nCommand == IDC_FIND_PASSWORD ? STN_CLICKED : BN_CLICKED;
            ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(c.nCommand, nCode), (LPARAM)::GetDlgItem(hDlg, c.nCommand));
        });
        const std::vector<std::string> starts = ShellStarts();
        // Each click starts exactly one program.
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_NE(starts[0].find(c.expected), std::string::npos) << starts[0];
    }
}

TEST_F(LoginDlgTest, PaintsTheGradientBands)
{
    CTestLoginDlg dlg(1, "");
    RunDialogDriven(dlg, [&](HWND hDlg) {
        RECT rc = {};
        OnGui([&] { ::GetClientRect(hDlg, &rc); });
        ASSERT_GT(rc.bottom, 200);
        // Left of every control, below the banner: only the dialog's own bands show there.
        for (int y : {120, 161, 200, (int)rc.bottom - 3})
        {
            // Bands are 4 pixels tall from y 90: y 120 gives k 8 and RGB(253, 205, 56), y 161
            // gives k 18 and RGB(253, 215, 76), y 200 gives k 28; green stops at 255 from k 58,
            // blue from k 108.
            const int k = (y - 90) / 4 + 1;
            const COLORREF expected = RGB(253, std::min(197 + k, 255), std::min(40 + 2 * k, 255));
            COLORREF actual = CLR_INVALID;
            // Painting reaches the X window later, so each pixel at x 4 is polled for up to 2
            // seconds every 20 ms.
            PollUntil([&] { return (actual = WindowPixel(AfxGetX11Window(hDlg), 4, y)) == expected; }, 2000, 20);
            EXPECT_EQ(actual, expected) << "y " << y;
        }
    });
}
}  // namespace

namespace
{
// A newer version whose updater cannot be downloaded: the dialog shows the update and then its
// failure.
TEST(LoginDlgUpdateTest, NewerVersionLocksTheDialogUntilTheUpdateFails)
{
    CDevnetProcess devnet({"--update-version", "9.9.9.9", "--updater", "/nonexistent/Renewo.exe"});
    ASSERT_TRUE(devnet.IsReady()) << devnet.Log();
    SetOptionText(OptionText::AccountLoginUrl, devnet.Url("cas_https"));
    SetOptionText(OptionText::UpdateClientUrl, devnet.Url("update"));
    COptionCtrl().SetLocalVersionInfo("1.0.0.1");
    ClearRecords();

    CTestLoginDlg dlg(1, "");
    RECT rcFailed = {};
    bool bFailedShown = false;
    BOOL bOkAfter = TRUE, bCancelAfter = FALSE, bProgressAfter = TRUE;
    INT_PTR nResult = RunDialogDriven(dlg, [&](HWND hDlg) {
        // The updater's thread shows the failure in several window calls; the last one gives the
        // dialog its first size back.
        const RECT& rcInitial = dlg.m_afterInit.rcInitial;
        // Waiting on the failure text alone could read the size before the last window call
        // restores it, so both the text and the original height are required.
        bFailedShown = WaitOnGui([&] {
            RECT rc{};
            ::GetWindowRect(hDlg, &rc);
            return WindowText(::GetDlgItem(hDlg, IDC_STATIC_STATUS)) == kUpdateFailed &&
                   rc.bottom - rc.top == rcInitial.bottom - rcInitial.top;
        });
        OnGui([&] {
            ::GetWindowRect(hDlg, &rcFailed);
            bOkAfter = ::IsWindowEnabled(::GetDlgItem(hDlg, IDOK));
            bCancelAfter = ::IsWindowEnabled(::GetDlgItem(hDlg, IDCANCEL));
            bProgressAfter = ::IsWindowVisible(::GetDlgItem(hDlg, IDC_UPDATE_PROGRESS));
            EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hDlg, IDC_STATIC_STATUS)));
        });
        // Only the exit works now.
        ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, IDCANCEL));
    });
    EXPECT_EQ(nResult, IDCANCEL);

    // Right after initialisation the dialog was already in its update state: OK and Cancel
    // disabled, "正在更新.." shown and the progress bar visible.
    const CTestLoginDlg::STATE& s = dlg.m_afterInit;
    EXPECT_FALSE(s.bOkEnabled);
    EXPECT_FALSE(s.bCancelEnabled);
    EXPECT_TRUE(s.bStatusVisible);
    EXPECT_EQ(s.strStatus, "正在更新..");
    EXPECT_TRUE(s.bProgressVisible);
    const int nBar = s.rcProgress.bottom - s.rcProgress.top;
    EXPECT_GT(nBar, 0);
    // The window grew by exactly the bar's height with its width unchanged: an initial height of
    // 300 with a 20-pixel bar gives 320.
    EXPECT_EQ(s.rcWindow.bottom - s.rcWindow.top, (s.rcInitial.bottom - s.rcInitial.top) + nBar);
    EXPECT_EQ(s.rcWindow.right - s.rcWindow.left, s.rcInitial.right - s.rcInitial.left);
    // The bar fills the added strip.
    EXPECT_EQ(s.rcProgress.left, 0);
    EXPECT_EQ(s.rcProgress.right, s.rcWindow.right - s.rcWindow.left);
    EXPECT_EQ(s.rcProgress.bottom, s.rcWindow.bottom - s.rcWindow.top);

    ASSERT_TRUE(bFailedShown);
    EXPECT_FALSE(bOkAfter);
    EXPECT_TRUE(bCancelAfter);
    EXPECT_FALSE(bProgressAfter);
    // After the failure the size returns to the initial one while the position stays where the
    // update state had it.
    EXPECT_EQ(rcFailed.right - rcFailed.left, s.rcInitial.right - s.rcInitial.left);
    EXPECT_EQ(rcFailed.bottom - rcFailed.top, s.rcInitial.bottom - s.rcInitial.top);
    EXPECT_EQ(rcFailed.left, s.rcWindow.left);
    EXPECT_EQ(rcFailed.top, s.rcWindow.top);
}
}  // namespace
