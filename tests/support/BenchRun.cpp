/*
 * Prepares a benchmark run by making a scratch folder the current directory and pointing the
 * scratch environment and autostart paths into it. It keeps devnet until End releases it and
 * removes the folder.
 */
#include "BenchRun.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include "ScratchEnvironment.h"
#include "TestFiles.h"

CBenchRun::CBenchRun(const char* pszFolderPrefix) : m_strFolder(MakeTempFolder(pszFolderPrefix))
{
    // If the folder could not be made or entered, nothing more is set and InFolder() stays false.
    m_bInFolder = !m_strFolder.empty() && chdir(m_strFolder.c_str()) == 0;
    if (!m_bInFolder)
        return;
    SetScratchEnvironment(m_strFolder);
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
