// The run's ranks in the MPI build: the ranks of MPI_COMM_WORLD, messages as bytes.
#include <mpi.h>

#include <climits>
#include <cstdint>

#include "run/ranks.h"

namespace lodscan {

namespace {

// Bytes in pieces of at most INT_MAX, a count first.
class MpiRanks final : public Ranks {
 public:
  MpiRanks() {
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
  }
  // Ending MPI here means no MPI call may follow this object's destruction.
  ~MpiRanks() override { MPI_Finalize(); }
  MpiRanks(const MpiRanks&) = delete;
  MpiRanks& operator=(const MpiRanks&) = delete;

  int Rank() const override { return rank_; }
  int Size() const override { return size_; }

  // Every rank must call this together. Rank 0's size goes first so the other ranks can resize
  // before the bytes arrive. For example, 5,000,000,000 bytes go as pieces of 2147483647,
  // 2147483647 and 705032706.
  void Share(std::string& bytes) override {
    auto size = static_cast<uint64_t>(bytes.size());
    MPI_Bcast(&size, 1, MPI_UINT64_T, 0, MPI_COMM_WORLD);
    bytes.resize(size);
    for (uint64_t at = 0; at < size; at += INT_MAX) {
      MPI_Bcast(bytes.data() + at, Piece(size - at), MPI_CHAR, 0, MPI_COMM_WORLD);
    }
  }

  // Rank 0's ReceiveFrom must read the same sequence under TAG: the count first, then its pieces.
  // An empty string sends only the count.
  void SendToFirst(const std::string& bytes) override {
    auto size = static_cast<uint64_t>(bytes.size());
    MPI_Send(&size, 1, MPI_UINT64_T, 0, TAG, MPI_COMM_WORLD);
    for (uint64_t at = 0; at < size; at += INT_MAX) {
      MPI_Send(bytes.data() + at, Piece(size - at), MPI_CHAR, 0, TAG, MPI_COMM_WORLD);
    }
  }

  std::string ReceiveFrom(int from) override {
    uint64_t size = 0;
    MPI_Recv(&size, 1, MPI_UINT64_T, from, TAG, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    std::string bytes(size, '\0');
    for (uint64_t at = 0; at < size; at += INT_MAX) {
      MPI_Recv(bytes.data() + at, Piece(size - at), MPI_CHAR, from, TAG, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    }
    return bytes;
  }

 private:
  // MPI counts are int, so each piece is capped at INT_MAX bytes.
  static int Piece(uint64_t left) { return static_cast<int>(left < INT_MAX ? left : INT_MAX); }
  static constexpr int TAG = 27;
  int rank_ = 0;
  int size_ = 1;
};

}  // namespace

// MPI_Init must come first, because the constructor asks MPI_COMM_WORLD for this rank and the
// size.
std::unique_ptr<Ranks> StartRanks(int& argc, char**& argv) {
  MPI_Init(&argc, &argv);
  return std::make_unique<MpiRanks>();
}

}  // namespace lodscan
