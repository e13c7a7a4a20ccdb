#pragma once

#include <Standard_Handle.hxx>

class Geom_Curve;

namespace geometry {

// Magnitude from which the kernel's parameter bounds are unbounded (it marks them with ±2e100).
constexpr double infiniteParameterBound = 1e100;

// First and last parameter of a curve for sampling; an infinite bound (as of a line) becomes
// -1 or 1.
struct CurveParameterRange
{
  double first = 0.0;
  double last = 0.0;
};

// The curve's parameter range with infinite bounds replaced; the curve must not be null.
CurveParameterRange curveParameterRange(const opencascade::handle<Geom_Curve>& curve);

} // namespace geometry
