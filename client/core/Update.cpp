// Self-update: asks the update service for the newest version and, when it is newer, downloads
// the updater into the update folder, starts it and closes the sign-on dialog.
#include "Update.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include "FileApi.h"
#include "FileFind.h"
#include "KernelObject.h"
#include "LoginDlg.h"
#include "Mapform.h"
#include "Netvane.h"
#include "OptionCtrl.h"
#include "ProgramTable.h"
#include "ParvelApp.h"
#include "Scrivo.h"
#include "Services.h"
#include "Shell.h"

namespace
{
// Each call reads the locally recorded version through a fresh COptionCtrl. CompareVersion treats
// an empty result as older than any server version.
CString GetLocalVersionText()
{
    COptionCtrl ctrl;
    return ctrl.GetOptionData().GetLocalVersion();
}

CString GetServerVersionText(const UpdateTask* pTask)
{
    return pTask->m_strServerVersion;
}

// The record's text up to its NUL, never past the field.
CString FieldText(const char* pszField, size_t nSize)
{
    // strnlen stops at the field's size, so a field filled to its last byte with no NUL still
    // yields at most sizeof(field) characters.
    return CString(pszField, (int)strnlen(pszField, nSize));
}

// One argument for /bin/sh: the updater's name comes from the server.
std::string ShellQuoted(const char* pszText)
{
    // Wraps the text in single quotes and turns each embedded quote into '\'' (close, escaped
    // quote, reopen). For example, O'Brien becomes 'O'\''Brien'.
    std::string out = "'";
    for (const char* p = pszText; *p; ++p)
    {
        if (*p == '\'')
            out += "'\\''";
        else
            out += *p;
    }
    return out + "'";
}
}  // namespace

// Returns 0 only when the POST fails. A reply that is missing, unsuccessful or unparsable still
// returns 1, leaves the task's version and URL untouched, and CheckNewVersion then compares
// whatever they hold.
int QueryServerVersion(UpdateTask* pTask)
{
    COptionData& options = COptionCtrl::GetOptionData();
    CNetvane* pNet = new CNetvane();
    pNet->AddParam("type", "xml");
    pNet->AddParam("version", GetLocalVersionText());

    char* pszReply = nullptr;
    if (!pNet->DoPost(options.GetUpdateClientUrl(), &pszReply, nullptr, false, false))
    {
        pNet->ReleaseResponse(&pszReply);
        delete pNet;
        return 0;
    }

    if (pszReply)
    {
        // The reply is parsed twice, first for its success flag and then for the version record.
        // calloc starts both records zeroed.
        XML_RESPONSE* pResponse = (XML_RESPONSE*)calloc(1, sizeof(XML_RESPONSE));
        if (pResponse && MF_ParseXml(pszReply, pResponse) && pResponse->success)
        {
            VERSION_INFO* pVersion = (VERSION_INFO*)calloc(1, sizeof(VERSION_INFO));
            if (pVersion && MF_ParseVersion(pszReply, pVersion))
            {
                pTask->m_strServerVersion = FieldText(pVersion->version, sizeof(pVersion->version));
                pTask->m_strUpdaterUrl = FieldText(pVersion->url, sizeof(pVersion->url));
            }
            free(pVersion);
        }
        free(pResponse);
    }

    pNet->ReleaseResponse(&pszReply);
    delete pNet;
    return 1;
}

int CheckNewVersion(UpdateTask* pTask)
{
    if (!QueryServerVersion(pTask))
        return 0;
    // CompareVersion returns 0 when the server is newer, so 0 there becomes 1 here, meaning an
    // update is due.
    return CompareVersion(GetLocalVersionText(), GetServerVersionText(pTask)) == 0 ? 1 : 0;
}

void ParseVersion(const CString& strVersion, int& nFirst, int& nSecond, int& nThird)
{
    std::string s = (const char*)strVersion;
    auto take = [&s](bool bLast) {
        size_t dot = s.find('.');
        std::string part;
        if (dot != std::string::npos)
        {
            part = s.substr(0, dot);
            s = s.substr(dot + 1);
        }
        else if (bLast)
            part = s;
        return atoi(part.c_str());
    };
    nFirst = take(false);
    nSecond = take(false);
    nThird = take(true);
}

// Returns 0 (update) when the local version is empty or the server's is higher at the first
// differing part. Returns 1 when the server's is empty, equal or lower. Local 2.9.5 against server
// 2.10.0: first parts equal, 10 > 9, so 0.
int CompareVersion(const CString& strLocal, const CString& strServer)
{
    if (strLocal.IsEmpty())
        return 0;
    if (strServer.IsEmpty())
        return 1;

    int nLocal1 = 0, nLocal2 = 0, nLocal3 = 0;
    int nServer1 = 0, nServer2 = 0, nServer3 = 0;
    ParseVersion(strLocal, nLocal1, nLocal2, nLocal3);
    ParseVersion(strServer, nServer1, nServer2, nServer3);
    if (nServer1 > nLocal1)
        return 0;
    if (nServer1 == nLocal1 && nServer2 > nLocal2)
        return 0;
    if (nServer1 == nLocal1 && nServer2 == nLocal2 && nServer3 > nLocal3)
        return 0;
    return 1;
}

