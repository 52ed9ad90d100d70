// The real data's scan positions fitted ahead on a pool of workers and handed over in order.
//
// A scan position starts again from the saved start point, so its fit depends on the fits
// before it only through the parameter count in use. The positions are therefore fitted
// ahead under the assumption that the count stays what the no-QTL fit left; every outcome is
// taken only when the run hands on that count, and should it differ (a search met an
// infeasible start and the count became 0) the work ahead is dropped and the rest of the
// scan is fitted one by one as asked.
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "run/fit_source.h"

namespace lodscan {

namespace {

struct PositionSlot {
  WorkerPool::Mark mark;
  FitOutcome outcome{};
};

class Parallel final : public FitSource {
 public:
  Parallel(const RunInputs& in, std::shared_ptr<const ScanPlan> plan, WorkerPool& pool, LikelihoodMode mode,
           int64_t window)
      : in_(in), scan_(std::move(plan)), pool_(pool), serial_(SerialFits(in, mode)), window_(std::max<int64_t>(1, window)) {
    for (int t = 0; t <= pool_.Workers(); ++t) fits_.push_back(NewFitState(in, mode));
  }

  ~Parallel() override { pool_.Drop(); }

  FitOutcome NullFit(const TraitColumn& y, const CarriedFit& from, int64_t nfree) override {
    return serial_->NullFit(y, from, nfree);
  }

  FitOutcome PositionFit(int64_t index, const TraitColumn& y, int32_t g, double scanpos,
                         const CarriedFit& from) override {
    if (index == 0 && next_ == 0 && !dropped_) {
      assumedNPAR_ = from.NPAR;
      column_ = std::make_shared<TraitColumn>(y);
    }
    if (dropped_ || from.NPAR != assumedNPAR_ || assumedNPAR_ <= 0 || index < first_) {
      return Serially().PositionFit(index, y, g, scanpos, from);
    }
    const auto count = static_cast<int64_t>(scan_->positions.size());
    const int64_t until = std::min(count, index + window_);
    while (next_ < until) Queue();
    while (first_ < index) {
      queued_.pop_front();
      ++first_;
    }
    if (queued_.empty()) return Serially().PositionFit(index, y, g, scanpos, from);
    const std::shared_ptr<PositionSlot> slot = queued_.front();
    queued_.pop_front();
    ++first_;
    pool_.WaitHelping(slot->mark);
    return slot->outcome;
  }

 private:
  // From here on every fit is made when it is asked for.
  FitSource& Serially() {
    if (!dropped_) {
      pool_.Drop();
      queued_.clear();
      dropped_ = true;
    }
    return *serial_;
  }

  // Queues position next_ from the saved start point with the assumed parameter count.
  void Queue() {
    auto slot = std::make_shared<PositionSlot>();
    const ScanPosition& at = scan_->positions[static_cast<std::size_t>(next_)];
    CarriedFit from = StartOfRun(in_);
    from.NPAR = assumedNPAR_;
    pool_.Submit(
        [this, column = column_, at, from, slot](int thread) {
          slot->outcome = FitAtPosition(in_, column->TRAIT.data(), at.g, at.scanpos, from,
                                        *fits_[static_cast<std::size_t>(thread)]);
        },
        std::shared_ptr<WorkerPool::Mark>(slot, &slot->mark));
    queued_.push_back(std::move(slot));
    ++next_;
  }

  const RunInputs& in_;
  std::shared_ptr<const ScanPlan> scan_;
  WorkerPool& pool_;
  std::unique_ptr<FitSource> serial_;
  const int64_t window_;
  std::vector<std::unique_ptr<FitState>> fits_;  // per thread of the pool

  bool dropped_ = false;
  int32_t assumedNPAR_ = 0;
  std::shared_ptr<const TraitColumn> column_;
  int64_t next_ = 0;   // the index of the next position to queue
  int64_t first_ = 0;  // the index of queued_.front()
  std::deque<std::shared_ptr<PositionSlot>> queued_;
};

}  // namespace

std::unique_ptr<FitSource> ParallelFits(const RunInputs& in, std::shared_ptr<const ScanPlan> plan, WorkerPool& pool,
                                        LikelihoodMode mode, std::optional<int64_t> window) {
  return std::make_unique<Parallel>(in, std::move(plan), pool, mode,
                                    window.value_or(DefaultFitWindow(pool.Workers() + 1)));
}

}  // namespace lodscan
