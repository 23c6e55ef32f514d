/*
 * Runs jobs on worker threads that share one queue, and builds ordered lanes on top of it. A lane
 * with jobs has a single drainer job in the pool, which runs them one after another, so lanes
 * proceed side by side while each keeps its order. Neither class holds its mutex while a job runs.
 */
#include "core/lanes.h"

#include "platform/idle_memory.h"

namespace kestrow {

WorkerPool::WorkerPool(std::size_t workers, Growth growth) : m_growth(growth)
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < workers; ++i)
        start_worker();
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_ready.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

void WorkerPool::submit(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // Idle workers are weighed against queued jobs: with four idle, a fifth queued job starts
        // a fifth worker.
        if (m_growth == Growth::Elastic && m_jobs.size() > m_idle && m_workers.size() < elastic_limit)
            start_worker();
    }
    m_ready.notify_one();
}

void WorkerPool::start_worker()
{
    // Counted before the thread runs, so the next submit already sees this worker as available.
    ++m_idle;
    m_workers.emplace_back([this] { work(); });
}

void WorkerPool::work()
{
    auto has_work = [this] { return m_stopping || !m_jobs.empty(); };
    std::unique_lock lock(m_mutex);
    bool worked = false;
    while (true) {
        // A worker that ran a job and then waits a while with nothing to do gives back the memory it freed.
        if (worked && !m_ready.wait_for(lock, idle_give_back_after, has_work)) {
            lock.unlock();
            give_back_idle_memory();
            lock.lock();
        }
        m_ready.wait(lock, has_work);
        // Stopping alone does not end a worker: jobs still queued are run first.
        if (m_jobs.empty())
            return;
        worked = true;
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        --m_idle;
        lock.unlock();
        job();
        // Destroys what the job captured while the lock is free.
        job = nullptr;
        lock.lock();
        ++m_idle;
    }
}

Lanes::Lanes(std::size_t task_workers)
    : m_tasks(task_workers, WorkerPool::Growth::Fixed)
    , m_pool(4, WorkerPool::Growth::Elastic)
{
}

Lanes::~Lanes() = default;

void Lanes::run_concurrent(Job job)
{
    m_pool.submit(std::move(job));
}

void Lanes::run_task(Job job)
{
    m_tasks.submit(std::move(job));
}

void Lanes::run_in_lane(std::string const& lane, Job job)
{
    std::lock_guard lock(m_mutex);
    auto [waiting, is_new] = m_waiting.try_emplace(lane);
    waiting->second.push_back(std::move(job));
    // A lane with waiting jobs has a drainer on the pool already; it will reach this job.
    if (is_new)
        m_pool.submit([this, lane] { drain(lane); });
}

void Lanes::drain(std::string lane)
{
    std::unique_lock lock(m_mutex);
    while (true) {
        auto waiting = m_waiting.find(lane);
        // The moved-from entry stays at the front while its job runs, so the lane still counts as
        // busy and run_in_lane starts no second drainer.
        auto job = std::move(waiting->second.front());
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        waiting = m_waiting.find(lane);
        waiting->second.pop_front();
        if (waiting->second.empty()) {
            m_waiting.erase(waiting);
            return;
        }
    }
}

} // namespace kestrow
