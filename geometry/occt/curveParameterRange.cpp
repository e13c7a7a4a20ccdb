/*
 * Makes a curve's range finite for sampling: a line, unbounded both ways, yields -1 to 1, while a
 * bounded curve keeps its ends.
 */
#include "geometry/occt/curveParameterRange.h"

#include <Geom_Curve.hxx>

#include <cmath>

namespace geometry {

CurveParameterRange curveParameterRange(const opencascade::handle<Geom_Curve>& curve)
{
  CurveParameterRange range{ curve->FirstParameter(), curve->LastParameter() };
  if (range.first <= -infiniteParameterBound)
    range.first = -1.0;
  if (std::abs(range.last) >= infiniteParameterBound)
    range.last = 1.0;
  return range;
}

} // namespace geometry
