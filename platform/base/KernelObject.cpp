/*
 * Provides a set of Windows kernel calls on Linux: handles, waits, events, threads and tick time.
 * Each object counts references and, separately, open handles. A handle is the object's address
 * and is valid only while the object is in the global handle table, so a closed or foreign handle
 * is refused. Entry points turn a handle into a held reference, work on the object, then release
 * it, so a concurrent CloseHandle cannot delete the object during the call. The base Wait polls
 * TryWaitLocked under m_lock and sleeps on m_cond; events use a futex word instead.
 */
#include "KernelObject.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <linux/futex.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>
#include <unordered_set>

namespace
{
// Objects that have open handles. Never destroyed: handles may be closed from static destructors.
struct CHandleTable
{
    std::mutex m_lock;
    // Holds each object once, however many handles it has; the object's own m_nHandles counts
    // them.
    std::unordered_set<CKernelObject*> m_open;
};

CHandleTable& HandleTable()
{
    static CHandleTable* s_table = new CHandleTable;
    return *s_table;
}
} // namespace

// Starts with one reference, the creator's; creators drop it after OpenHandle has added the
// handle's reference.
CKernelObject::CKernelObject() : m_nRefs(1), m_nHandles(0) {}

CKernelObject::~CKernelObject() {}

void CKernelObject::AddRef() { __atomic_add_fetch(&m_nRefs, 1, __ATOMIC_RELAXED); }

void CKernelObject::Release()
{
    // Acquire-release ordering, so the thread that reaches zero sees every write other threads
    // made before their Release.
    if (__atomic_sub_fetch(&m_nRefs, 1, __ATOMIC_ACQ_REL) == 0)
        delete this;
}

HANDLE CKernelObject::OpenHandle()
{
    CHandleTable& table = HandleTable();
    std::lock_guard<std::mutex> guard(table.m_lock);
    // The object enters the table only with its first handle; later handles only raise the count.
    if (m_nHandles++ == 0)
        table.m_open.insert(this);
    // Each handle holds a reference, which CloseHandle drops.
    AddRef();
    return (HANDLE)this;
}

