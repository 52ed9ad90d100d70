// The run in one process: the plain build's ranks, one of them.
#include "run/ranks.h"

namespace lodscan {

#ifndef LODSCAN_MPI
namespace {

class OneRank final : public Ranks {
 public:
  int Rank() const override { return 0; }
  int Size() const override { return 1; }
  void Share(std::string&) override {}
  void SendToFirst(const std::string&) override {}
  std::string ReceiveFrom(int) override { return {}; }
};

}  // namespace

std::unique_ptr<Ranks> StartRanks(int&, char**&) { return std::make_unique<OneRank>(); }
#endif

}  // namespace lodscan
