// The processes a run is split over: one process in the plain build, the ranks of an MPI job in the MPI build.
#pragma once

#include <memory>
#include <string>

namespace lodscan {

// Rank 0 reads the console's answers, writes the console, the result file and every table;
// the other ranks make their slice of the permutations and hand it to rank 0. Messages are
// bytes; every rank calls Share the same number of times, in the same order.
class Ranks {
 public:
  virtual ~Ranks() = default;
  virtual int Rank() const = 0;
  virtual int Size() const = 0;
  // Rank 0's `bytes` given to every rank (on the others, `bytes` is replaced).
  virtual void Share(std::string& bytes) = 0;
  // From a rank other than 0 to rank 0, and taken there from rank `from`.
  virtual void SendToFirst(const std::string& bytes) = 0;
  virtual std::string ReceiveFrom(int from) = 0;
};

// The run's ranks: in the MPI build the job's ranks (MPI is started here and ended when the
// object goes), else one rank.
std::unique_ptr<Ranks> StartRanks(int& argc, char**& argv);

}  // namespace lodscan
