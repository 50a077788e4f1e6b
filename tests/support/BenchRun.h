// A benchmark program's run of the client in this process: a scratch working folder of its own,
// where message boxes are answered at once and logged, program starts logged, and the registry
// hives, named mutexes and autostart entries kept; and devnet on free ports.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include "DevnetProcess.h"

class CBenchRun
{
public:
    // pszFolderPrefix: the folder is "/tmp/<prefix>-XXXXXX"; InFolder() tells whether it is in use.
    explicit CBenchRun(const char* pszFolderPrefix);

    bool InFolder() const { return m_bInFolder; }
    const std::string& Folder() const { return m_strFolder; }

    // Starts devnet with these arguments; false, with its log on stderr, when it did not start.
    bool StartDevnet(const std::vector<std::string>& args = {});
    CDevnetProcess& Devnet() { return *m_devnet; }

    // Stops devnet and removes the folder; left as they are, they stay for a look after a failure.
    void End();

private:
    std::string m_strFolder;
    bool m_bInFolder = false;
    std::unique_ptr<CDevnetProcess> m_devnet;
};
