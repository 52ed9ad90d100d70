// A small pool of worker threads that make fits, each worker with a fit state of its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "run/fit_steps.h"
#include "run/pass_over.h"
#include "run/trait_column.h"

namespace lodscan {

// Where a fit's outcome lands; done once the outcome is there. A no-QTL refit also keeps
// the start it was fitted from.
struct FitSlot {
  FitOutcome outcome{};
  CarriedFit from{};
  std::optional<double> rest;  // Rest: the largest value of the positions other than the last
  bool done = false;
  bool awaited = false;  // someone waits for it: its worker wakes the waiters when it is done
};

// One fit to make: the no-QTL refit from the outcome of the fit `after`, the fit at
// scan position (g, scanpos) with parameter count NPAR, or the positions of a silent scan
// other than its last, passing over those the plan's bounds allow (FitRestOfScan).
struct FitJob {
  enum class Kind { Null, Position, Rest } kind = Kind::Position;
  std::shared_ptr<const TraitColumn> column;
  std::shared_ptr<FitSlot> after;  // Null: the fit it starts from
  int64_t nfree = 0;               // Null: the count of free flags
  int32_t g = 0;                   // Position
  double scanpos = 0.0;            // Position
  CarriedFit from{};               // Position, Rest: the count in use and the start beyond it
  std::shared_ptr<const PassOverPlan> plan;  // Rest
  std::shared_ptr<FitSlot> slot;
};

// The thread that waits for outcomes (the main thread) makes fits of the queue itself while
// it waits, so `workers` threads beside it keep workers + 1 cores busy.
//
// The ordering rule that keeps the pool free of deadlock: a job may wait only on a job
// queued before it (a no-QTL refit waits on the last scan position of the permutation
// before it, which the scheduler queues first; with a scan of no positions, the refit
// before it). Jobs are taken first in, first out, so the job waited on has been taken, by
// a worker or by the waiting thread, before the waiting job is, and by induction over the
// queue's order it ends. Every other job (scan positions, and a permutation's positions
// other than the last) waits on nothing. Taking jobs in any other order can deadlock.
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
  void Run(FitJob& job, FitState& fit);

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
