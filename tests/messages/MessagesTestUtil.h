// Helpers of the message store tests: a temporary folder, a look into the database file and a
// watch on the waits for its lock.
#pragma once

// The durations come with <condition_variable>: <chrono> itself does not compile to GBK.
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include "TestFiles.h"

class CTempFolder
{
public:
    CTempFolder() : m_path(MakeTempFolder("murmel")) {}
    ~CTempFolder()
    {
        if (!m_path.empty())
            RemoveFolder(m_path);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// First column of the first row as text ("" when none), through a connection of its own.
inline std::string QueryText(const std::string& dbFile, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(dbFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            result = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

// Local time text "days" days ago, as the server writes occurrence times.
inline std::string DaysAgo(int days)
{
    time_t t = time(nullptr) - static_cast<time_t>(days) * 86400;
    struct tm local;
    localtime_r(&t, &local);
    char buf[32];
    strftime(buf, sizeof(buf), "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

// While it lives, the default SQLite file system is the real one that also tells when a
// connection sleeps in its busy wait: a write waiting for another holder of the file's lock.
class CBusyWatch
{
public:
    CBusyWatch()
    {
        sqlite3_initialize();
        m_pReal = sqlite3_vfs_find(nullptr);
        m_watch.vfs = *m_pReal;
        m_watch.vfs.zName = "busywatch";
        m_watch.vfs.xSleep = &Sleep;
        m_watch.pOwner = this;
        sqlite3_vfs_register(&m_watch.vfs, 1);
    }
    // Connections opened meanwhile must be closed first.
    ~CBusyWatch()
    {
        sqlite3_vfs_unregister(&m_watch.vfs);
        sqlite3_vfs_register(m_pReal, 1);
    }
    CBusyWatch(const CBusyWatch&) = delete;
    CBusyWatch& operator=(const CBusyWatch&) = delete;

    // True once some connection has slept waiting for a lock; waits up to ms for it.
    bool WaitBusy(int ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_busy.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_nSleeps > 0; });
    }

private:
    struct Watch
    {
        sqlite3_vfs vfs;  // first: SQLite hands this back
        CBusyWatch* pOwner;
    };
    static int Sleep(sqlite3_vfs* pVfs, int us)
    {
        CBusyWatch* self = reinterpret_cast<Watch*>(pVfs)->pOwner;
        {
            std::lock_guard<std::mutex> guard(self->m_mutex);
            ++self->m_nSleeps;
        }
        self->m_busy.notify_all();
        return self->m_pReal->xSleep(self->m_pReal, us);
    }

    sqlite3_vfs* m_pReal = nullptr;
    Watch m_watch{};
    std::mutex m_mutex;
    std::condition_variable m_busy;
    int m_nSleeps = 0;
};