CKernelObject* CKernelObject::FromHandle(HANDLE h)
{
    CHandleTable& table = HandleTable();
    std::lock_guard<std::mutex> guard(table.m_lock);
    auto it = table.m_open.find((CKernelObject*)h);
    if (it == table.m_open.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    (*it)->AddRef();
    return *it;
}

BOOL CKernelObject::CloseHandle(HANDLE h)
{
    CKernelObject* pObject = nullptr;
    {
        CHandleTable& table = HandleTable();
        std::lock_guard<std::mutex> guard(table.m_lock);
        auto it = table.m_open.find((CKernelObject*)h);
        if (it == table.m_open.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        pObject = *it;
        // The object leaves the table with its last handle, so later calls with this handle are
        // refused.
        if (--pObject->m_nHandles == 0)
            table.m_open.erase(it);
    }
    // Checked again after the lock is dropped: if an OpenHandle came in meanwhile,
    // OnLastHandleClosed is not called.
    if (!pObject->HasOpenHandle())
        pObject->OnLastHandleClosed();
    // Drops the reference this handle held; the object is deleted here when nothing else holds it.
    pObject->Release();
    return TRUE;
}

bool CKernelObject::HasOpenHandle()
{
    CHandleTable& table = HandleTable();
    std::lock_guard<std::mutex> guard(table.m_lock);
    return m_nHandles > 0;
}

DWORD CKernelObject::Wait(DWORD dwMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    // An INFINITE wait skips every deadline test, so its deadline is built from 0 ms.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(dwMilliseconds == INFINITE ? 0 : dwMilliseconds);
    // PollInterval decides how often the state is rechecked without a Signal; when both it and the
    // wait are INFINITE, only a Signal wakes the wait.
    const DWORD dwPoll = PollInterval();

    std::unique_lock<std::mutex> lock(m_lock);
    for (;;)
    {
        if (TryWaitLocked())
            return WAIT_OBJECT_0;
        const Clock::time_point now = Clock::now();
        if (dwMilliseconds != INFINITE && now >= deadline)
            return WAIT_TIMEOUT;
        if (dwPoll == INFINITE && dwMilliseconds == INFINITE)
        {
            m_cond.wait(lock);
            continue;
        }
        Clock::time_point until = dwMilliseconds == INFINITE ? Clock::time_point::max() : deadline;
        // A 500 ms wait with a 50 ms poll wakes at least every 50 ms to recheck, and returns
        // WAIT_TIMEOUT once 500 ms have passed.
        if (dwPoll != INFINITE && now + std::chrono::milliseconds(dwPoll) < until)
            until = now + std::chrono::milliseconds(dwPoll);
        m_cond.wait_until(lock, until);
    }
}

// Wakes every waiter to recheck TryWaitLocked, so the state must be changed before this is called.
void CKernelObject::Signal() { m_cond.notify_all(); }

BOOL CloseHandle(HANDLE hObject) { return CKernelObject::CloseHandle(hObject); }

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    CKernelObject* pObject = CKernelObject::FromHandle(hHandle);
    if (!pObject)
        return WAIT_FAILED;
    // The held reference keeps the object alive for the whole wait, even if the handle is closed
    // meanwhile.
    DWORD dwResult = pObject->Wait(dwMilliseconds);
    pObject->Release();
    return dwResult;
}

// ---- Events ----

namespace
{
// An event is one word waited on with a futex: a wait per animation frame is one timed system
// call, where a condition variable's wait also wakes its mutex on the way out.
class CEventObject : public CKernelObject
{
public:
    CEventObject(bool bManualReset, bool bInitialState) : m_bManualReset(bManualReset), m_nSignalled(bInitialState) {}

    void Set()
    {
        // The word is set before the waiters are read: a waiter counted too late to be woken still
        // finds the word set on its next TryWaitLocked.
        m_nSignalled.store(1);
        // Wakes every waiter (INT_MAX); for an auto-reset event only one of them wins the
        // compare-exchange and the rest wait again.
        if (m_nWaiters.load() > 0)
            syscall(SYS_futex, &m_nSignalled, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    }
    // Wakes no one; a manual-reset event then simply reads as unset.
    void Reset() { m_nSignalled.store(0); }

    DWORD Wait(DWORD dwMilliseconds) override
    {
        if (TryWaitLocked())
            return WAIT_OBJECT_0;
        // A zero wait is a single check, with no system call.
        if (dwMilliseconds == 0)
            return WAIT_TIMEOUT;
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += dwMilliseconds / 1000;
        // From 1.8 s into a second, a 2500 ms wait adds 2 s and 1.3e9 ns, which carries to 3 s and
        // 0.3e9 ns.
        deadline.tv_nsec += (long)(dwMilliseconds % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L)
        {
            ++deadline.tv_sec;
            deadline.tv_nsec -= 1000000000L;
        }
        // Counted before the word is looked at, so a Set that finds no waiter leaves a word this
        // wait sees as set.
        m_nWaiters.fetch_add(1);
        DWORD dwResult = WAIT_TIMEOUT;
        for (;;)
        {
            if (TryWaitLocked())
            {
                dwResult = WAIT_OBJECT_0;
                break;
            }
            // FUTEX_WAIT_BITSET takes an absolute time on the monotonic clock; no time-out waits
            // for ever.
            long r = syscall(SYS_futex, &m_nSignalled, FUTEX_WAIT_BITSET_PRIVATE, 0,
                             dwMilliseconds == INFINITE ? nullptr : &deadline, nullptr, FUTEX_BITSET_MATCH_ANY);
            // Any other return, such as a wake, EAGAIN because the word was no longer 0, or EINTR,
            // loops back to try the claim again.
            if (r == -1 && errno == ETIMEDOUT)
            {
                // One last try at the time-out, so a Set that lands right at the deadline is not
                // missed.
                if (TryWaitLocked())
                    dwResult = WAIT_OBJECT_0;
                break;
            }
        }
        m_nWaiters.fetch_sub(1);
        return dwResult;
    }

protected:
    bool TryWaitLocked() override
    {
        // Manual reset: reading leaves the event set for every waiter.
        if (m_bManualReset)
            return m_nSignalled.load() != 0;
        int nSet = 1;
        // Auto reset: only the caller whose exchange turns 1 into 0 succeeds, so one Set releases
        // one wait.
        return m_nSignalled.compare_exchange_strong(nSet, 0);
    }

private:
    static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
                  "the futex word is the atomic itself");
    bool m_bManualReset;
    std::atomic<int> m_nSignalled;
    std::atomic<int> m_nWaiters{0};
};

// Returns the object only when the handle is live and of type T; on success pHeld holds a
// reference the caller must Release, and otherwise pHeld is null.
template <class T> T* ObjectOf(HANDLE h, CKernelObject*& pHeld)
{
    pHeld = CKernelObject::FromHandle(h);
    T* p = dynamic_cast<T*>(pHeld);
    if (pHeld && !p)
    {
        pHeld->Release();
        pHeld = nullptr;
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return p;
}
} // namespace

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR)
{
    CEventObject* pEvent = new CEventObject(bManualReset != FALSE, bInitialState != FALSE);
    // The handle's reference keeps the event alive once the creator's reference is dropped.
    HANDLE h = pEvent->OpenHandle();
    pEvent->Release();
    SetLastError(ERROR_SUCCESS);
    return h;
}

BOOL SetEvent(HANDLE hEvent)
{
    CKernelObject* pHeld;
    CEventObject* pEvent = ObjectOf<CEventObject>(hEvent, pHeld);
    if (!pEvent)
        return FALSE;
    pEvent->Set();
    pHeld->Release();
    return TRUE;
}

BOOL ResetEvent(HANDLE hEvent)
{
    CKernelObject* pHeld;
    CEventObject* pEvent = ObjectOf<CEventObject>(hEvent, pHeld);
    if (!pEvent)
        return FALSE;
    pEvent->Reset();
    pHeld->Release();
    return TRUE;
}

// ---- Threads ----

namespace
{
class CThreadObject : public CKernelObject
{
public:
    // m_dwSuspend counts suspensions, and CREATE_SUSPENDED starts it at 1.
    CThreadObject(LPTHREAD_START_ROUTINE pfn, unsigned (*pfnCrt)(void*), LPVOID pParam, bool bSuspended)
        : m_pfn(pfn), m_pfnCrt(pfnCrt), m_pParam(pParam), m_dwSuspend(bSuspended ? 1 : 0)
    {
    }

    bool Start(SIZE_T dwStackSize)
    {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        // Detached: the end of the thread is seen through m_bDone and the exit code, never by
        // joining.
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        if (dwStackSize)
        {
            SIZE_T dwMin = (SIZE_T)PTHREAD_STACK_MIN;
            // Sizes below PTHREAD_STACK_MIN are raised to it, because pthread refuses smaller
            // stacks.
            pthread_attr_setstacksize(&attr, dwStackSize < dwMin ? dwMin : dwStackSize);
        }
        AddRef(); // the running thread's own reference
        pthread_t thread;
        int err = pthread_create(&thread, &attr, &CThreadObject::Run, this);
        pthread_attr_destroy(&attr);
        if (err != 0)
        {
            // Drops the reference meant for a thread that never started.
            Release();
            return false;
        }
        // The id is known once the thread runs (also when it waits suspended).
        std::unique_lock<std::mutex> lock(m_lock);
        // Waits for Run to store the id, so ThreadId is set before StartThread reads it.
        m_cond.wait(lock, [this] { return m_dwThreadId != 0; });
        return true;
    }

    DWORD Resume()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        DWORD dwPrevious = m_dwSuspend;
        // Only the step down to 0 wakes the thread; the result is the count before the call, 0 for
        // a running thread.
        if (m_dwSuspend > 0 && --m_dwSuspend == 0)
            Signal();
        return dwPrevious;
    }

    DWORD ExitCode()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Reads STILL_ACTIVE until the routine has returned.
        return m_bDone ? m_dwExitCode : STILL_ACTIVE;
    }

    DWORD ThreadId() const { return m_dwThreadId; }

protected:
    // A wait on a thread handle ends once Run sets m_bDone.
    bool TryWaitLocked() override { return m_bDone; }

private:
    static void* Run(void* p)
    {
        CThreadObject* pThis = (CThreadObject*)p;
        {
            std::unique_lock<std::mutex> lock(pThis->m_lock);
            pThis->m_dwThreadId = ::GetCurrentThreadId();
            // Wakes Start, which waits for the id; the same condition variable then holds this
            // thread while it is suspended.
            pThis->Signal();
            pThis->m_cond.wait(lock, [pThis] { return pThis->m_dwSuspend == 0; });
        }
        // StartThread's callers set exactly one of the two routines: CreateThread sets m_pfn,
        // _beginthreadex sets m_pfnCrt.
        DWORD dwExit = pThis->m_pfn ? pThis->m_pfn(pThis->m_pParam) : (DWORD)pThis->m_pfnCrt(pThis->m_pParam);
        {
            std::lock_guard<std::mutex> guard(pThis->m_lock);
            pThis->m_dwExitCode = dwExit;
            pThis->m_bDone = true;
            // Wakes the callers sleeping in the base Wait on this thread.
            pThis->Signal();
        }
        // Drops the thread's own reference; the object lives on while handles to it remain.
        pThis->Release();
        return nullptr;
    }

    LPTHREAD_START_ROUTINE m_pfn;
    unsigned (*m_pfnCrt)(void*);
    LPVOID m_pParam;
    DWORD m_dwSuspend;
    DWORD m_dwThreadId = 0;
    DWORD m_dwExitCode = 0;
    bool m_bDone = false;
};

