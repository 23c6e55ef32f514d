#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kestrow {

using Job = std::move_only_function<void()>;

// Worker threads that run jobs in the order they arrive. An elastic pool starts another worker whenever every
// worker is busy (up to its limit), so a slow job never holds up an unrelated one.
class WorkerPool {
public:
    enum class Growth {
        Fixed,
        Elastic,
    };

    WorkerPool(std::size_t workers, Growth growth);
    ~WorkerPool();
    WorkerPool(WorkerPool const&) = delete;
    WorkerPool& operator=(WorkerPool const&) = delete;

    void submit(Job job);

private:
    void start_worker();
    void work();

    static constexpr std::size_t elastic_limit = 64;
    // Longer than the allocator keeps freed memory (half a second), so that it can be given back.
    static constexpr auto idle_give_back_after = std::chrono::seconds(1);

    Growth m_growth;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Job> m_jobs;
    std::vector<std::thread> m_workers;
    std::size_t m_idle = 0;
    bool m_stopping = false;
};

// Where the commands run. Jobs of one lane run one after another in the order they were given; jobs of
// different lanes, and concurrent jobs, run side by side on the pool. Tasks run on a pool of their own.
class Lanes {
public:
    explicit Lanes(std::size_t task_workers = 4);
    ~Lanes();
    Lanes(Lanes const&) = delete;
    Lanes& operator=(Lanes const&) = delete;

    void run_concurrent(Job job);
    void run_in_lane(std::string const& lane, Job job);
    void run_task(Job job);

private:
    void drain(std::string lane);

    std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<Job>> m_waiting;
    // Declared last so its workers stop, finishing what was given to them, before the lanes go away.
    WorkerPool m_tasks;
    WorkerPool m_pool;
};

} // namespace kestrow
