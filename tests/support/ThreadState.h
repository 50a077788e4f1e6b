// A thread of this process as the kernel sees it now (/proc/self/task): whether it still lives, the
// system call it is blocked in and how often it has blocked. A test sees a thread wait at a known
// point instead of waiting a while for something that thread must not do.
#pragma once

#include <dirent.h>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <sys/syscall.h>

struct CThreadState
{
    bool bExists = false;
    long nSyscall = -1;         // the call it is blocked in; -1 while it runs
    unsigned long nBlocks = 0;  // voluntary context switches: one each time it blocked

    bool IsSleeping() const { return nSyscall == SYS_nanosleep || nSyscall == SYS_clock_nanosleep; }
    bool IsInFutexWait() const { return nSyscall == SYS_futex; }

    // Read so that the call is the one the thread blocked in last: the count is the same before
    // and after it.
    static CThreadState Of(long nTid)
    {
        const std::string dir = "/proc/self/task/" + std::to_string(nTid) + "/";
        CThreadState state;
        for (int nTry = 0; nTry < 100; ++nTry)
        {
            state = CThreadState();
            long nBefore = Blocks(dir);
            std::ifstream call(dir + "syscall");
            std::string first;
            if (nBefore < 0 || !(call >> first))
                return state;
            state.bExists = true;
            // "running", or the call's number and arguments (-1 for a thread stopped outside any call).
            if (first != "running")
                state.nSyscall = std::strtol(first.c_str(), nullptr, 10);
            state.nBlocks = (unsigned long)nBefore;
            if (Blocks(dir) == nBefore)
                break;
        }
        return state;
    }

    // The voluntary context switches of the thread whose folder this is; -1 when it is gone.
    static long Blocks(const std::string& dir)
    {
        std::ifstream status(dir + "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                return std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
        return -1;
    }

    // The ids of this process's threads now.
    static std::set<long> AllIds()
    {
        std::set<long> ids;
        if (DIR* pDir = opendir("/proc/self/task"))
        {
            while (dirent* pEntry = readdir(pDir))
                if (pEntry->d_name[0] != '.')
                    ids.insert(std::strtol(pEntry->d_name, nullptr, 10));
            closedir(pDir);
        }
        return ids;
    }
};
