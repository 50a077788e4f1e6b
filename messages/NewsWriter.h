// The message store's writes, run one by one in the order they were queued on a thread of the
// writer's own: a commit waits for the disk (its fsyncs) and for other holders of the file, and
// the thread that queues it must not.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CNewsWriter
{
public:
    // run executes one statement on the writer's thread; it reports its own failures.
    explicit CNewsWriter(std::function<void(const std::string&)> run);
    CNewsWriter(const CNewsWriter&) = delete;
    CNewsWriter& operator=(const CNewsWriter&) = delete;
    ~CNewsWriter();

    void Queue(std::string sql);
    // Returns once every statement queued before has run.
    void Flush();
    // Runs what is queued, then ends the thread; nothing is queued after.
    void Stop();

private:
    void Run();

    std::function<void(const std::string&)> m_run;
    std::mutex m_mutex;
    std::condition_variable m_wake;  // something queued, or stop
    std::condition_variable m_idle;  // the queue ran dry
    std::deque<std::string> m_queue;
    bool m_bWriting = false;
    bool m_bStop = false;
    std::thread m_thread;
};