HANDLE StartThread(LPTHREAD_START_ROUTINE pfn, unsigned (*pfnCrt)(void*), LPVOID pParam, SIZE_T dwStackSize, DWORD dwFlags,
                   DWORD* pThreadId)
{
    CThreadObject* pThread = new CThreadObject(pfn, pfnCrt, pParam, (dwFlags & CREATE_SUSPENDED) != 0);
    if (!pThread->Start(dwStackSize))
    {
        pThread->Release();
        // Any pthread_create failure is reported as ERROR_NOT_ENOUGH_MEMORY, whatever its cause.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (pThreadId)
        *pThreadId = pThread->ThreadId();
    HANDLE h = pThread->OpenHandle();
    pThread->Release();
    return h;
}
} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId)
{
    if (!lpStartAddress)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return StartThread(lpStartAddress, nullptr, lpParameter, dwStackSize, dwCreationFlags, lpThreadId);
}

uintptr_t _beginthreadex(void*, unsigned stack_size, unsigned (*start_address)(void*), void* arglist, unsigned initflag,
                         unsigned* thrdaddr)
{
    if (!start_address)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD dwThreadId = 0;
    HANDLE h = StartThread(nullptr, start_address, arglist, stack_size, initflag, &dwThreadId);
    if (h && thrdaddr)
        *thrdaddr = dwThreadId;
    // The handle is returned as an integer, 0 on failure.
    return (uintptr_t)h;
}

