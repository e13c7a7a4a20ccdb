/*
 * Sets up a matrix of powers of x and lets GSL solve the least-squares problem for the
 * coefficients. GSL's abort handler is switched off before the first allocation, so every failure
 * shows up as a null pointer or a status code and becomes an empty result.
 */
#include "geometry/fitPolynomial.h"

#include "geometry/gslErrorHandling.h"

#include <gsl/gsl_multifit.h>

#include <cmath>
#include <memory>

namespace geometry {
namespace {

// One overload per GSL type, so a single deleter serves all the smart pointers and each early
// return frees what was allocated.
struct GslDeleter
{
  void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
  void operator()(gsl_vector* v) const { gsl_vector_free(v); }
  void operator()(gsl_multifit_linear_workspace* w) const { gsl_multifit_linear_free(w); }
};
template<class T>
using GslPtr = std::unique_ptr<T, GslDeleter>;

} // namespace

std::vector<double> fitPolynomial(const double* xs, const double* ys, int count, int degree)
{
  switchOffGslAbort();
  const int p = degree + 1;
  // Since p is at least 1 here, this also rejects a zero or negative count before the casts to
  // size_t.
  if (!xs || !ys || degree < 0 || count < p)
    return {};
  const auto n = static_cast<size_t>(count);
  const auto np = static_cast<size_t>(p);

  GslPtr<gsl_matrix> X(gsl_matrix_alloc(n, np));
  GslPtr<gsl_vector> y(gsl_vector_alloc(n));
  GslPtr<gsl_vector> c(gsl_vector_alloc(np));
  GslPtr<gsl_matrix> cov(gsl_matrix_alloc(np, np));
  GslPtr<gsl_multifit_linear_workspace> work(gsl_multifit_linear_alloc(n, np));
  if (!X || !y || !c || !cov || !work)
    return {};
  for (size_t i = 0; i < n; ++i) {
    // Column k holds x to the power k: with degree 2, x = 3 gives the row 1, 3, 9.
    for (size_t k = 0; k < np; ++k)
      gsl_matrix_set(X.get(), i, k, std::pow(xs[i], static_cast<double>(k)));
    gsl_vector_set(y.get(), i, ys[i]);
  }
  double chisq = 0;
  if (gsl_multifit_linear(X.get(), y.get(), c.get(), cov.get(), &chisq, work.get()) != GSL_SUCCESS)
    return {};

  std::vector<double> coefficients(np);
  for (size_t k = 0; k < np; ++k)
    coefficients[k] = gsl_vector_get(c.get(), k);
  return coefficients;
}

std::vector<double> fitPolynomial(const std::vector<double>& xs, const std::vector<double>& ys,
                                  int degree)
{
  // The pointer version takes one count for both arrays, so unequal lengths would read past the
  // shorter one.
  if (xs.size() != ys.size())
    return {};
  return fitPolynomial(xs.data(), ys.data(), static_cast<int>(xs.size()), degree);
}

} // namespace geometry
