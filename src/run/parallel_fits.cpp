// Fits made ahead on worker threads and handed to the run in its serial order.
//
// The fits of a run depend on each other only through what one hands on to the next, and
// little of it matters: a scan position starts again from the saved start point, so it
// depends only on the parameter count in use; a permutation's no-QTL refit starts from what
// the last position of the scan before it left. The fits are therefore made ahead on the
// workers under the assumption that the parameter count stays what it was after the real
// data's no-QTL fit, each refit chained to the outcome of the scan position before it.
//
// The work ahead is numbered (run/job_layout.h): a job's index says by arithmetic which fit
// it is and which fit a refit starts from, so the scheduler keeps one counter, the index of
// the next job to queue, and the slots of the jobs queued and not yet taken (plus, once
// taken, the one the next refit starts from). Every outcome is checked against what the
// run actually hands on when the run takes it; should they differ (a search met an
// infeasible start and the count became 0), the work ahead is dropped and the rest of the
// run is fitted one by one as asked.
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include "run/fit_source.h"
#include "run/job_layout.h"
#include "run/scan_plan.h"
#include "run/worker_pool.h"

namespace lodscan {

namespace {

// The same bits in every field (padding between fields is not compared).
bool SameBits(const double* a, const double* b, std::size_t n) { return std::memcmp(a, b, sizeof(double) * n) == 0; }

bool SameCarried(const CarriedFit& a, const CarriedFit& b) {
  constexpr std::size_t N = IMAX_PARAMETERS + 1;
  return a.NPAR == b.NPAR && a.point.ITER == b.point.ITER && SameBits(a.point.X, b.point.X, N) &&
         SameBits(a.point.STEP, b.point.STEP, N);
}

// A queued job's slot, and whether the run has taken its outcome.
struct Queued {
  std::shared_ptr<FitSlot> slot;
  bool taken = false;
};

class Parallel final : public FitSource {
 public:
  Parallel(const RunInputs& in, std::shared_ptr<const ScanPlan> plan, int threads, LikelihoodMode mode,
           int64_t window)
      : in_(in),
        scan_(std::move(plan)),
        serial_(SerialFits(in, mode)),
        realColumn_(RealTrait(in)),
        window_(std::max<int64_t>(1, window)),
        pool_(in, threads - 1, mode) {
    layout_.realPositions = static_cast<int64_t>(scan_->positions.size());
  }

  FitOutcome NullFit(int64_t perm, const TraitColumn& y, const CarriedFit& from, int64_t nfree) override {
    if (perm == 0) {
      const FitOutcome outcome = serial_->NullFit(perm, y, from, nfree);
      realNull_ = std::make_shared<FitSlot>();
      realNull_->outcome = outcome;
      realNull_->done = true;
      return outcome;
    }
    if (!speculating_ || nfree != in_.NFREE_TIED) return Serially().NullFit(perm, y, from, nfree);
    const std::shared_ptr<FitSlot> slot = Take({perm, JobKind::Refit, -1});
    if (slot == nullptr || !SameCarried(slot->from, from)) return Serially().NullFit(perm, y, from, nfree);
    return slot->outcome;
  }

  FitOutcome PositionFit(int64_t perm, int64_t index, const TraitColumn& y, int32_t g, double scanpos,
                         const CarriedFit& from) override {
    if (perm == 0 && index == 0 && realNull_ != nullptr) {
      assumedNPAR_ = from.NPAR;
      speculating_ = from.NPAR > 0;
    }
    if (!speculating_ || from.NPAR != assumedNPAR_) return Serially().PositionFit(perm, index, y, g, scanpos, from);
    const std::shared_ptr<FitSlot> slot = Take({perm, JobKind::Position, index});
    if (slot == nullptr) return Serially().PositionFit(perm, index, y, g, scanpos, from);
    return slot->outcome;
  }

  void StartPermutations(int64_t nperm, int64_t positions, PermutationColumns& columns,
                         std::shared_ptr<const PassOverPlan> plan) override {
    layout_.nperm = nperm;
    layout_.positions = positions;
    layout_.passing = plan != nullptr && assumedNPAR_ == in_.NPAR &&
                      static_cast<int64_t>(plan->positions.size()) == positions;
    columns_ = &columns;
    plan_ = plan;
    serial_->StartPermutations(nperm, positions, columns, std::move(plan));
    // A permutation scans the real data's positions; any other count is fitted as asked.
    if (positions != layout_.realPositions) Serially();
  }

