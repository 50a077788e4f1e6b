/*
 * Exercises the Win32-style event, thread, mutex, critical section and tick-count calls with
 * gtest. Each test creates its own handles, drives them from the test thread and from workers
 * started with CreateThread or _beginthreadex, and closes them at the end. Workers report back
 * through the shared atomics g_ran and g_released, which tests reset before use, or through exit
 * codes read with GetExitCodeThread. Timing checks use short waits with loose bounds so that
 * scheduler and tick granularity do not make them fail.
 */
#include <gtest/gtest.h>
#include <atomic>
#include "CriticalSection.h"
#include "KernelObject.h"

namespace
{
// Set only by ReturnParam, so a test can tell whether a suspended thread's body has run yet.
std::atomic<int> g_ran{0};

DWORD WINAPI ReturnParam(LPVOID p)
{
    g_ran = 1;
    // The parameter comes back as the exit code, so the test that passes 55 reads 55 from
    // GetExitCodeThread.
    return (DWORD)(uintptr_t)p;
}

DWORD WINAPI WaitOnEventThenReturn(LPVOID p)
{
    // The 5 s bound lets the thread end with exit code 7 even if the event is never set, so no
    // test can hang on it.
    WaitForSingleObject((HANDLE)p, 5000);
    return 7;
}

std::atomic<int> g_released{0};

// Counts only real releases; a 5 s time-out leaves g_released unchanged, so a missing SetEvent
// shows up as a low count.
DWORD WINAPI CountReleaseOfEvent(LPVOID p)
{
    if (WaitForSingleObject((HANDLE)p, 5000) == WAIT_OBJECT_0)
        ++g_released;
    return 0;
}

// Writes through the caller's int and returns 3, so the test can check both shared memory and the
// CRT thread's exit code.
unsigned CrtThread(void* p)
{
    *(int*)p = 42;
    return 3;
}
} // namespace

TEST(Event, AutoResetReleasesOneWaitThenTimesOut)
{
    HANDLE h = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, h);
    DWORD t0 = GetTickCount();
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(h, 80));
    // Asks for 70 ms rather than the full 80 so that tick granularity cannot fail the check.
    EXPECT_GE(GetTickCount() - t0, 70u);
    ASSERT_TRUE(SetEvent(h));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(h, 0)); // consumed by the first wait
    EXPECT_TRUE(CloseHandle(h));
}

TEST(Event, EachAutoResetSetReleasesOneOfTwoWaiters)
{
    g_released = 0;
    HANDLE hEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE hThreads[2] = {CreateThread(nullptr, 0, CountReleaseOfEvent, hEvent, 0, nullptr),
                          CreateThread(nullptr, 0, CountReleaseOfEvent, hEvent, 0, nullptr)};
    ASSERT_NE(nullptr, hThreads[0]);
    ASSERT_NE(nullptr, hThreads[1]);
    SetEvent(hEvent);
    // Polls for up to 5 s until either waiter has been released; the 10 ms wait on the first
    // thread only paces the loop, since either thread may be the one that wakes.
    for (DWORD t0 = GetTickCount(); g_released < 1 && GetTickCount() - t0 < 5000;)
        WaitForSingleObject(hThreads[0], 10);
    EXPECT_EQ(1, g_released.load());
    // The one Set is taken: the other waiter still waits.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hEvent, 0));
    SetEvent(hEvent);
    // The second Set releases the remaining waiter, so both threads end and the count reaches 2.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThreads[0], 5000));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThreads[1], 5000));
    EXPECT_EQ(2, g_released.load());
    // Each Set was consumed by exactly one waiter, so none is left pending.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hEvent, 0));
    CloseHandle(hThreads[0]);
    CloseHandle(hThreads[1]);
    CloseHandle(hEvent);
}

TEST(Event, ManualResetStaysSignalledUntilReset)
{
    HANDLE h = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 0));
    ResetEvent(h);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(h, 20));
    CloseHandle(h);
}

TEST(Event, SetFromAnotherThreadWakesTheWaiter)
{
    HANDLE hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hThread = CreateThread(nullptr, 0, WaitOnEventThenReturn, hEvent, 0, nullptr);
    ASSERT_NE(nullptr, hThread);
    // After 50 ms the thread is still blocked in its wait, so it has no exit code yet.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hThread, 50));
    DWORD dwCode = 0;
    EXPECT_TRUE(GetExitCodeThread(hThread, &dwCode));
    EXPECT_EQ(STILL_ACTIVE, dwCode);
    SetEvent(hEvent);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, 5000));
    EXPECT_TRUE(GetExitCodeThread(hThread, &dwCode));
    EXPECT_EQ(7u, dwCode);
    CloseHandle(hThread);
    CloseHandle(hEvent);
}

