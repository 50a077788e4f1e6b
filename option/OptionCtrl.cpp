/*
 * Keeps the program's options in one static COptionData, mirrors some of them as lines of the
 * option file through g_optionFileStore, and keeps the auto-start value in the machine's Run key.
 * LoadOptionFile copies stored values into the data, or writes a new file from the defaults when
 * none can be read. The setters change the data and, for stored values, the file line, then call
 * WriteChanged, so setting a value that has not changed causes no disk write. The auto-run calls
 * use the program name that SetPathInfo sets, and do nothing until it has run.
 */
#include "OptionCtrl.h"

#include <cerrno>
#include <cstdlib>
#include <climits>
#include "FileFind.h"
#include "LRegistry.h"
#include "OptionFileStore.h"

namespace
{
const char s_fileName[] = "VelkorOption.cfg";
const char s_optionSection[] = "OptionData";
const char s_runTimeSection[] = "RunTimeInfo";
const char s_runKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// A decimal integer as the C runtime reads it: leading blanks, a sign, digits; 0 for text.
int ToInt(const CString& s)
{
    errno = 0;
    // strtoll reads into 64 bits, so a number outside int is clamped rather than wrapped:
    // "3000000000" gives INT_MAX. Text beyond the long long range is already clamped by strtoll,
    // and then clamped to INT_MAX or INT_MIN here.
    long long v = strtoll(s, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return (int)v;
}

CString FromInt(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}
} // namespace

// The name is set before any read or write; every COptionCtrl sets the same name on the one global
// store.
COptionCtrl::COptionCtrl() { g_optionFileStore.SetFileName(s_fileName); }

COptionCtrl::~COptionCtrl() {}

COptionCtrl& COptionCtrl::operator=(const COptionCtrl&) { return *this; }

COptionData& COptionCtrl::GetOptionData()
{
    // A function-local static, built on first use and shared by every COptionCtrl.
    static COptionData s_optionData;
    return s_optionData;
}

void COptionCtrl::LoadOptionFile()
{
    if (!g_optionFileStore.ReadAll())
    {
        SaveOptionToFile(); // first start: the file is made from the defaults
        return;
    }
    COptionData& data = GetOptionData();
    // Any non-empty FirstRun value, including the "0" that SetNotFirstRun writes, marks a later
    // run; a missing key reads as empty.
    if (!g_optionFileStore.GetValue(s_optionSection, "FirstRun", "").IsEmpty())
        data.SetNotFirstRun();
    // Each GetValue rereads the whole file. A missing key reads as empty, which ToInt turns into
    // 0.
    data.MiniSizeAtExit(ToInt(g_optionFileStore.GetValue(s_optionSection, "MiniSizeAtExit", "")));
    data.UseLargeIcons(ToInt(g_optionFileStore.GetValue(s_optionSection, "LargeIcons", "")));
    // The cast to WORD keeps the low 16 bits, so a stored 70000 becomes 4464.
    data.SetMinuteToOff((WORD)ToInt(g_optionFileStore.GetValue(s_optionSection, "MinuteToOff", "")));
    data.SetLocalVersion(g_optionFileStore.GetValue(s_optionSection, "LocalVersion", ""));
    data.SetUserName(g_optionFileStore.GetValue(s_runTimeSection, "UserName", ""));
    data.SetPrinter(g_optionFileStore.GetValue(s_runTimeSection, "PrinterName", ""));
}

void COptionCtrl::SaveOptionToFile()
{
    COptionData& data = GetOptionData();
    // Only these two values are set here; WriteAll stores them together with every other line read
    // before.
    g_optionFileStore.SetValue(s_optionSection, "MiniSizeAtExit", FromInt(data.IsMiniSizeAtExit()));
    g_optionFileStore.SetValue(s_optionSection, "MinuteToOff", FromInt(data.GetMinuteToOff()));
    g_optionFileStore.WriteAll();
}

void COptionCtrl::SetServerUrlInfo(const char* pszFirstLink, const char* pszQueryLink, const char* pszMenuUrl,
                                   const char* pszMailLabelPdfUrl, const char* pszMailImportUrl,
                                   const char* pszSessionMsgUrl)
{
    COptionData& data = GetOptionData();
    data.SetFirstLink(pszFirstLink);
    data.SetQueryLink(pszQueryLink);
    data.SetMenuUrl(pszMenuUrl);
    data.SetMailLabelPdfUrl(pszMailLabelPdfUrl);
    data.SetMailImportUrl(pszMailImportUrl);
    data.SetSessionMsgUrl(pszSessionMsgUrl);
}

void COptionCtrl::SetUserInfo(const char* pszUserName, const char* pszSessionId, const char* pszTGT)
{
    COptionData& data = GetOptionData();
    data.SetUserName(pszUserName);
    // A null name is stored as an empty value, which SetValue writes as the bare key without '='.
    g_optionFileStore.SetValue(s_runTimeSection, "UserName", pszUserName ? pszUserName : "");
    g_optionFileStore.WriteChanged();
    data.SetSessionId(pszSessionId);
    data.SetTGT(pszTGT);
}

void COptionCtrl::SetPathInfo(const char* pszFullPath)
{
    char szDrive[3] = "";
    char szDir[260] = "";
    char szName[256] = "";
    char szExt[256] = "";
    // Only the name and extension are used: "C:\\app\\Velkor.exe" gives "Velkor" and ".exe", so
    // the app name is "Velkor.exe".
    _splitpath_s(pszFullPath ? pszFullPath : "", szDrive, sizeof(szDrive), szDir, sizeof(szDir), szName, sizeof(szName),
                 szExt, sizeof(szExt));

    const CString strAppPath = "./"; // the working folder
    const CString strAppName = CString(szName) + szExt;
    const CString strDownloadPath = strAppPath + "download/";
    const CString strUpdatePath = strAppPath + "Update/";
    char szTemp[260] = "";
    if (GetTempPath(sizeof(szTemp), szTemp) >= sizeof(szTemp))
        szTemp[0] = '\0'; // too long for the buffer: fall back to the working folder
    // After the fallback this is the relative "pdfdownload/".
    const CString strTempPath = CString(szTemp) + "pdfdownload/";
    // Labels wait here for the printer: no other user may read or swap them. A folder that
    // cannot be made private is left alone; the label worker refuses it.
    if (!szTemp[0] || CreatePrivateDirectory(szTemp))
        CreatePrivateDirectory(strTempPath);

    COptionData& data = GetOptionData();
    data.SetAppFullPath(pszFullPath);
    data.SetAppPath(strAppPath);
    data.SetAppName(strAppName);
    data.SetDownloadPath(strDownloadPath);
    data.SetUpdatePath(strUpdatePath);
    data.SetTempPath(strTempPath);
}

void COptionCtrl::SetPrinterInfo(const char* pszPrinter)
{
    GetOptionData().SetPrinter(pszPrinter);
    g_optionFileStore.SetValue(s_runTimeSection, "PrinterName", pszPrinter ? pszPrinter : "");
    g_optionFileStore.WriteChanged();
}

void COptionCtrl::SetLocalVersionInfo(const char* pszVersion) { GetOptionData().SetLocalVersion(pszVersion); }

void COptionCtrl::SetOptionInfo(int nMinutes) { GetOptionData().SetMinuteToOff((WORD)nMinutes); }

int COptionCtrl::ModifyOption(HWND) { return 1; }

int COptionCtrl::IsAutoRun()
{
    const CString strName = GetOptionData().GetAppName();
    if (strName.IsEmpty())
        return 0; // no program name yet: there is no value to look for
    CLRegistry reg;
    // A program is counted as auto-run when this key holds a value named after it.
    if (!reg.Open(HKEY_LOCAL_MACHINE, s_runKey, KEY_ALL_ACCESS))
        return 0;
    return reg.QueryValue(strName) ? 1 : 0;
}

void COptionCtrl::EnableAutoRun(int bEnable)
{
    COptionData& data = GetOptionData();
    const CString strName = data.GetAppName();
    if (strName.IsEmpty())
        return;
    CLRegistry reg;
    if (!reg.Open(HKEY_LOCAL_MACHINE, s_runKey, KEY_ALL_ACCESS))
        return;
    // The command is the app folder followed by the name, for example "./Velkor.exe".
    const CString strCommand = data.GetAppPath() + strName;
    // Present and enabling rewrites the value, present and disabling deletes it, absent and
    // enabling adds it, and absent and disabling leaves the key alone.
    if (reg.QueryValue(strName))
    {
        if (bEnable)
            reg.WriteString(strCommand, strName);
        else
            reg.DeleteValue(strName);
    }
    else if (bEnable)
        reg.WriteString(strCommand, strName);
    reg.Close();
}

void COptionCtrl::EnableMiniSizeAtExit(int nValue)
{
    GetOptionData().MiniSizeAtExit(nValue);
    g_optionFileStore.SetValue(s_optionSection, "MiniSizeAtExit", FromInt(nValue));
    g_optionFileStore.WriteChanged();
    // Changing this option also marks the program as run before, with a file write of its own.
    SetNotFirstRun();
}

void COptionCtrl::EnableLargeIcons(int nValue)
{
    GetOptionData().UseLargeIcons(nValue);
    g_optionFileStore.SetValue(s_optionSection, "LargeIcons", FromInt(nValue));
    g_optionFileStore.WriteChanged();
}

void COptionCtrl::SetNotFirstRun()
{
    GetOptionData().SetNotFirstRun();
    // This "0" makes LoadOptionFile's non-empty test call SetNotFirstRun on the next start.
    g_optionFileStore.SetValue(s_optionSection, "FirstRun", "0");
    g_optionFileStore.WriteChanged();
}