  // A permutation's last position and the job of its other positions, as queued ahead.
  std::optional<SilentScanOutcome> PassingOverScan(int64_t perm, const TraitColumn& y, const CarriedFit& from) override {
    if (plan_ == nullptr || from.NPAR != in_.NPAR) return std::nullopt;
    if (!speculating_ || !layout_.passing || from.NPAR != assumedNPAR_) return Serially().PassingOverScan(perm, y, from);
    const int64_t positions = layout_.positions;
    const std::shared_ptr<FitSlot> last = Take({perm, JobKind::Position, positions - 1});
    const std::shared_ptr<FitSlot> rest = positions > 1 ? Take({perm, JobKind::RestOfScan, -1}) : nullptr;
    if (last == nullptr || (positions > 1 && rest == nullptr)) return Serially().PassingOverScan(perm, y, from);
    const FitOutcome& outcome = last->outcome;
    if (outcome.stop != FitStop::None || outcome.carried.NPAR != from.NPAR || (rest != nullptr && !rest->rest)) {
      Serially();
      return std::nullopt;
    }
    double maxLH = outcome.LH;
    if (rest != nullptr && *rest->rest > maxLH) maxLH = *rest->rest;
    return SilentScanOutcome{maxLH, outcome.carried};
  }

 private:
  // From here on every fit is made when it is asked for.
  FitSource& Serially() {
    if (speculating_) {
      pool_.Drop();
      queued_.clear();
      speculating_ = false;
    }
    return *serial_;
  }

  // The outcome of job `job`, once the workers have it; null when the work ahead has no
  // such job or it was taken already. Queues up to the job and window_ - 1 jobs beyond it.
  std::shared_ptr<FitSlot> Take(const JobName& job) {
    const int64_t index = IndexOf(job, layout_);
    if (!speculating_ || index < 0 || index < first_) return nullptr;
    const int64_t until = std::min(JobCount(layout_), index + window_);
    while (next_ < until) Queue();
    Queued& entry = queued_[static_cast<std::size_t>(index - first_)];
    if (entry.taken) return nullptr;
    entry.taken = true;
    std::shared_ptr<FitSlot> slot = entry.slot;
    ForgetTaken();
    pool_.WaitHelping(*slot);
    return slot;
  }

  // Lets go of the taken slots at the front, but for the one the next refit to queue
  // starts from.
  void ForgetTaken() {
    const int64_t start = RefitStartIndex(NextRefitPermutation(next_, layout_), layout_);
    const int64_t keep = start >= first_ && start < next_ ? start : next_;
    while (!queued_.empty() && queued_.front().taken && first_ < keep) {
      queued_.pop_front();
      ++first_;
    }
  }

  // The slot of a queued job or of the real no-QTL fit.
  const std::shared_ptr<FitSlot>& SlotOf(int64_t index) const {
    if (index == REAL_NULL_FIT) return realNull_;
    return queued_[static_cast<std::size_t>(index - first_)].slot;
  }

  std::shared_ptr<const TraitColumn> ColumnOf(int64_t perm) const {
    return perm == 0 ? realColumn_ : columns_->Column(perm);
  }

  // The start point of a scan position: the saved one, with the assumed parameter count.
  CarriedFit PositionStart() const {
    CarriedFit from = StartOfRun(in_);
    from.NPAR = assumedNPAR_;
    return from;
  }

  // Queues job next_ and counts it.
  void Queue() {
    const JobName job = JobAt(next_, layout_);
    auto slot = std::make_shared<FitSlot>();
    std::shared_ptr<const TraitColumn> column = ColumnOf(job.perm);
    if (job.kind == JobKind::Refit) {
      pool_.Submit(RefitJob{std::move(column), SlotOf(RefitStartIndex(job.perm, layout_)), in_.NFREE_TIED, slot});
    } else if (job.kind == JobKind::RestOfScan) {
      const int64_t last = IndexOf({job.perm, JobKind::Position, layout_.positions - 1}, layout_);
      pool_.Submit(RestOfScanJob{std::move(column), PositionStart(), plan_, SlotOf(last), slot});
    } else {
      const ScanPosition& at = scan_->positions[static_cast<std::size_t>(job.position)];
      pool_.Submit(PositionJob{std::move(column), at.g, at.scanpos, PositionStart(), slot});
    }
    queued_.push_back({std::move(slot), false});
    ++next_;
  }

  const RunInputs& in_;
  std::shared_ptr<const ScanPlan> scan_;
  std::unique_ptr<FitSource> serial_;
  std::shared_ptr<const TraitColumn> realColumn_;
  const int64_t window_;

  bool speculating_ = false;
  int32_t assumedNPAR_ = 0;
  JobLayout layout_;
  PermutationColumns* columns_ = nullptr;
  std::shared_ptr<const PassOverPlan> plan_;
  std::shared_ptr<FitSlot> realNull_;  // the real data's no-QTL fit, made by the run itself

  int64_t next_ = 0;           // the index of the next job to queue
  int64_t first_ = 0;          // the index of queued_.front()
  std::deque<Queued> queued_;  // jobs first_ .. next_ - 1

  WorkerPool pool_;  // last: its workers stop before the rest goes
};

}  // namespace

std::unique_ptr<FitSource> ParallelFits(const RunInputs& in, std::shared_ptr<const ScanPlan> plan, int threads,
                                        LikelihoodMode mode, std::optional<int64_t> window) {
  return std::make_unique<Parallel>(in, std::move(plan), threads, mode, window.value_or(DefaultFitWindow(threads)));
}

}  // namespace lodscan