TEST(Thread, SuspendedThreadRunsOnlyAfterResume)
{
    g_ran = 0;
    DWORD dwId = 0;
    HANDLE h = CreateThread(nullptr, 0, ReturnParam, (LPVOID)(uintptr_t)55, CREATE_SUSPENDED, &dwId);
    ASSERT_NE(nullptr, h);
    EXPECT_NE(0u, dwId);
    EXPECT_NE(GetCurrentThreadId(), dwId);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(h, 50));
    EXPECT_EQ(0, g_ran.load());
    // ResumeThread returns the previous suspend count, which is 1 for a thread created with
    // CREATE_SUSPENDED.
    EXPECT_EQ(1u, ResumeThread(h));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 5000));
    EXPECT_EQ(1, g_ran.load());
    DWORD dwCode = 0;
    GetExitCodeThread(h, &dwCode);
    EXPECT_EQ(55u, dwCode);
    // The thread has already ended, so the previous suspend count is 0.
    EXPECT_EQ(0u, ResumeThread(h));
    CloseHandle(h);
}

TEST(Thread, BeginThreadExWithSuspendAndResume)
{
    int value = 0;
    unsigned id = 0;
    // The 64 KiB stack size and the CREATE_SUSPENDED init flag pass through _beginthreadex; the
    // thread writes nothing until it is resumed.
    uintptr_t h = _beginthreadex(nullptr, 64 * 1024, CrtThread, &value, CREATE_SUSPENDED, &id);
    ASSERT_NE(0u, h);
    EXPECT_NE(0u, id);
    ResumeThread((HANDLE)h);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject((HANDLE)h, 5000));
    EXPECT_EQ(42, value);
    DWORD dwCode = 0;
    GetExitCodeThread((HANDLE)h, &dwCode);
    EXPECT_EQ(3u, dwCode);
    CloseHandle((HANDLE)h);
}

TEST(Thread, HandleClosedWhileRunningIsSafe)
{
    HANDLE hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hThread = CreateThread(nullptr, 0, WaitOnEventThenReturn, hEvent, 0, nullptr);
    // The only handle is closed while the thread is still blocked, and the thread keeps running.
    EXPECT_TRUE(CloseHandle(hThread));
    EXPECT_FALSE(CloseHandle(hThread)); // a handle closes once
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    SetEvent(hEvent);
    Sleep(50); // the thread ends on its own reference
    CloseHandle(hEvent);
}

TEST(KernelObject, InvalidHandles)
{
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject((HANDLE)0x1234, 0));
    HANDLE hEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // A non-thread handle makes ResumeThread return (DWORD)-1, and ReleaseMutex fails on it.
    EXPECT_EQ((DWORD)-1, ResumeThread(hEvent)); // not a thread
    EXPECT_FALSE(ReleaseMutex(hEvent));
    CloseHandle(hEvent);
    // Once closed, the handle is rejected.
    EXPECT_FALSE(SetEvent(hEvent));
}

TEST(Mutex, UnnamedOwnershipIsPerThreadAndRecursive)
{
    // Created already owned, so the wait below takes it a second time and two releases are needed.
    HANDLE h = CreateMutex(nullptr, TRUE, nullptr);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 0)); // again, by the owner
    struct ARGS
    {
        HANDLE h;
        DWORD result;
    } args = {h, 0};
    // Waits only 30 ms, and releases the mutex if it got it, so an exiting thread never leaves it
    // owned.
    auto probe = [](LPVOID p) -> DWORD {
        ARGS* a = (ARGS*)p;
        a->result = WaitForSingleObject(a->h, 30);
        if (a->result == WAIT_OBJECT_0)
            ReleaseMutex(a->h);
        return 0;
    };
    HANDLE t = CreateThread(nullptr, 0, probe, &args, 0, nullptr);
    WaitForSingleObject(t, 5000);
    CloseHandle(t);
    EXPECT_EQ(WAIT_TIMEOUT, args.result);
    // The two releases match the two acquisitions, the initial ownership and the recursive wait; a
    // third fails.
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_FALSE(ReleaseMutex(h)); // not owned any more
    t = CreateThread(nullptr, 0, probe, &args, 0, nullptr);
    WaitForSingleObject(t, 5000);
    CloseHandle(t);
    EXPECT_EQ(WAIT_OBJECT_0, args.result);
    CloseHandle(h);
}

TEST(CriticalSection, RecursiveAndExclusive)
{
    // Static so that the lambda below needs no capture and converts to a thread routine pointer.
    static CCriticalSection cs;
    static int counter = 0;
    cs.Lock();
    cs.Lock(); // the owner enters again
    auto bump = [](LPVOID) -> DWORD {
        for (int i = 0; i < 1000; ++i)
        {
            cs.Lock();
            ++counter;
            cs.Unlock();
        }
        return 0;
    };
    HANDLE t = CreateThread(nullptr, 0, bump, nullptr, 0, nullptr);
    // The worker blocks on its first Lock while this thread holds the section twice, so the
    // counter stays 0.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(t, 50)); // blocked while we hold it
    EXPECT_EQ(0, counter);
    // Both Unlocks are needed before the worker can enter, one for each Lock above.
    cs.Unlock();
    cs.Unlock();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t, 5000));
    EXPECT_EQ(1000, counter);
    CloseHandle(t);
}

TEST(Time, TickCountAdvancesWithSleep)
{
    DWORD t0 = GetTickCount();
    Sleep(30);
    DWORD dt = GetTickCount() - t0;
    // 29 rather than 30 allows for tick rounding; 2000 only catches a tick count that jumps far
    // ahead.
    EXPECT_GE(dt, 29u);
    EXPECT_LT(dt, 2000u);
}
