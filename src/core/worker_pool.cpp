// A small pool of worker threads that run queued jobs in the order they were queued.
#include "core/worker_pool.h"

namespace lodscan {

WorkerPool::WorkerPool(int workers) {
  // A worker count of 0 or below gives no workers; then only the thread in WaitHelping runs jobs,
  // as thread 0.
  workers_.reserve(static_cast<std::size_t>(workers > 0 ? workers : 0));
  for (int t = 1; t <= workers; ++t) {
    workers_.emplace_back([this, t](const std::stop_token& stop) { Work(stop, t); });
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The queue is emptied first, so a worker that finishes its current job finds nothing more to
    // take. The jthreads in workers_, declared last, are destroyed first and join.
    queue_.clear();
  }
  for (std::jthread& worker : workers_) worker.request_stop();
  queued_.notify_all();
}

void WorkerPool::Submit(Job job, std::shared_ptr<Mark> mark) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({std::move(job), std::move(mark)});
  }
  // One job was queued, so waking one idle worker is enough.
  queued_.notify_one();
}

void WorkerPool::Wait(Mark& mark) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (mark.done) return;
  // Set under the lock before waiting, so the thread that finishes this job sees it and notifies
  // finished_.
  mark.awaited = true;
  finished_.wait(lock, [&] { return mark.done; });
}

void WorkerPool::WaitHelping(Mark& mark) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!mark.done) {
    if (queue_.empty()) {
      mark.awaited = true;
      finished_.wait(lock, [&] { return mark.done || !queue_.empty(); });
      continue;
    }
    // Takes and runs the oldest job itself as thread 0 until its own mark is done.
    RunNext(lock, 0);
  }
}

bool WorkerPool::Done(const Mark& mark) {
  std::lock_guard<std::mutex> lock(mutex_);
  return mark.done;
}

void WorkerPool::RunNext(std::unique_lock<std::mutex>& lock, int thread) {
  // The job is popped while the lock is held, so no other thread can take the same job.
  Queued next = std::move(queue_.front());
  queue_.pop_front();
  ++running_;
  lock.unlock();
  // Runs unlocked so that other threads can submit, take and wait meanwhile.
  next.job(thread);
  lock.lock();
  // Set under the lock, the same lock that Wait, WaitHelping and Done read it under.
  next.mark->done = true;
  --running_;
  // Only a job someone waits for, or the last running one while the queue is being
  // dropped, needs to wake anyone.
  if (next.mark->awaited || (running_ == 0 && queue_.empty())) finished_.notify_all();
}

void WorkerPool::Drop() {
  std::unique_lock<std::mutex> lock(mutex_);
  queue_.clear();
  // RunNext's wake when the last running job ends with the queue empty is what ends this wait.
  finished_.wait(lock, [&] { return running_ == 0; });
}

void WorkerPool::Work(const std::stop_token& stop, int thread) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The wait also returns once a stop is requested; the stop check that follows then quits even
    // if jobs are still queued.
    queued_.wait(lock, stop, [&] { return !queue_.empty(); });
    if (stop.stop_requested()) return;
    RunNext(lock, thread);
  }
}

}  // namespace lodscan
