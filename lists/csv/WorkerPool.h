#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// A few threads running jobs in the order they are given; each job's result
// (or exception) comes back through the future submit() returns. Destroying
// the pool drops the jobs not yet started and waits for the running ones.
//
// A thread the system refuses to start (a limit on threads or memory) is
// done without: the pool runs with those that started, and with none it
// runs each job at once in submit().
template <typename Result>
class WorkerPool
{
public:
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    explicit WorkerPool(unsigned threads, const ThreadStarter &start = startThread)
    {
        // Room first: a vector that grew after a thread started could
        // throw with that thread still to join.
        m_threads.reserve(threads);
        for (unsigned i = 0; i < threads; ++i) {
            try {
                m_threads.push_back(start([this] { work(); }));
            } catch (const std::system_error &) {
                break;
            }
        }
    }

    ~WorkerPool()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.clear();
            m_stopping = true;
        }
        m_changed.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // The threads that started.
    unsigned threads() const { return static_cast<unsigned>(m_threads.size()); }

    template <typename Job>
    std::future<Result> submit(Job job)
    {
        std::packaged_task<Result()> task(std::move(job));
        std::future<Result> result = task.get_future();
        if (m_threads.empty()) {
            task();
            return result;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(task));
        }
        m_changed.notify_one();
        return result;
    }

private:
    static std::thread startThread(std::function<void()> body) { return std::thread(std::move(body)); }

    void work()
    {
        while (true) {
            std::packaged_task<Result()> task;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping)
                    return;
                task = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::packaged_task<Result()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
