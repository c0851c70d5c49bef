// chunk_worker_pool.h: ChunkWorkerPool, the worker threads that run chunk jobs.
// The main thread submits jobs; workers take them from one queue guarded by a
// mutex and a condition variable. The pool knows nothing of chunk states: the
// chunk manager hands over only jobs that may run now. After a job's last task
// the pool does its bookkeeping: it releases the neighbour pins the job took
// and marks the job done. Jobs handed over before the destructor starts all
// run before it returns.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "chunk.h"

struct WorkerJob {
    Chunk* chunk = nullptr;
    std::vector<ChunkTaskFn> tasks;
    std::vector<Chunk*> pinned;  // neighbours pinned for this job, unpinned after it
};

class ChunkWorkerPool {
public:
    // Starts hardware concurrency minus one threads, at least one.
    ChunkWorkerPool();
    // Same with an explicit count (at least one); for tests and benchmarks.
    explicit ChunkWorkerPool(unsigned thread_count);
    ~ChunkWorkerPool();
    ChunkWorkerPool(const ChunkWorkerPool&) = delete;
    ChunkWorkerPool& operator=(const ChunkWorkerPool&) = delete;

    void SubmitJob(WorkerJob job);
    size_t GetThreadCount() const { return workers_.size(); }

    // Worker count for a reported hardware concurrency (0 means unknown).
    static unsigned ThreadCountFor(unsigned hardware_concurrency);

private:
    void WorkerLoop();

    std::vector<std::thread> workers_;
    std::deque<WorkerJob> jobs_;
    std::mutex jobs_mutex_;
    std::condition_variable jobs_cv_;
    bool stop_ = false;
};
