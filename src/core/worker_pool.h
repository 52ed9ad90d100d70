// A small pool of worker threads that run queued jobs in the order they were queued.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace lodscan {

// How many jobs a user of the pool keeps queued ahead of the one it waits for, by default,
// with `threads` threads in all.
inline int64_t DefaultFitWindow(int threads) { return std::max<int64_t>(64, int64_t{32} * threads); }

// The thread that waits for outcomes (the main thread) runs queued jobs itself while it waits,
// so `workers` threads beside it keep workers + 1 cores busy. A job is told which thread runs
// it: 1..workers for the workers, 0 for the waiting thread, so that each thread can keep
// working state of its own (a fit's state, a product's scratch).
//
// The ordering rule that keeps the pool free of deadlock: a job may wait only on a job
// queued before it. Jobs are taken first in, first out, so the job waited on has been taken,
// by a worker or by the waiting thread, before the waiting job is, and by induction over
// the queue's order it ends. Taking jobs in any other order can deadlock.
class WorkerPool {
 public:
  // A job's completion: set under the pool's lock once the job has run. `awaited`: someone
  // waits for it, and its thread wakes the waiters when it is done.
  struct Mark {
    bool done = false;
    bool awaited = false;
  };
  using Job = std::function<void(int thread)>;

  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int Workers() const { return static_cast<int>(workers_.size()); }

  // Queues a job whose completion `mark` records; the job keeps what mark lives in alive
  // until it has run.
  void Submit(Job job, std::shared_ptr<Mark> mark);

  // Blocks until the mark is done (for jobs that wait on an earlier job).
  void Wait(Mark& mark);

  // The same for the one thread that takes the outcomes: while the mark is not done, it
  // runs queued jobs itself as thread 0.
  void WaitHelping(Mark& mark);

  // Whether the mark is done, read under the pool's lock.
  bool Done(const Mark& mark);

  // Forgets the queued jobs and waits until no job is running.
  void Drop();

 private:
  struct Queued {
    Job job;
    std::shared_ptr<Mark> mark;
  };
  void Work(const std::stop_token& stop, int thread);
  // Takes the first queued job (the lock held, the queue not empty), runs it with the lock
  // let go, and marks it done.
  void RunNext(std::unique_lock<std::mutex>& lock, int thread);

  std::mutex mutex_;
  std::condition_variable_any queued_;
  std::condition_variable finished_;
  std::deque<Queued> queue_;
  int running_ = 0;
  std::vector<std::jthread> workers_;  // last: stopped and joined first
};

}  // namespace lodscan
