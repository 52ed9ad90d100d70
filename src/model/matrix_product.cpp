// One matrix product in 4-byte reals through the system's BLAS (OpenBLAS or BLIS, through the
// standard Fortran interface both provide), on the thread that asks for it.
#include "model/matrix_product.h"

#include <dlfcn.h>

#include <cstdlib>

namespace lodscan {

namespace {

using Sgemm = void(const char* transa, const char* transb, const int32_t* m, const int32_t* n, const int32_t* k,
                   const float* alpha, const float* a, const int32_t* lda, const float* b, const int32_t* ldb,
                   const float* beta, float* c, const int32_t* ldc);
using OpenBlasThreads = void(int threads);
using BlisThreads = void(int64_t threads);

// The library is loaded when it is first needed rather than with the program: OpenBLAS starts
// a pool of threads of its own as it loads unless OPENBLAS_NUM_THREADS is 1, and the program
// never uses that pool (every fitting thread makes its own products); its threads also
// reserve large buffers as they start, and under an address-space limit they never finish
// starting, so that the program would hang at its end. BLIS is told the same by its call.
struct Blas {
  Sgemm* sgemm = nullptr;
};

Blas Load() {
  Blas blas;
  setenv("OPENBLAS_NUM_THREADS", "1", 1);
  void* library = dlopen(LODSCAN_BLAS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return blas;
  if (auto* threads = reinterpret_cast<OpenBlasThreads*>(dlsym(library, "openblas_set_num_threads"))) threads(1);
  if (auto* threads = reinterpret_cast<BlisThreads*>(dlsym(library, "bli_thread_set_num_threads"))) threads(1);
  blas.sgemm = reinterpret_cast<Sgemm*>(dlsym(library, "sgemm_"));
  return blas;
}

const Blas& Loaded() {
  static const Blas blas = Load();
  return blas;
}

}  // namespace

bool LoadMatrixProducts() { return Loaded().sgemm != nullptr; }

void ProductOfColumns(int32_t m, int32_t n, int32_t k, const float* a, int32_t lda, const float* b, int32_t ldb,
                      float* c, int32_t ldc) {
  if (m <= 0 || n <= 0) return;
  const float one = 1.0f;
  const float zero = 0.0f;  // C is written, never read
  Loaded().sgemm("T", "N", &m, &n, &k, &one, a, &lda, b, &ldb, &zero, c, &ldc);
}

}  // namespace lodscan
