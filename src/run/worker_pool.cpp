// A small pool of worker threads that make fits, each worker with a fit state of its own.
#include "run/worker_pool.h"

#include <limits>
#include <variant>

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
  FitSlot& slot = std::visit(
      [&](auto& kind) -> FitSlot& {
        Make(kind, fit);
        return *kind.slot;
      },
      job);
  lock.lock();
  slot.done = true;
  --running_;
  // Only a fit someone waits for, or the last running one while the queue is being
  // dropped, needs to wake anyone.
  if (slot.awaited || (running_ == 0 && queue_.empty())) finished_.notify_all();
}

void WorkerPool::Drop() {
  std::unique_lock<std::mutex> lock(mutex_);
  queue_.clear();
  finished_.wait(lock, [&] { return running_ == 0; });
}

void WorkerPool::Make(RefitJob& job, FitState& fit) {
  Wait(*job.after);
  job.slot->from = job.after->outcome.carried;
  job.slot->outcome = FitWithoutQtl(in_, job.column->TRAIT.data(), job.slot->from, job.nfree, fit);
}

void WorkerPool::Make(PositionJob& job, FitState& fit) {
  job.slot->outcome = FitAtPosition(in_, job.column->TRAIT.data(), job.g, job.scanpos, job.from, fit);
}

void WorkerPool::Make(RestOfScanJob& job, FitState& fit) {
  // The last position's value once its fit is done (a fit that met a stop or changed the
  // count gives none: the run then fits this scan again position by position).
  const auto lastValue = [&]() -> double {
    std::lock_guard<std::mutex> lock(mutex_);
    const FitSlot* last = job.last.get();
    if (last == nullptr || !last->done || last->outcome.stop != FitStop::None ||
        last->outcome.carried.NPAR != job.from.NPAR) {
      return -std::numeric_limits<double>::infinity();
    }
    return last->outcome.LH;
  };
  job.slot->rest = FitRestOfScan(in_, *job.plan, job.column->TRAIT.data(), job.from,
                                 -std::numeric_limits<double>::infinity(), fit, lastValue);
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
