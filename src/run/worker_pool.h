// A small pool of worker threads that make fits, each worker with a fit state of its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "run/fit_jobs.h"
#include "run/fit_steps.h"

namespace lodscan {

// The thread that waits for outcomes (the main thread) makes fits of the queue itself while
// it waits, so `workers` threads beside it keep workers + 1 cores busy.
//
// The ordering rule that keeps the pool free of deadlock: a job may wait only on a job
// queued before it. A RefitJob waits on its `after`, the last scan position of the
// permutation before it (with a scan of no positions, the refit before it), which the
// scheduler numbers, and so queues, first. Jobs are taken first in, first out, so the job
// waited on has been taken, by a worker or by the waiting thread, before the waiting job
// is, and by induction over the queue's order it ends. Every other job (a PositionJob, a
// RestOfScanJob) waits on nothing. Taking jobs in any other order can deadlock.
class WorkerPool {
 public:
  WorkerPool(const RunInputs& in, int workers, LikelihoodMode mode);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues a job; jobs are taken in the order they were queued.
  void Submit(FitJob job);

  // Blocks until the slot's outcome is there.
  void Wait(FitSlot& slot);

  // The same for the one thread that takes the outcomes: while the outcome is not there,
  // it makes queued fits itself, with a fit state of its own.
  void WaitHelping(FitSlot& slot);

  // Forgets the queued jobs and waits until no job is running.
  void Drop();

 private:
  void Work(const std::stop_token& stop, FitState& fit);
  // Takes the first queued job (the lock held, the queue not empty), makes it with the lock
  // let go, and marks it done.
  void MakeNext(std::unique_lock<std::mutex>& lock, FitState& fit);
  // Makes one job with the fit state, into its slot.
  void Make(RefitJob& job, FitState& fit);
  void Make(PositionJob& job, FitState& fit);
  void Make(RestOfScanJob& job, FitState& fit);

  const RunInputs& in_;
  const std::unique_ptr<FitState> helperFit_;
  std::vector<std::unique_ptr<FitState>> workerFits_;  // one per worker
  std::mutex mutex_;
  std::condition_variable_any queued_;
  std::condition_variable finished_;
  std::deque<FitJob> queue_;
  int running_ = 0;
  std::vector<std::jthread> workers_;  // last: stopped and joined first
};

}  // namespace lodscan
