// Dense kernels behind TMatrix: a blocked product and LU factorisations on
// row-major n x n stores. The library is built for generic x86-64; all three
// are compiled a second time for AVX2 with FMA, chosen at run time where the
// processor has it (MatrixKernels.inc). Packing space is kept per thread, so
// repeated products of one size allocate nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace vrx::math::detail {

// C (m x n) += sign * A (m x k) * B (k x n), or C := sign * A * B when
// accumulate is false (C is then only written); all row-major with the given
// leading dimensions; sign is +1 or -1. C must not overlap A or B.
void Gemm(int64_t m, int64_t n, int64_t k, const double* A, int64_t lda, const double* B,
          int64_t ldb, double* C, int64_t ldc, double sign, bool accumulate = true);

// In-place LU of the n x n row-major store a.
// With `pivot`: implicit scaling and partial pivoting (ties go to the later
// row), failing when a row is all zeros or a pivot's magnitude is below
// 1.0E-10; perm[j] receives the row exchanged with row j.
// Without `pivot`: Doolittle without row exchanges, failing when the leading
// element or a later pivot except the last is exactly 0 (the factorisation
// still runs to the end in that case, except for a zero leading element).
// L (unit diagonal, not stored) lies below the diagonal, U on and above.
bool LUFactor(double* a, int64_t n, bool pivot, std::vector<int64_t>* perm);

// Overwrites x (n x n) with the inverse of P*A from LUFactor's output.
void InvertFromLU(const double* lu, int64_t n, const std::vector<int64_t>& perm, double* x);

}  // namespace vrx::math::detail
