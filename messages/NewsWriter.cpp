/*
 * Runs queued statements one at a time on a thread that the constructor starts and the destructor
 * joins through Stop. Queue, Flush and that thread share the deque, the two flags and the mutex
 * that guards them.
 */
#include "NewsWriter.h"

#include <utility>

CNewsWriter::CNewsWriter(std::function<void(const std::string&)> run) : m_run(std::move(run))
{
    // The thread starts in the body, after m_run is moved in, because Run may call m_run at once.
    m_thread = std::thread([this] { Run(); });
}

CNewsWriter::~CNewsWriter()
{
    Stop();
}

void CNewsWriter::Queue(std::string sql)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_queue.push_back(std::move(sql));
    }
    m_wake.notify_one();
}

void CNewsWriter::Flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The writing flag also counts: a statement already popped but still running leaves the queue
    // empty, and Flush must not return before it ends.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_bWriting; });
}

void CNewsWriter::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void CNewsWriter::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_queue.empty() || m_bStop; });
        // A stop still runs every row queued before it.
        if (m_queue.empty())
            break;
        std::string sql = std::move(m_queue.front());
        m_queue.pop_front();
        m_bWriting = true;
        // Unlocked while the statement runs, so Queue and Flush never wait for a commit.
        lock.unlock();
        m_run(sql);
        lock.lock();
        m_bWriting = false;
        // Idle is signalled only once a run leaves the queue empty, which is what Flush's
        // predicate tests.
        if (m_queue.empty())
            m_idle.notify_all();
    }
}
