// The permutation test as one unit: a range of permutations of a trait, fitted on the calling
// thread or ahead on a pool of workers, and handed over in order.
//
// The fits of a permutation depend on the fits before it only through what one hands on to
// the next, and little of it matters: a scan position starts again from the saved start
// point, so it depends only on the parameter count in use; a refit starts from what the last
// position of the scan before it left. The work ahead is therefore queued on the assumption
// that the parameter count stays what it was when the range started, each refit chained to
// the outcome of the last position before it. The jobs are numbered (permute/job_layout.h):
// an index says by arithmetic which job it is and which job a refit starts from. Every
// outcome is checked against what the run actually hands on when it is taken; should they
// differ (a search met an infeasible start and the count became 0), the work ahead is dropped
// and the rest of the range is made on the calling thread, one fit after the other, which is
// also the whole of the work without a pool.
#include "permute/permutation_test.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <utility>

#include "permute/job_layout.h"
#include "permute/trait_column.h"

namespace lodscan {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The same bits in every field (padding between fields is not compared).
bool SameBits(const double* a, const double* b, std::size_t n) { return std::memcmp(a, b, sizeof(double) * n) == 0; }

bool SameCarried(const CarriedFit& a, const CarriedFit& b) {
  constexpr std::size_t N = IMAX_PARAMETERS + 1;
  return a.NPAR == b.NPAR && a.point.ITER == b.point.ITER && SameBits(a.point.X, b.point.X, N) &&
         SameBits(a.point.STEP, b.point.STEP, N);
}

// Where a queued job's outcome lands. A refit also keeps the start it was fitted from, the
// rest of a scan what it found; `seconds` is the time the job took.
struct Slot {
  WorkerPool::Mark mark;
  FitOutcome outcome{};
  CarriedFit from{};
  std::optional<RestOfScan> rest;
  double seconds = 0.0;
};

std::shared_ptr<WorkerPool::Mark> MarkOf(const std::shared_ptr<Slot>& slot) {
  return std::shared_ptr<WorkerPool::Mark>(slot, &slot->mark);
}

// A batch of permutations' bounds: its first permutation, the bounds, and the slots of the
// jobs that make its blocks (none on the calling thread).
struct Batch {
  int64_t first = 0;
  BatchBounds bounds;
  std::vector<std::shared_ptr<Slot>> blocks;
};

// A queued job's slot, and whether the run has taken its outcome.
struct Queued {
  std::shared_ptr<Slot> slot;
  bool taken = false;
};

}  // namespace

class PermutationTest::Work {
 public:
  Work(const RunInputs& in, std::vector<ScanPlace> positions, LikelihoodMode mode,
       std::shared_ptr<const PassOverPlan> plan, WorkerPool* pool, std::optional<int64_t> window)
      : in_(in), positions_(std::move(positions)), plan_(std::move(plan)), pool_(pool), windowGiven_(window) {
    const int threads = pool_ != nullptr ? pool_->Workers() + 1 : 1;
    for (int t = 0; t < threads; ++t) {
      fits_.push_back(NewFitState(in, mode));
      scratch_.push_back(std::make_unique<BlockScratch>());
    }
    if (plan_ != nullptr && plan_->positions.size() != positions_.size()) plan_ = nullptr;
  }

  ~Work() {
    if (pool_ != nullptr) pool_->Drop();
  }

  void Run(const PermutationRange& range, FunctionRef<void(const PermutationOutcome&)> take) {
    if (range.last < range.first) return;
    range_ = range;
    columns_ = std::make_unique<PermutationColumns>(in_, range.trait, range.stream, range.first, range.last);
    serialBatch_.reset();
    StartSpeculating();
    CarriedFit carried = range.from;
    for (int64_t p = range.first; p <= range.last; ++p) {
      const std::shared_ptr<const TraitColumn> y = columns_->Column(p);
      PermutationOutcome o;
      o.perm = p;
      if (!speculating_ || !AheadPermutation(p, *y, carried, o)) SerialPermutation(p, *y, carried, o);
      o.carried = carried;
      ++totals_.permutations;
      take(o);
      if (o.refitStop != FitStop::None || o.scanStop != FitStop::None) break;
      columns_->Release(p);
      ReleaseBatches(p);
    }
    Serially();
  }

  PermutationTotals totals_;

  int32_t Draws() const { return IndividualsInTable(in_); }

