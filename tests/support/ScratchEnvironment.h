#pragma once
// A program under test keeps its message boxes, program starts, registry hives and named mutexes
// in its scratch folder, away from the user's and other runs'.
#include <cstdlib>
#include <string>

inline void SetScratchEnvironment(const std::string& strFolder)
{
    setenv("PARVEL_MSGBOX_AUTO", "IDOK", 1);
    setenv("PARVEL_MSGBOX_LOG", (strFolder + "/msgbox.log").c_str(), 1);
    setenv("PARVEL_SHELL_LOG", (strFolder + "/shell.log").c_str(), 1);
    setenv("PARVEL_HKLM_HIVE", (strFolder + "/hklm.hive").c_str(), 1);
    setenv("PARVEL_HKCU_HIVE", (strFolder + "/hkcu.hive").c_str(), 1);
    setenv("PARVEL_MUTEX_DIR", (strFolder + "/mutex").c_str(), 1);
}