DWORD ResumeThread(HANDLE hThread)
{
    CKernelObject* pHeld;
    CThreadObject* pThread = ObjectOf<CThreadObject>(hThread, pHeld);
    if (!pThread)
        return (DWORD)-1;
    DWORD dwPrevious = pThread->Resume();
    pHeld->Release();
    return dwPrevious;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode)
{
    CKernelObject* pHeld;
    CThreadObject* pThread = ObjectOf<CThreadObject>(hThread, pHeld);
    if (!pThread || !lpExitCode)
    {
        // pHeld is set here only when the handle was a thread and lpExitCode was null.
        if (pHeld)
            pHeld->Release();
        return FALSE;
    }
    *lpExitCode = pThread->ExitCode();
    pHeld->Release();
    return TRUE;
}

// gettid gives the kernel's id for the calling thread, not its pthread_t.
DWORD GetCurrentThreadId() { return (DWORD)syscall(SYS_gettid); }

// ---- Time ----

DWORD GetTickCount()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Milliseconds from a monotonic clock, truncated to 32 bits, so the count wraps every 2^32 ms,
    // about 49.7 days.
    return (DWORD)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}

void Sleep(DWORD dwMilliseconds)
{
    if (dwMilliseconds == INFINITE)
    {
        // An INFINITE sleep never returns; pause sleeps until a signal, and the loop resumes after
        // it.
        for (;;)
            pause();
    }
    struct timespec ts;
    ts.tv_sec = dwMilliseconds / 1000;
    ts.tv_nsec = (long)(dwMilliseconds % 1000) * 1000000L;
    // When a signal cuts nanosleep short, it writes the remaining time into ts, so the loop sleeps
    // only what is left.
    while (nanosleep(&ts, &ts) != 0)
    {
    }
}