  CarriedFit HandedOn(int64_t perm, int32_t trait, RandomStream origin, const CarriedFit& from) {
    PermutationColumns columns(in_, trait, StreamBefore(origin, perm, IndividualsInTable(in_)), perm, perm);
    if (P() == 0) return from;
    const Clock::time_point start = Clock::now();
    const FitOutcome last = FitAt(static_cast<std::size_t>(P() - 1), columns.Column(perm)->TRAIT.data(), from, *fits_[0]);
    totals_.fitSeconds += SecondsSince(start);
    return last.carried;
  }

 private:
  int64_t P() const { return static_cast<int64_t>(positions_.size()); }
  bool Passing(const CarriedFit& from) const { return plan_ != nullptr && from.NPAR == in_.NPAR && P() > 1; }

  // Scan position k fitted from `from`: from the plan's groups when there is a plan.
  FitOutcome FitAt(std::size_t k, const double* trait, const CarriedFit& from, FitState& fit) const {
    if (plan_ != nullptr) return FitAtPlannedPosition(in_, *plan_, k, trait, from, fit);
    const ScanPlace& at = positions_[k];
    return FitAtPosition(in_, trait, at.g, at.scanpos, from, fit);
  }

  // --- On the calling thread -------------------------------------------------------------

  // Permutation p fitted here: the refit from `carried`, then the silent scan.
  void SerialPermutation(int64_t p, const TraitColumn& y, CarriedFit& carried, PermutationOutcome& o) {
    const Clock::time_point start = Clock::now();
    const FitOutcome refit = FitWithoutQtl(in_, y.TRAIT.data(), carried, in_.NFREE_TIED, *fits_[0]);
    totals_.fitSeconds += SecondsSince(start);
    o.LH0 = refit.LH;
    o.refitStop = refit.stop;
    carried = refit.carried;
    if (refit.stop != FitStop::None) return;
    SerialScan(p, y, carried, o);
  }

  // The silent scan of permutation p fitted here from `carried`: passing over positions when
  // the plan allows, else every position in scan order. `carried` becomes what its last fit
  // hands on.
  void SerialScan(int64_t p, const TraitColumn& y, CarriedFit& carried, PermutationOutcome& o) {
    o.LHMAX = o.LH0;
    FitState& fit = *fits_[0];
    if (Passing(carried)) {
      const float* least = SerialLeast(p);
      const Clock::time_point start = Clock::now();
      const FitOutcome last = FitAt(static_cast<std::size_t>(P() - 1), y.TRAIT.data(), carried, fit);
      ++totals_.positionFits;
      std::optional<RestOfScan> rest;
      if (last.stop == FitStop::None && last.carried.NPAR == carried.NPAR) {
        rest = FitRestOfScan(in_, *plan_, y.TRAIT.data(), least, carried, last.LH, fit);
      }
      totals_.fitSeconds += SecondsSince(start);
      if (rest) {
        if (rest->maximum > o.LHMAX) o.LHMAX = rest->maximum;
        carried = last.carried;
        totals_.positionFits += rest->fitted;
        totals_.passedOver += P() - 1 - rest->fitted;
        return;
      }
    }
    for (int64_t k = 0; k < P(); ++k) {
      if (!ScanPosition(p, k, y, carried, o)) return;
    }
  }

  // Scan position k of permutation p from `carried`: from the work ahead when it holds it,
  // else fitted here. False when the fit met a stop (o.scanStop).
  bool ScanPosition(int64_t p, int64_t k, const TraitColumn& y, CarriedFit& carried, PermutationOutcome& o) {
    FitOutcome outcome;
    std::shared_ptr<Slot> slot;
    if (speculating_ && carried.NPAR == assumedNPAR_) slot = Take({Local(p), JobKind::Position, k});
    if (slot != nullptr) {
      outcome = slot->outcome;
      totals_.fitSeconds += slot->seconds;
    } else {
      const Clock::time_point start = Clock::now();
      outcome = FitAt(static_cast<std::size_t>(k), y.TRAIT.data(), carried, *fits_[0]);
      totals_.fitSeconds += SecondsSince(start);
    }
    ++totals_.positionFits;
    if (outcome.stop != FitStop::None) {
      o.scanStop = outcome.stop;
      return false;
    }
    carried = outcome.carried;
    if (outcome.LH > o.LHMAX) o.LHMAX = outcome.LH;
    return true;
  }

