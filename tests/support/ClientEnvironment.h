// The windowing layer started for the whole run in a scratch working folder of its own: message
// boxes are answered at once and logged (msgbox.log), program starts logged (shell.log), and the
// registry hives and named mutexes kept inside the folder. A suite may have the client log there.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "CodePage.h"
#include "GuiEnvironment.h"
#include "OptionCtrl.h"
#include "Scrivo.h"
#include "ScratchEnvironment.h"
#include "TestFiles.h"

class CClientEnvironment : public CGuiEnvironment
{
public:
    // pszFolderPrefix: the scratch folder is "/tmp/<prefix>-XXXXXX".
    CClientEnvironment(const char* pszProgram, const char* pszFolderPrefix)
        : CGuiEnvironment(pszProgram), m_strPrefix(pszFolderPrefix)
    {
    }

    void SetUp() override
    {
        m_strFolder = MakeTempFolder(m_strPrefix);
        ASSERT_FALSE(m_strFolder.empty());
        ASSERT_EQ(0, chdir(m_strFolder.c_str()));
        SetScratchEnvironment(m_strFolder);
        CGuiEnvironment::SetUp();
    }
    void TearDown() override
    {
        CGuiEnvironment::TearDown();
        RemoveFolder(m_strFolder);
    }

    const std::string& Folder() const { return m_strFolder; }

protected:
    // The client logs through Scrivo under ./log/ as pszLogName, and its place (which its other
    // paths follow) is the folder's "Parvel".
    void StartClientLog(const char* pszLogName)
    {
        mkdir("log", 0755);
        COptionCtrl().SetPathInfo((m_strFolder + "/Parvel").c_str());
        Scrivo::setLogPath("./log/");
        Scrivo::setLogLevel(8);
        Scrivo::init(pszLogName);
    }

private:
    std::string m_strPrefix;
    std::string m_strFolder;
};

// The message boxes shown so far as the log holds them: UTF-8, a "caption<TAB>text" line each.
inline std::string MessageBoxLog()
{
    const char* pszLog = getenv("PARVEL_MSGBOX_LOG");
    return pszLog ? ReadFile(pszLog) : std::string();
}

// The same, a line each in GBK.
inline std::vector<std::string> MessageBoxLines()
{
    std::vector<std::string> lines;
    std::istringstream in(MessageBoxLog());
    for (std::string line; std::getline(in, line);)
        lines.push_back(CCodePage::Utf8ToAnsi(line));
    return lines;
}

inline void ClearMessageBoxes()
{
    if (const char* pszLog = getenv("PARVEL_MSGBOX_LOG"))
        std::ofstream(pszLog, std::ios::trunc);
}

// How the next message boxes are answered: "IDOK", "IDYES", "IDNO", ...
inline void AnswerMessageBoxes(const char* pszAnswer)
{
    setenv("PARVEL_MSGBOX_AUTO", pszAnswer, 1);
}

// The programs started so far, a command line each.
inline std::string ShellLog()
{
    const char* pszLog = getenv("PARVEL_SHELL_LOG");
    return pszLog ? ReadFile(pszLog) : std::string();
}

inline void ClearShellLog()
{
    if (const char* pszLog = getenv("PARVEL_SHELL_LOG"))
        std::ofstream(pszLog, std::ios::trunc);
}

// The client's log files under folder/log, one after the other.
inline std::string ClientLogText(const std::string& folder)
{
    std::string text;
    for (const std::string& name : FolderEntries(folder + "/log"))
        text += ReadFile(folder + "/log/" + name);
    return text;
}
