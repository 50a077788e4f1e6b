#include "BenchRun.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include "TestFiles.h"

CBenchRun::CBenchRun(const char* pszFolderPrefix) : m_strFolder(MakeTempFolder(pszFolderPrefix))
{
    m_bInFolder = !m_strFolder.empty() && chdir(m_strFolder.c_str()) == 0;
    if (!m_bInFolder)
        return;
    setenv("PARVEL_MSGBOX_AUTO", "IDOK", 1);
    setenv("PARVEL_MSGBOX_LOG", (m_strFolder + "/msgbox.log").c_str(), 1);
    setenv("PARVEL_SHELL_LOG", (m_strFolder + "/shell.log").c_str(), 1);
    setenv("PARVEL_HKLM_HIVE", (m_strFolder + "/hklm.hive").c_str(), 1);
    setenv("PARVEL_HKCU_HIVE", (m_strFolder + "/hkcu.hive").c_str(), 1);
    setenv("PARVEL_MUTEX_DIR", (m_strFolder + "/mutex").c_str(), 1);
    setenv("PARVEL_AUTOSTART_SYSTEM", (m_strFolder + "/autostart-system").c_str(), 1);
    setenv("PARVEL_AUTOSTART_USER", (m_strFolder + "/autostart-user").c_str(), 1);
}

bool CBenchRun::StartDevnet(const std::vector<std::string>& args)
{
    m_devnet = std::make_unique<CDevnetProcess>(args);
    if (m_devnet->IsReady())
        return true;
    fprintf(stderr, "devnet did not start\n%s", m_devnet->Log().c_str());
    return false;
}

void CBenchRun::End()
{
    m_devnet.reset();
    RemoveFolder(m_strFolder);
}