void DeleteFilesInFolder(const CString& strFolder)
{
    CFileFind finder;
    // The folder is joined directly to *.*, so the update path has to end in a separator.
    BOOL bWorking = finder.FindFile(strFolder + "*.*");
    while (bWorking)
    {
        // As CFileFind requires, FindNextFile runs before the first entry is read. It returns
        // FALSE on the last entry, which is still handled in this pass.
        bWorking = finder.FindNextFile();
        if (finder.IsDirectory())
            continue;
        // A file that cannot go stays; the download replaces what it needs.
        DeleteFile(finder.GetFilePath());
    }
    finder.Close();
}

int UpdateProgressCallback(void* pContext, double dTotal, double dDone)
{
    // pContext is the dialog DownloadAndRunUpdater passes as the caller; without one, progress is
    // ignored. With 512 of 2048 bytes done, the bar is set to 25.
    CLoginDlg* pDlg = (CLoginDlg*)pContext;
    if (!pDlg)
        return 0;
    // No size known yet: stay at the start rather than divide by nothing.
    int nPos = dTotal > 0 ? (int)(dDone * 100 / dTotal) : 0;
    ::SendMessage(pDlg->m_progress.GetSafeHwnd(), PBM_SETPOS, (WPARAM)nPos, 0);
    return 0;
}

int DownloadAndRunUpdater(UpdateTask* pTask)
{
    if (pTask->m_strUpdaterUrl.IsEmpty())
        return 0;

    CString strUrl = pTask->m_strUpdaterUrl;
    int nSlash = strUrl.ReverseFind('/');
    // For .../files/setup.exe the local name is setup.exe; a URL with no slash is used whole as
    // the name.
    CString strFileName = nSlash >= 0 ? strUrl.Mid(nSlash + 1) : strUrl;
    CString strUpdatePath = COptionCtrl::GetOptionData().GetUpdatePath();
    CString strLocalPath = strUpdatePath + strFileName;

    // The folder is cleared before the download writes into it.
    DeleteFilesInFolder(strUpdatePath);

    // The caller dialog receives progress. Success needs both a true result and the file present
    // on disk.
    if (DownloadFile(strUrl, strLocalPath, &UpdateProgressCallback, pTask->m_pCaller) &&
        PathFileExists(strLocalPath))
    {
        CString strCommand = CString("cmd /c ") + strLocalPath;
        // A WinExec result of 31 or less means it failed; the path is then converted by
        // CProgramTable::ToFileName, shell-quoted and run through system(). Either way the
        // function reports 1.
        if (WinExec(strCommand, SW_HIDE) <= 31)
            system(ShellQuoted(CProgramTable::ToFileName((const char*)strLocalPath).c_str()).c_str());
        return 1;
    }

    // A failed download is reported to the caller here, which is why RunUpdate reports only the
    // empty-URL case itself.
    if (pTask->m_pCaller)
        pTask->m_pCaller->ShowUpdateFailed();
    return 0;
}

void RunUpdate(UpdateTask* pTask)
{
    // The dialog waits with its buttons disabled: whatever ends the run without closing it
    // gives it its exit button back.
    if (!CheckNewVersion(pTask))
    {
        Scrivo::trace("未检测到新版本");
        if (pTask->m_pCaller)
            pTask->m_pCaller->ShowUpdateFailed();
        return;
    }

    if (!DownloadAndRunUpdater(pTask))
    {
        Scrivo::trace("下载更新程序失败");
        if (pTask->m_strUpdaterUrl.IsEmpty() && pTask->m_pCaller)
            pTask->m_pCaller->ShowUpdateFailed();
        theApp.CloseWaitDialog();
        return;
    }

    // After the updater starts, the wait dialog closes, and IDCANCEL, sent synchronously to the
    // sign-on dialog, closes that dialog too.
    theApp.CloseWaitDialog();
    Scrivo::trace("关闭调用更新的窗口");
    if (pTask->m_pCaller)
        ::SendMessage(pTask->m_pCaller->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
}

UINT UpdateThreadProc(LPVOID pParam)
{
    // Its existence tells a new start that an update is running.
    HANDLE hMutex = CreateMutex(nullptr, FALSE, PARVEL_UPDATE_MUTEX);
    // The task lives on this thread's stack for the whole run; pParam is the sign-on dialog that
    // receives progress and results.
    UpdateTask task((CLoginDlg*)pParam);
    RunUpdate(&task);
    // Closing the handle ends this thread's hold on the named mutex.
    if (hMutex)
        CloseHandle(hMutex);
    return 0;
}
