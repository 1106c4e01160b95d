// Multivariate routines on vectors and matrices: polynomial smoothing and
// first derivative of a series, covariance and correlation matrices,
// eigenvalues and eigenvectors of a symmetric matrix (Jacobi), principal
// components, nearest-neighbour distances, weighted centroids, Gaussian
// kernels, hierarchical agglomerative clustering, singular value
// decomposition and multiple linear regression.
//
// Data matrices hold one object per row and one variable per column:
// element (c, r) is variable c of object r.
//
// Long loops report progress: CalcCovar once per object row, the
// eigenvector iteration once per sweep (see CalcEigVec), AgglomClustering once per merge and
// FindCenters once per reduction step each increment ProcStat and call
// MathFeedBackProc when it is set (see ArraySort.h).
#pragma once

#include <cstdint>

#include "vrx/host/SysUtils.h"
#include "vrx/math/Distributions.h"  // CalcFishQ, shared with the distributions
#include "vrx/math/IntMatrix.h"
#include "vrx/math/Math2Error.h"
#include "vrx/math/Matrix.h"
#include "vrx/math/Vector.h"

namespace vrx::math {

enum TClusterMethod { cmSingleLink, cmCompleteLink, cmWard, cmAvgLink, cmFlexLink };

// Quadratic (Savitzky-Golay) smoothing of src[first..last] with a window of
// L = 5..25 (odd) points into dest[1..last - first + 1]; the h = L div 2
// places at each end repeat the nearest smoothed value. first and last are
// clamped to src and ordered. src and dest may be the same vector. Raises
// EVRXMath2Error for an absent vector, a range shorter than L + 1 points,
// or an unfit L.
void PolynomialSmooth(const TVector* src, int32_t first, int32_t last, TVector* dest, int32_t L);
// The slope per index step by the same window (least-squares line).
void FirstDeriv(const TVector* src, int32_t first, int32_t last, TVector* dest, int32_t L);

// Covariance-type matrix of variables loVar..hiVar over objects
// loObj..hiObj into cov (index 1 is variable loVar): mode 0 the sums of
// products, mode 1 the covariances, mode 2 the correlations (diagonal
// exactly 1); each divided by n - 1. False when cov is smaller than p x p,
// a range lies outside data or is reversed, there are fewer than two
// objects, or the mode is not 0..2.
bool CalcCovar(const TMatrix* data, TMatrix* cov, int32_t loVar, int32_t hiVar, int32_t loObj,
               int32_t hiObj, int32_t mode);

// Eigenvalues and eigenvectors of the symmetric n x n matrix m (n <= 1000).
// Up to n = 32 by the cyclic Jacobi method, at most 100 sweeps; larger
// matrices by Householder reduction to tridiagonal form and implicit QL
// iterations (the same eigenvalues and eigenvectors to rounding, possibly in
// another order and with other signs; about 9 n^3 operations instead of 30
// to 60 n^3), falling back to the Jacobi sweeps should QL not converge.
// Only the upper triangle (row < column) is read, and it is overwritten with
// what the method leaves there (0 once converged). The result goes to the
// eigen result store (below); false for an absent or non-square matrix,
// n > 1000 or lacking memory (the store is then unchanged), or when the
// 100th Jacobi sweep ends unconverged (the store then holds the last state).
// Eigenvalues are not sorted, and an eigenvector's sign is not fixed; a
// diagonal matrix keeps its values in place. Progress is reported once per
// Jacobi sweep or once per eigenvalue the QL iteration settles.
//
// The eigen result store is ONE PER PROGRAM, shared by every caller of
// CalcEigVec and CalcPrincComp: each call replaces the previous result. Each
// call computes into its own storage and publishes the result under a mutex
// (ProcStat and MathFeedBackProc are atomic), so calls from several threads
// are free of data races; but a thread that reads results while another
// computes may read the other's result.
bool CalcEigVec(TMatrix* m);
// i = 1..n: j = 0 gives eigenvalue i, j = 1..n component j of eigenvector
// i; 0 outside or when the store holds no result.
double GetEigenResult(int32_t i, int32_t j);
// The size of the last result (kept after RemoveEigenMatrix).
int32_t GetEigenSize();
// Frees the stored result.
void RemoveEigenMatrix();

// CalcCovar (same arguments and mode) and CalcEigVec on the result; the
// eigenvalues become fractions of the sum of their magnitudes and are
// ordered by decreasing positive value together with their eigenvectors.
// Results go to the shared eigen result store.
bool CalcPrincComp(const TMatrix* data, int32_t loVar, int32_t hiVar, int32_t loObj, int32_t hiObj,
                   int32_t mode);

// CalcFishQ(mean1, mean2, sd1, sd2) is declared in Distributions.h.

// For each object i of loObj..hiObj (clamped, ordered): the mean Euclidean
// distance to its k nearest objects of the range, itself included (k is
// limited to 1..50 and to the number of objects in the range), into
// dist[i]; dist is enlarged to NrOfRows when shorter.
void MeanDistanceKNN(const TMatrix* data, int32_t k, int32_t loObj, int32_t hiObj, TVector* dist);

// The k (<= 50, <= NrOfRows) objects of loObj..hiObj (limited to data's
// rows, not ordered: a reversed range holds no object) nearest to x, by
// Euclidean distance over the first x.NrOfElem columns: result(1, m) :=
// object number, result(2, m) := distance of the m-th nearest. When the
// range has fewer than k objects the remaining places hold object 0 and
// distance 1.7E308. Cells outside result are skipped.
void FindNearestNeighbors(int32_t k, const TMatrix* data, int32_t loObj, int32_t hiObj,
                          const TVector* x, TMatrix* result);

// Reduces objects loObj..hiObj (clamped, ordered) to nCenters weighted
// centroids by repeatedly merging the closest pair (squared Euclidean
// distance). The centres go to centers row by row (centre k in row k, as
// many columns as centers has); meanDist receives the mean distance of each
// centre to its nearest other centre (0 for a single centre). data is not
// changed (the work is done on a copy in memory).
void FindCenters(const TMatrix* data, int32_t loObj, int32_t hiObj, int32_t nCenters,
                 TMatrix* centers, double& meanDist);

// exp(-min(sum_i (x_i - y_i)^2 / width^2, 20)) over the elements of y; 1
// when the vectors agree on those elements (whatever the width).
double CalcGaussKernel(const TVector* x, const TVector* y, double width);
// The same with y = row `row` of data (all its columns).
double CalcGaussKernelMat(const TVector* x, const TMatrix* data, int32_t row, double width);

// Hierarchical agglomerative clustering of the n rows of data, starting from
// CalcDistMat(mode); dmJaccard gives similarities, which are turned into the
// distances 1 - similarity. At each step the two closest clusters merge (the
// first pair in row order on ties) and the distances to the merged one
// follow the Lance-Williams rule of the method (alpha is used by
// cmFlexLink only). Result: 0, or -1 for an absent argument (nothing
// written). Outputs for n >= 2:
//   dendrogram  3 columns x n - 1 rows; row m describes merge step m: the
//               numbers of the two merged clusters (smaller first) and the
//               number of objects in the merged cluster. Objects are
//               clusters 1..n; the cluster formed at step m is n + m.
//   levels      n - 1 entries: the distance at which step m merged.
//   third       2n - 1 entries, drawing positions by cluster number:
//               objects get 1..n in the order of the expanded final cluster
//               (the smaller-numbered side first), cluster n + m the mean of
//               the positions of its two parts.
// A single object gets third = (1) and leaves the other outputs alone.
int32_t AgglomClustering(const TMatrix* data, TDistMode mode, TClusterMethod method, double alpha,
                         TIntMatrix* dendrogram, TVector* levels, TVector* third);

// a = U diag(w) V^T for a of m rows x n columns (any shape), by Householder
// bidiagonalisation and implicit-shift QR (at most 30 iterations per
// singular value). a is overwritten by U (m x n), v is resized to n x n and
// w to n. The singular values come out non-negative and sorted in
// decreasing order, U's and V's columns with them. False for an absent
// argument or when a value does not converge (the outputs then hold the
// partial state).
bool SingValDecomp(TMatrix* a, TMatrix* v, TVector* w);
// x := V diag(1/w) U^T b (x resized to n), where a zero w_j contributes
// nothing. fourth, when given, is resized to n and receives the solution's
// coordinates along V's columns, (U^T b)_j / w_j (0 where w_j = 0).
void SingValEquSolve(const TMatrix* u, const TMatrix* v, const TVector* w, const TVector* b,
                     TVector* x, TVector* fourth);

// Least-squares coefficients of y = x * coef (no implicit intercept: add a
// column of ones for one). x is overwritten by SingValDecomp's U; singular
// values below 1.0E-8 times the largest are set to 0. coef is resized to
// x's column count; `second`, when given, receives the singular values
// after that edit (their count of zeros is the rank deficiency). False when
// an argument is absent, y is shorter than x's rows, or the decomposition
// fails.
bool MultiLinReg(TMatrix* x, const TVector* y, TVector* coef, TVector* second);

}  // namespace vrx::math
