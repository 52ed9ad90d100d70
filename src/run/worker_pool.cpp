// A small pool of worker threads that make fits, each worker with a fit state of its own.
#include "run/worker_pool.h"

#include <limits>

namespace lodscan {

WorkerPool::WorkerPool(const RunInputs& in, int workers, LikelihoodMode mode)
    : in_(in), helperFit_(NewFitState(in, mode)) {
  // Every worker's fit state is taken here, on the calling thread, before any starts.
  workerFits_.reserve(static_cast<std::size_t>(workers));
  for (int t = 0; t < workers; ++t) workerFits_.push_back(NewFitState(in, mode));
  workers_.reserve(static_cast<std::size_t>(workers));
  for (int t = 0; t < workers; ++t) {
    FitState* fit = workerFits_[static_cast<std::size_t>(t)].get();
    workers_.emplace_back([this, fit](const std::stop_token& stop) { Work(stop, *fit); });
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
  }
  for (std::jthread& worker : workers_) worker.request_stop();
  queued_.notify_all();
}

void WorkerPool::Submit(FitJob job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
  }
  queued_.notify_one();
}

void WorkerPool::Wait(FitSlot& slot) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (slot.done) return;
  slot.awaited = true;
  finished_.wait(lock, [&] { return slot.done; });
}

void WorkerPool::WaitHelping(FitSlot& slot) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!slot.done) {
    if (queue_.empty()) {
      slot.awaited = true;
      finished_.wait(lock, [&] { return slot.done || !queue_.empty(); });
      continue;
    }
    MakeNext(lock, *helperFit_);
  }
}

void WorkerPool::MakeNext(std::unique_lock<std::mutex>& lock, FitState& fit) {
  FitJob job = std::move(queue_.front());
  queue_.pop_front();
  ++running_;
  lock.unlock();
  Run(job, fit);
  lock.lock();
  job.slot->done = true;
  --running_;
  // Only a fit someone waits for, or the last running one while the queue is being
  // dropped, needs to wake anyone.
  if (job.slot->awaited || (running_ == 0 && queue_.empty())) finished_.notify_all();
}

void WorkerPool::Drop() {
  std::unique_lock<std::mutex> lock(mutex_);
  queue_.clear();
  finished_.wait(lock, [&] { return running_ == 0; });
}

void WorkerPool::Run(FitJob& job, FitState& fit) {
  FitSlot& slot = *job.slot;
  if (job.kind == FitJob::Kind::Null) {
    Wait(*job.after);
    slot.from = job.after->outcome.carried;
    slot.outcome = FitWithoutQtl(in_, job.column->TRAIT.data(), slot.from, job.nfree, fit);
  } else if (job.kind == FitJob::Kind::Rest) {
    slot.rest = FitRestOfScan(in_, *job.plan, job.column->TRAIT.data(), job.from,
                              -std::numeric_limits<double>::infinity(), fit);
  } else {
    slot.outcome = FitAtPosition(in_, job.column->TRAIT.data(), job.g, job.scanpos, job.from, fit);
  }
}

void WorkerPool::Work(const std::stop_token& stop, FitState& fit) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, stop, [&] { return !queue_.empty(); });
    if (stop.stop_requested()) return;
    MakeNext(lock, fit);
  }
}

}  // namespace lodscan