  // The bounds of permutation p, made here with those of the permutations after it in its
  // batch when p lies beyond the batch in hand.
  const float* SerialLeast(int64_t p) {
    if (serialBatch_ == nullptr || p < serialBatch_->first || p >= serialBatch_->first + serialBatch_->bounds.count) {
      serialBatch_ = NewBatch(p);
      const Clock::time_point start = Clock::now();
      for (int64_t block = 0; block < plan_->Blocks(); ++block) {
        BoundsOfBlock(*plan_, block, serialBatch_->bounds, *scratch_[0]);
      }
      totals_.boundSeconds += SecondsSince(start);
    }
    return LeastRow(*serialBatch_, p);
  }

  // A batch from permutation `first` (at most BOUND_BATCH, not beyond the range), its
  // columns drawn and its right-hand side made.
  std::shared_ptr<Batch> NewBatch(int64_t first) {
    auto batch = std::make_shared<Batch>();
    batch->first = first;
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(BOUND_BATCH, range_.last - first + 1));
    std::vector<std::shared_ptr<const TraitColumn>> columns;
    std::vector<const double*> traits;
    for (int32_t b = 0; b < count; ++b) {
      columns.push_back(columns_->Column(first + b));
      traits.push_back(columns.back()->TRAIT.data());
    }
    const Clock::time_point start = Clock::now();
    StartBatch(*plan_, traits.data(), count, batch->bounds);
    totals_.boundSeconds += SecondsSince(start);
    return batch;
  }

  const float* LeastRow(const Batch& batch, int64_t p) const {
    return batch.bounds.least.data() + static_cast<std::size_t>(p - batch.first) * positions_.size();
  }

  // --- The work ahead on the pool ------------------------------------------------------------

  int64_t Local(int64_t p) const { return p - range_.first + 1; }

  void StartSpeculating() {
    assumedNPAR_ = range_.from.NPAR;
    speculating_ = pool_ != nullptr && assumedNPAR_ > 0;
    if (!speculating_) return;
    layout_ = JobLayout{};
    layout_.positions = P();
    layout_.nperm = range_.last - range_.first + 1;
    layout_.passing = plan_ != nullptr && assumedNPAR_ == in_.NPAR;
    layout_.batch = BOUND_BATCH;
    layout_.boundJobs = layout_.passing && P() > 1 ? plan_->Blocks() : 0;
    const int threads = pool_->Workers() + 1;
    window_ = std::max<int64_t>(1, windowGiven_.value_or(
                                       std::max(DefaultFitWindow(threads),
                                                layout_.boundJobs + BOUND_BATCH * JobsPerPermutation(layout_))));
    next_ = 0;
    first_ = 0;
    queued_.clear();
    batches_.clear();
    start_ = std::make_shared<Slot>();
    start_->outcome.carried = range_.from;
    start_->mark.done = true;
  }

  // From here on every fit is made when it is asked for.
  void Serially() {
    if (!speculating_) return;
    pool_->Drop();
    queued_.clear();
    batches_.clear();
    speculating_ = false;
  }

  // Permutation p from the work ahead; false when it holds no such work (nothing is taken
  // then). A refit or scan whose outcome does not follow from what the run hands on ends the
  // work ahead; the rest of the permutation is then fitted here.
  bool AheadPermutation(int64_t p, const TraitColumn& y, CarriedFit& carried, PermutationOutcome& o) {
    const std::shared_ptr<Slot> refit = Take({Local(p), JobKind::Refit, -1});
    if (refit == nullptr || !SameCarried(refit->from, carried)) {
      Serially();
      return false;
    }
    totals_.fitSeconds += refit->seconds;
    o.LH0 = refit->outcome.LH;
    o.refitStop = refit->outcome.stop;
    carried = refit->outcome.carried;
    if (o.refitStop != FitStop::None) return true;
    if (carried.NPAR != assumedNPAR_) Serially();
    if (!speculating_ || !layout_.passing) {
      SerialScan(p, y, carried, o);
      return true;
    }
    o.LHMAX = o.LH0;
    const std::shared_ptr<Slot> last = Take({Local(p), JobKind::Position, P() - 1});
    const std::shared_ptr<Slot> rest = P() > 1 ? Take({Local(p), JobKind::RestOfScan, -1}) : nullptr;
    const bool whole = last != nullptr && (P() == 1 || rest != nullptr) && last->outcome.stop == FitStop::None &&
                       last->outcome.carried.NPAR == carried.NPAR && (rest == nullptr || rest->rest);
    if (!whole) {
      Serially();
      SerialScan(p, y, carried, o);
      return true;
    }
    totals_.fitSeconds += last->seconds + (rest != nullptr ? rest->seconds : 0.0);
    ++totals_.positionFits;
    if (last->outcome.LH > o.LHMAX) o.LHMAX = last->outcome.LH;
    if (rest != nullptr) {
      if (rest->rest->maximum > o.LHMAX) o.LHMAX = rest->rest->maximum;
      totals_.positionFits += rest->rest->fitted;
      totals_.passedOver += P() - 1 - rest->rest->fitted;
    }
    carried = last->outcome.carried;
    return true;
  }

  // The outcome of job `job`, once the pool has it; null when the work ahead has no such job
  // or it was taken already. Queues up to the job and window_ - 1 jobs beyond it.
  std::shared_ptr<Slot> Take(const JobName& job) {
    const int64_t index = IndexOf(job, layout_);
    if (!speculating_ || index < 0 || index < first_) return nullptr;
    const int64_t until = std::min(JobCount(layout_), index + window_);
    while (next_ < until) Queue();
    Queued& entry = queued_[static_cast<std::size_t>(index - first_)];
    if (entry.taken) return nullptr;
    entry.taken = true;
    std::shared_ptr<Slot> slot = entry.slot;
    ForgetTaken();
    pool_->WaitHelping(slot->mark);
    return slot;
  }

  // Lets go of the taken slots at the front, but for the one the next refit to queue starts from.
  void ForgetTaken() {
    const int64_t start = RefitStartIndex(NextRefitPermutation(next_, layout_), layout_);
    const int64_t keep = start >= first_ && start < next_ ? start : next_;
    while (!queued_.empty() && queued_.front().taken && first_ < keep) {
      queued_.pop_front();
      ++first_;
    }
  }

  const std::shared_ptr<Slot>& SlotOf(int64_t index) const {
    if (index == RANGE_START) return start_;
    return queued_[static_cast<std::size_t>(index - first_)].slot;
  }

  // The start point of a scan position: the saved one, with the assumed parameter count.
  CarriedFit PositionStart() const {
    CarriedFit from = StartOfRun(in_);
    from.NPAR = assumedNPAR_;
    return from;
  }

  // The batch that permutation p (global) belongs to.
  int64_t BatchIndex(int64_t p) const { return (p - range_.first) / BOUND_BATCH; }

  // Lets go of the batches whose permutations are all handed over.
  void ReleaseBatches(int64_t p) {
    while (!batches_.empty()) {
      const auto front = batches_.begin();
      const Batch& batch = *front->second;
      if (batch.first + batch.bounds.count - 1 > p) break;
      for (const std::shared_ptr<Slot>& block : batch.blocks) {
        if (pool_->Done(block->mark)) totals_.boundSeconds += block->seconds;
      }
      batches_.erase(front);
    }
  }

  // Queues job next_ and counts it.
  void Queue() {
    const JobName job = JobAt(next_, layout_);
    const int64_t p = range_.first + job.perm - 1;
    auto slot = std::make_shared<Slot>();
    bool taken = false;
    switch (job.kind) {
      case JobKind::Bounds:
        QueueBounds(p, job.position, slot);
        taken = true;  // no one takes a block's outcome: the rest-of-scan jobs wait on it
        break;
      case JobKind::Refit:
        QueueRefit(p, SlotOf(RefitStartIndex(job.perm, layout_)), slot);
        break;
      case JobKind::Position:
        QueuePosition(p, job.position, slot);
        break;
      case JobKind::RestOfScan:
        QueueRest(p, SlotOf(IndexOf({job.perm, JobKind::Position, P() - 1}, layout_)), slot);
        break;
    }
    queued_.push_back({std::move(slot), taken});
    ++next_;
  }

  void QueueBounds(int64_t first, int64_t block, const std::shared_ptr<Slot>& slot) {
    std::shared_ptr<Batch>& batch = batches_[BatchIndex(first)];
    if (batch == nullptr) batch = NewBatch(first);
    batch->blocks.push_back(slot);
    pool_->Submit(
        [this, batch, block, slot](int thread) {
          const Clock::time_point start = Clock::now();
          BoundsOfBlock(*plan_, block, batch->bounds, *scratch_[static_cast<std::size_t>(thread)]);
          slot->seconds = SecondsSince(start);
        },
        MarkOf(slot));
  }

  void QueueRefit(int64_t p, const std::shared_ptr<Slot>& after, const std::shared_ptr<Slot>& slot) {
    std::shared_ptr<const TraitColumn> column = columns_->Column(p);
    pool_->Submit(
        [this, column, after, slot](int thread) {
          pool_->Wait(after->mark);
          const Clock::time_point start = Clock::now();
          slot->from = after->outcome.carried;
          slot->outcome = FitWithoutQtl(in_, column->TRAIT.data(), slot->from, in_.NFREE_TIED,
                                        *fits_[static_cast<std::size_t>(thread)]);
          slot->seconds = SecondsSince(start);
        },
        MarkOf(slot));
  }

  void QueuePosition(int64_t p, int64_t k, const std::shared_ptr<Slot>& slot) {
    std::shared_ptr<const TraitColumn> column = columns_->Column(p);
    const CarriedFit from = PositionStart();
    pool_->Submit(
        [this, column, k, from, slot](int thread) {
          const Clock::time_point start = Clock::now();
          slot->outcome = FitAt(static_cast<std::size_t>(k), column->TRAIT.data(), from,
                                *fits_[static_cast<std::size_t>(thread)]);
          slot->seconds = SecondsSince(start);
        },
        MarkOf(slot));
  }

  // The rest of a scan waits on its batch's blocks (queued before it). The last position's
  // value, once its fit is done by the time the rest starts, lets more positions go (the job
  // never waits for it; a fit that met a stop or changed the count gives none: the run then
  // fits this scan again).
  void QueueRest(int64_t p, const std::shared_ptr<Slot>& last, const std::shared_ptr<Slot>& slot) {
    std::shared_ptr<const TraitColumn> column = columns_->Column(p);
    const std::shared_ptr<Batch> batch = batches_[BatchIndex(p)];
    const CarriedFit from = PositionStart();
    pool_->Submit(
        [this, column, batch, p, last, from, slot](int thread) {
          for (const std::shared_ptr<Slot>& block : batch->blocks) pool_->Wait(block->mark);
          const Clock::time_point start = Clock::now();
          const auto lastValue = [&]() -> double {
            if (!pool_->Done(last->mark) || last->outcome.stop != FitStop::None ||
                last->outcome.carried.NPAR != from.NPAR) {
              return -std::numeric_limits<double>::infinity();
            }
            return last->outcome.LH;
          };
          slot->rest = FitRestOfScan(in_, *plan_, column->TRAIT.data(), LeastRow(*batch, p), from,
                                     -std::numeric_limits<double>::infinity(),
                                     *fits_[static_cast<std::size_t>(thread)], lastValue);
          slot->seconds = SecondsSince(start);
        },
        MarkOf(slot));
  }

  const RunInputs& in_;
  std::vector<ScanPlace> positions_;
  std::shared_ptr<const PassOverPlan> plan_;
  WorkerPool* pool_;
  std::optional<int64_t> windowGiven_;
  std::vector<std::unique_ptr<FitState>> fits_;       // per thread of the pool (0: the calling thread)
  std::vector<std::unique_ptr<BlockScratch>> scratch_;

  PermutationRange range_;
  std::unique_ptr<PermutationColumns> columns_;
  std::shared_ptr<Batch> serialBatch_;

  bool speculating_ = false;
  int32_t assumedNPAR_ = 0;
  JobLayout layout_;
  int64_t window_ = 1;
  int64_t next_ = 0;           // the index of the next job to queue
  int64_t first_ = 0;          // the index of queued_.front()
  std::deque<Queued> queued_;  // jobs first_ .. next_ - 1
  std::map<int64_t, std::shared_ptr<Batch>> batches_;
  std::shared_ptr<Slot> start_;  // the range's start, done: what the first refit starts from
};

PermutationTest::PermutationTest(const RunInputs& in, std::vector<ScanPlace> positions, LikelihoodMode mode,
                                 std::shared_ptr<const PassOverPlan> plan, WorkerPool* pool,
                                 std::optional<int64_t> window)
    : work_(std::make_unique<Work>(in, std::move(positions), mode, std::move(plan), pool, window)) {}

PermutationTest::~PermutationTest() = default;

void PermutationTest::Run(const PermutationRange& range, FunctionRef<void(const PermutationOutcome&)> take) {
  work_->Run(range, take);
}

PermutationTotals PermutationTest::Totals() const { return work_->totals_; }

CarriedFit PermutationTest::HandedOn(int64_t perm, int32_t trait, RandomStream origin, const CarriedFit& from) {
  return work_->HandedOn(perm, trait, origin, from);
}

int32_t PermutationTest::Draws() const { return work_->Draws(); }

RandomStream StreamBefore(RandomStream origin, int64_t perm, int32_t n) {
  origin.Skip((perm - 1) * static_cast<int64_t>(n < 0 ? 0 : n));
  return origin;
}

bool SameCarriedFit(const CarriedFit& a, const CarriedFit& b) { return SameCarried(a, b); }

}  // namespace lodscan
