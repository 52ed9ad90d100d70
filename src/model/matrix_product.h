// One matrix product in 4-byte reals through the system's BLAS, on the thread that asks for it.
#pragma once

#include <cstdint>

namespace lodscan {

// Loads the BLAS (once; every product runs on the thread that calls it, the BLAS starts no
// threads of its own). False when it cannot be loaded: no product can then be made. Called on
// the main thread before any other thread starts.
bool LoadMatrixProducts();

// C = A^T B in 4-byte reals (LoadMatrixProducts must have been true): A holds m columns of k values (column j at a + j * lda), B holds
// n columns of k values (column j at b + j * ldb), and C receives m x n values, column j at
// c + j * ldc. Each entry of C is a dot product of k terms, summed in an order the BLAS
// chooses; docs/position-bound.md bounds its rounding whatever the order.
void ProductOfColumns(int32_t m, int32_t n, int32_t k, const float* a, int32_t lda, const float* b, int32_t ldb,
                      float* c, int32_t ldc);

}  // namespace lodscan
