// chunk_worker_pool.cpp: see chunk_worker_pool.h. The queue and the stop flag
// are touched only under `jobs_mutex_`; a worker holds it only while taking a
// job, never while running one.
#include "chunk_worker_pool.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

namespace {

constexpr int WORKER_NICENESS = 5;

}  // namespace

unsigned ChunkWorkerPool::ThreadCountFor(unsigned hardware_concurrency) {
    return hardware_concurrency > 1 ? hardware_concurrency - 1 : 1;
}

ChunkWorkerPool::ChunkWorkerPool() : ChunkWorkerPool(ThreadCountFor(std::thread::hardware_concurrency())) {}

ChunkWorkerPool::ChunkWorkerPool(unsigned thread_count) {
    if (thread_count == 0) thread_count = 1;
    workers_.reserve(thread_count);
    for (unsigned i = 0; i < thread_count; ++i) workers_.emplace_back(&ChunkWorkerPool::WorkerLoop, this);
}

ChunkWorkerPool::~ChunkWorkerPool() {
    {
        std::lock_guard lock(jobs_mutex_);
        stop_ = true;
    }
    jobs_cv_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void ChunkWorkerPool::SubmitJob(WorkerJob job) {
    {
        std::lock_guard lock(jobs_mutex_);
        jobs_.push_back(std::move(job));
    }
    jobs_cv_.notify_one();
}

void ChunkWorkerPool::WorkerLoop() {
    // Workers yield to the main thread when the cores are busy: a frame must
    // never wait behind chunk work.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), WORKER_NICENESS);
    for (;;) {
        WorkerJob job;
        {
            std::unique_lock lock(jobs_mutex_);
            jobs_cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        for (const ChunkTaskFn task : job.tasks) (job.chunk->*task)();
        for (Chunk* neighbor : job.pinned) neighbor->Unpin();
        job.chunk->MarkJobDone();
    }
}
