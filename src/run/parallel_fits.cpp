// Fits made ahead on worker threads and handed to the run in its serial order.
//
// The fits of a run depend on each other only through what one hands on to the next, and
// little of it matters: a scan position starts again from the saved start point, so it
// depends only on the parameter count in use; a permutation's no-QTL refit starts from what
// the last position of the scan before it left. The fits are therefore made ahead on the
// workers under the assumption that the parameter count stays what it was after the real
// data's no-QTL fit, each refit chained to the outcome of the scan position before it. Every
// outcome is checked against what the run actually hands on when the run takes it; should
// they differ (a search met an infeasible start and the count became 0), the work ahead is
// dropped and the rest of the run is fitted one by one as asked.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "run/fit_source.h"
#include "run/scan_plan.h"
#include "run/worker_pool.h"

namespace lodscan {

namespace {

using Key = std::pair<int64_t, int64_t>;  // (permutation, position index; -1: no-QTL refit)
constexpr int64_t NULL_FIT = -1;
constexpr int64_t REST = -2;  // the positions of a silent scan other than its last

// The same bits in every field (padding between fields is not compared).
bool SameBits(const double* a, const double* b, std::size_t n) { return std::memcmp(a, b, sizeof(double) * n) == 0; }

bool SameCarried(const CarriedFit& a, const CarriedFit& b) {
  constexpr std::size_t N = IMAX_PARAMETERS + 1;
  return a.NPAR == b.NPAR && a.point.ITER == b.point.ITER && SameBits(a.point.X, b.point.X, N) &&
         SameBits(a.point.STEP, b.point.STEP, N);
}

class Parallel final : public FitSource {
 public:
  Parallel(const RunInputs& in, std::shared_ptr<const ScanPlan> plan, int threads, LikelihoodMode mode)
      : in_(in),
        scan_(std::move(plan)),
        serial_(SerialFits(in, mode)),
        realColumn_(RealTrait(in)),
        window_(std::max(64, 32 * threads)),
        pool_(in, threads - 1, mode) {}

  FitOutcome NullFit(int64_t perm, const TraitColumn& y, const CarriedFit& from, int64_t nfree) override {
    if (perm == 0) {
      const FitOutcome outcome = serial_->NullFit(perm, y, from, nfree);
      lastSlot_ = std::make_shared<FitSlot>();
      lastSlot_->outcome = outcome;
      lastSlot_->done = true;
      return outcome;
    }
    if (!speculating_ || nfree != in_.NFREE_TIED) return Serially().NullFit(perm, y, from, nfree);
    const std::shared_ptr<FitSlot> slot = Take({perm, NULL_FIT});
    if (slot == nullptr || !SameCarried(slot->from, from)) return Serially().NullFit(perm, y, from, nfree);
    return slot->outcome;
  }

  FitOutcome PositionFit(int64_t perm, int64_t index, const TraitColumn& y, int32_t g, double scanpos,
                         const CarriedFit& from) override {
    if (perm == 0 && index == 0 && lastSlot_ != nullptr) {
      assumedNPAR_ = from.NPAR;
      speculating_ = from.NPAR > 0;
    }
    if (!speculating_ || from.NPAR != assumedNPAR_) return Serially().PositionFit(perm, index, y, g, scanpos, from);
    const std::shared_ptr<FitSlot> slot = Take({perm, index});
    if (slot == nullptr) return Serially().PositionFit(perm, index, y, g, scanpos, from);
    return slot->outcome;
  }

  void StartPermutations(int64_t nperm, int64_t positions, PermutationColumns& columns,
                         std::shared_ptr<const PassOverPlan> plan) override {
    nperm_ = nperm;
    positions_ = positions;
    columns_ = &columns;
    passing_ = plan != nullptr && assumedNPAR_ == in_.NPAR &&
               static_cast<int64_t>(plan->positions.size()) == positions;
    plan_ = plan;
    serial_->StartPermutations(nperm, positions, columns, std::move(plan));
  }

  // A permutation's last position and the job of its other positions, as queued ahead.
  std::optional<SilentScanOutcome> PassingOverScan(int64_t perm, const TraitColumn& y, const CarriedFit& from) override {
    if (plan_ == nullptr || from.NPAR != in_.NPAR) return std::nullopt;
    if (!speculating_ || !passing_ || from.NPAR != assumedNPAR_) return Serially().PassingOverScan(perm, y, from);
    const std::shared_ptr<FitSlot> last = Take({perm, positions_ - 1});
    const std::shared_ptr<FitSlot> rest = positions_ > 1 ? Take({perm, REST}) : nullptr;
    if (last == nullptr || (positions_ > 1 && rest == nullptr)) return Serially().PassingOverScan(perm, y, from);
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
      pending_.clear();
      speculating_ = false;
    }
    return *serial_;
  }

  // The outcome of fit `key`, once the workers have it; null when the work ahead never
  // reaches that fit.
  std::shared_ptr<FitSlot> Take(const Key& key) {
    while (pending_.find(key) == pending_.end()) {
      if (!SubmitNext()) return nullptr;
    }
    while (static_cast<int64_t>(pending_.size()) < window_ && SubmitNext()) {
    }
    const auto it = pending_.find(key);
    std::shared_ptr<FitSlot> slot = it->second;
    pending_.erase(it);
    pool_.WaitHelping(*slot);
    return slot;
  }

