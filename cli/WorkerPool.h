#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

// A few threads running jobs in the order they are given; each job's result
// (or exception) comes back through the future submit() returns. Destroying
// the pool drops the jobs not yet started and waits for the running ones.
template <typename Result>
class WorkerPool
{
public:
    explicit WorkerPool(unsigned threads)
    {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { work(); });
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

    template <typename Job>
    std::future<Result> submit(Job job)
    {
        std::packaged_task<Result()> task(std::move(job));
        std::future<Result> result = task.get_future();
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(task));
        }
        m_changed.notify_one();
        return result;
    }

private:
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
