#pragma once

#include <vector>

namespace geometry {

// Least-squares polynomial through `count` points (xs[i], ys[i]): degree + 1 coefficients, the
// constant term first. Empty when the fit cannot be made (fewer points than coefficients, a
// negative degree, or a solver failure); never ends the program.
std::vector<double> fitPolynomial(const double* xs, const double* ys, int count, int degree);
std::vector<double> fitPolynomial(const std::vector<double>& xs, const std::vector<double>& ys,
                                  int degree);

} // namespace geometry