  std::shared_ptr<FitSlot> Submit(const Key& key, FitJob job) {
    job.slot = std::make_shared<FitSlot>();
    pending_.emplace(key, job.slot);
    std::shared_ptr<FitSlot> slot = job.slot;
    pool_.Submit(std::move(job));
    return slot;
  }

  std::shared_ptr<FitSlot> SubmitPosition(int64_t perm, int64_t index, int32_t g, double scanpos,
                                          std::shared_ptr<const TraitColumn> column) {
    FitJob job;
    job.kind = FitJob::Kind::Position;
    job.column = std::move(column);
    job.g = g;
    job.scanpos = scanpos;
    job.from = StartOfRun(in_);
    job.from.NPAR = assumedNPAR_;
    return Submit({perm, index}, std::move(job));
  }

  // The next fit of the work ahead, in the order: the real data's scan positions; then for
  // each permutation its refit, its last scan position (which the next refit starts from),
  // and its other positions in order. False when nothing more is known to come.
  bool SubmitNext() {
    if (!speculating_) return false;
    if (subPerm_ == 0) return SubmitRealPosition();
    if (subPerm_ > nperm_) return false;
    if (step_ == 0) return SubmitRefit();
    if (step_ == 1) return SubmitLastPosition();
    return SubmitOtherPosition();
  }

  bool SubmitRealPosition() {
    if (realIndex_ == static_cast<int64_t>(scan_->positions.size())) {
      subPerm_ = 1;
      return SubmitNext();
    }
    const ScanPosition& at = scan_->positions[static_cast<std::size_t>(realIndex_)];
    lastG_ = at.g;
    lastPos_ = at.scanpos;
    lastSlot_ = SubmitPosition(0, realIndex_++, lastG_, lastPos_, realColumn_);
    return true;
  }

  bool SubmitRefit() {
    column_ = columns_->Column(subPerm_);
    FitJob job;
    job.kind = FitJob::Kind::Null;
    job.column = column_;
    job.after = lastSlot_;
    job.nfree = in_.NFREE_TIED;
    refitSlot_ = Submit({subPerm_, NULL_FIT}, std::move(job));
    step_ = 1;
    return true;
  }

  bool SubmitLastPosition() {
    if (positions_ <= 0) {
      lastSlot_ = refitSlot_;
      NextPermutation();
      return true;
    }
    lastSlot_ = SubmitPosition(subPerm_, positions_ - 1, lastG_, lastPos_, column_);
    if (passing_) {
      step_ = 2;
      if (positions_ == 1) NextPermutation();
      return true;
    }
    permIndex_ = 0;
    step_ = 2;
    if (positions_ == 1) NextPermutation();
    return true;
  }

  bool SubmitRest() {
    FitJob job;
    job.kind = FitJob::Kind::Rest;
    job.column = column_;
    job.from = StartOfRun(in_);
    job.from.NPAR = assumedNPAR_;
    job.plan = plan_;
    Submit({subPerm_, REST}, std::move(job));
    NextPermutation();
    return true;
  }

  bool SubmitOtherPosition() {
    if (passing_) return SubmitRest();
    if (permIndex_ >= static_cast<int64_t>(scan_->positions.size())) return false;
    const ScanPosition& at = scan_->positions[static_cast<std::size_t>(permIndex_)];
    SubmitPosition(subPerm_, permIndex_++, at.g, at.scanpos, column_);
    if (permIndex_ == positions_ - 1) NextPermutation();
    return true;
  }

  void NextPermutation() {
    ++subPerm_;
    step_ = 0;
  }

  const RunInputs& in_;
  std::shared_ptr<const ScanPlan> scan_;
  std::unique_ptr<FitSource> serial_;
  std::shared_ptr<const TraitColumn> realColumn_;
  const int64_t window_;

  bool speculating_ = false;
  int32_t assumedNPAR_ = 0;
  std::map<Key, std::shared_ptr<FitSlot>> pending_;

  // Where the work ahead stands.
  int64_t subPerm_ = 0;
  int64_t realIndex_ = 0;
  int32_t lastG_ = 0;
  double lastPos_ = 0.0;
  std::shared_ptr<FitSlot> lastSlot_;  // the fit the next refit starts from
  int64_t nperm_ = 0;
  int64_t positions_ = 0;
  PermutationColumns* columns_ = nullptr;
  int step_ = 0;
  std::shared_ptr<const TraitColumn> column_;
  std::shared_ptr<FitSlot> refitSlot_;
  int64_t permIndex_ = 0;
  std::shared_ptr<const PassOverPlan> plan_;
  bool passing_ = false;  // each permutation's positions other than the last are one Rest job

  WorkerPool pool_;  // last: its workers stop before the rest goes
};

}  // namespace

std::unique_ptr<FitSource> ParallelFits(const RunInputs& in, std::shared_ptr<const ScanPlan> plan, int threads,
                                        LikelihoodMode mode) {
  return std::make_unique<Parallel>(in, std::move(plan), threads, mode);
}

}  // namespace lodscan
