/*
 * Checks the option record and the control that owns the shared one: the defaults of a new record,
 * which setter inputs are ignored or wrapped, that copying and assignment keep every field, and
 * how the path setter builds working paths and a private per-user temporary folder. AllFields
 * reads every getter into one list of strings, so whole records compare in one step; its order
 * fixes the indices used by the partial-match table. Records a test makes pass through Keep and
 * are never freed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "OptionCtrl.h"
#include "TestFolder.h"

namespace
{
// Only the option control may destroy a record: the records a test makes are kept for the whole
// run, as the control's own is.
COptionData& Keep(COptionData* pData)
{
    // The vector is allocated and never deleted, so no destructor of a kept record runs, not even
    // at exit.
    static auto& kept = *new std::vector<COptionData*>;
    kept.push_back(pData);
    return *pData;
}

// Every field through its getter, in record order.
std::vector<std::string> AllFields(const COptionData& d)
{
    std::vector<std::string> v = {
        d.GetHomePageUrl().str(), d.GetUserAuthorityUrl().str(), d.GetInterfaceUrl().str(), d.GetFirstLink().str(),
        d.GetQueryLink().str(), d.GetUpdateClientName().str(), d.GetUpdateClientUrl().str(), d.GetAccountLoginUrl().str(),
        d.GetAccountLogoutUrl().str(), d.GetMenuUrl().str(), d.GetMailLabelPdfUrl().str(), d.GetMailImportUrl().str(),
        d.GetFindPwdUrl().str(), d.GetSessionMsgUrl().str(), d.GetTransUrlListUrl().str(), d.GetMessageUrl().str(),
        d.GetVpnRegUrl().str(), d.GetSQVpnUrl().str(), d.GetSessionId().str(), d.GetUserNameA().str(), d.GetTGT().str(),
        d.GetDownloadPath().str(), d.GetUpdatePath().str(), d.GetTempPathA().str(), d.GetAppFullPath().str(),
        d.GetAppPath().str(), d.GetAppName().str(), d.GetPrinter().str(), d.GetGhostScriptPath().str(),
        d.GetLocalVersion().str(), d.GetClientID().str()};
    // The five numbers follow the 31 text fields as decimal strings, each getter widened to int,
    // so a value such as 7 shows as given.
    for (int n : {d.GetClientType(), d.IsFirstRun(), d.IsMiniSizeAtExit(), d.IsLargeIcons(), (int)d.GetMinuteToOff()})
        v.push_back(std::to_string(n));
    return v;
}
} // namespace

TEST(OptionData, DefaultsOfANewRecord)
{
    const COptionData& d = Keep(new COptionData);
    // The last five entries are ClientType, FirstRun, MiniSizeAtExit, LargeIcons and MinuteToOff,
    // in that order.
    const std::vector<std::string> expected = {
        "http://" PARVEL_HOST_WEB "/kesta/index_cas.php",
        "", "", "http://" PARVEL_HOST_WEB "/kesta/kesta_cas_login.php", "",
        "Renewo.exe", "", "https://" PARVEL_HOST_CAS ":8443/cas3.4/login", "https://" PARVEL_HOST_CAS ":8443/cas3.4/logout",
        "", "", "", "", "", "http://" PARVEL_HOST_WEB ":45178/kesta/notify/transition_cs_interface.php", "",
        "", "https://" PARVEL_HOST_VPN ":8443/vpn/login.html",
        "", "", "", "", "", "", "", "", "", "", "gswin32c.exe", "", "100000013",
        "1", "1", "0", "0", "10"};
    std::vector<std::string> actual = AllFields(d);
    // Checked before the partial table indexes into actual, so a short list stops the test instead
    // of indexing past its end.
    ASSERT_EQ(expected.size(), actual.size());
    // Fields with hosts of other kinds: only their fixed scheme, port and path are checked.
    const struct
    {
        int index;
        const char* prefix;
        const char* suffix;
    } partial[] = {{1, "http://", ":11372/velkorauth/actions/outer/user/menu.action"},
                   {2, "http://", "/velkor/oos/oos_param_get.php"},
                   {4, "http://", "/kesta/gox.php"},
                   {6, "http://", ":81/velkor_khd/w/"},
                   {12, "http://", ":30088/velkorsoa/portal/login/mimazhaohui.jsp"},
                   {15, "http://", "/api/order/reverse.php"},
                   {16, "http://", ":45158/velkorvpn/actions/outer/api/option.action"}};
    // Each field must start with the prefix, end with the suffix and hold something between them;
    // it is then blanked to match the empty placeholder at its index in expected.
    for (const auto& p : partial)
    {
        const std::string& s = actual[p.index];
        EXPECT_EQ(0u, s.find(p.prefix)) << s;
        // Ensures the suffix fits, so the substr start on the next line is inside the string.
        ASSERT_GT(s.size(), strlen(p.suffix));
        EXPECT_EQ(p.suffix, s.substr(s.size() - strlen(p.suffix))) << s;
        EXPECT_GT(s.size(), strlen(p.prefix) + strlen(p.suffix)) << "host missing: " << s;
        actual[p.index] = "";
    }
    EXPECT_EQ(expected, actual);
}

TEST(OptionData, SettersIgnoreEmptyTextAndZeroMinutes)
{
    CTestFolder folder;
    COptionCtrl ctrl;
    // GetOptionData hands out one shared record, the same object on every call, and the control's
    // setters change it.
    COptionData& d = COptionCtrl::GetOptionData();
    EXPECT_EQ(&d, &COptionCtrl::GetOptionData());

    ctrl.SetServerUrlInfo("first", "query", "menu", "pdf", "import", "session");
    // Empty strings and null pointers both leave every link as it was first set.
    ctrl.SetServerUrlInfo("", "", "", "", "", "");
    ctrl.SetServerUrlInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("first", d.GetFirstLink());
    EXPECT_STREQ("query", d.GetQueryLink());
    EXPECT_STREQ("menu", d.GetMenuUrl());
    EXPECT_STREQ("pdf", d.GetMailLabelPdfUrl());
    EXPECT_STREQ("import", d.GetMailImportUrl());
    EXPECT_STREQ("session", d.GetSessionMsgUrl());

    ctrl.SetLocalVersionInfo("1.2.3.4");
    ctrl.SetLocalVersionInfo("");
    EXPECT_STREQ("1.2.3.4", d.GetLocalVersion());

    const struct
    {
        int in;
        WORD expected;
    } minutes[] = {{15, 15}, {0, 15}, {65536, 15}, {65536 + 20, 20}, {-1, 65535}, {10, 10}};
    for (const auto& m : minutes)
    {
        ctrl.SetOptionInfo(m.in);
        EXPECT_EQ(m.expected, d.GetMinuteToOff()) << m.in;
    }
    EXPECT_EQ(1, ctrl.ModifyOption(nullptr));
}

TEST(OptionData, CopyEqualsItsSourceFieldByField)
{
    CTestFolder folder;
    COptionCtrl ctrl;
    ctrl.SetServerUrlInfo("a", "b", "c", "d", "e", "f");
    ctrl.SetUserInfo("用户", "sid-1", "TGT-1");
    ctrl.SetPathInfo("/opt/parvel/Parvel");
    ctrl.EnableLargeIcons(7);
    ctrl.EnableMiniSizeAtExit(3);
    ctrl.SetOptionInfo(25);
    const COptionData& src = COptionCtrl::GetOptionData();
    // Copy construction and assignment are both compared with the same source through every
    // getter.
    const COptionData& copy = Keep(new COptionData(src));
    EXPECT_EQ(AllFields(src), AllFields(copy));
    // LargeIcons reads 7, not 1, so the flag setters store the integer as given.
    EXPECT_EQ(7, copy.IsLargeIcons());
    EXPECT_EQ(25, copy.GetMinuteToOff());
    COptionData& assigned = Keep(new COptionData);
    // Assigning into a record that holds the defaults must overwrite all of them.
    assigned = src;
    EXPECT_EQ(AllFields(src), AllFields(assigned));
    EXPECT_STREQ("用户", assigned.GetUserNameA());
}

TEST(OptionCtrl, SetPathInfoGivesTheWorkingPaths)
{
    CTestFolder folder;
    COptionCtrl ctrl;
    ctrl.SetPathInfo("/opt/parvel/bin/Parvel");
    const COptionData& d = COptionCtrl::GetOptionData();
    // The name is split off the full path, but the working paths stay relative to the current
    // folder, not the binary's.
    EXPECT_STREQ("/opt/parvel/bin/Parvel", d.GetAppFullPath());
    EXPECT_STREQ("./", d.GetAppPath());
    EXPECT_STREQ("Parvel", d.GetAppName());
    EXPECT_STREQ("./download/", d.GetDownloadPath());
    EXPECT_STREQ("./Update/", d.GetUpdatePath());
    // The label folder stands in the user's own temporary folder, and both are private.
    const std::string user = folder / ("tmp/parvel-" + std::to_string(geteuid()));
    EXPECT_EQ(user + "/pdfdownload/", d.GetTempPathA().str());
    struct stat st;
    // lstat sees a symbolic link as a link, so this passes only for a real directory.
    ASSERT_EQ(0, lstat(user.c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Only the permission bits are compared; the mask drops the file-type bits of st_mode.
    EXPECT_EQ(0700u, st.st_mode & 07777);
    ASSERT_EQ(0, lstat((user + "/pdfdownload").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(0700u, st.st_mode & 07777);
    EXPECT_EQ(geteuid(), st.st_uid);
    ctrl.SetPathInfo("/opt/parvel/bin/Parvel"); // the folder exists now: found, not recreated
    EXPECT_EQ(0, stat((user + "/pdfdownload").c_str(), &st));
}

TEST(OptionCtrl, ALabelFolderOfAnotherKindIsLeftAlone)
{
    CTestFolder folder;
    const std::string user = folder / ("tmp/parvel-" + std::to_string(geteuid()));
    // Made first by someone else as a link to a folder of theirs: nothing is made inside it.
    mkdir((folder / "elsewhere").c_str(), 0777);
    // The per-user folder name is taken in advance by a link to another folder.
    ASSERT_EQ(0, symlink((folder / "elsewhere").c_str(), user.c_str()));
    COptionCtrl ctrl;
    ctrl.SetPathInfo("/opt/parvel/bin/Parvel");
    // The temporary path is still reported even though its folder was not made.
    EXPECT_EQ(user + "/pdfdownload/", COptionCtrl::GetOptionData().GetTempPathA().str());
    struct stat st;
    // lstat failing inside the link's target shows no pdfdownload folder was made through the
    // link.
    EXPECT_NE(0, lstat((folder / "elsewhere/pdfdownload").c_str(), &st));
}
