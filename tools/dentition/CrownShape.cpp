#include "CrownShape.h"

#include <algorithm>
#include <cmath>

namespace dentition {
namespace {

// Wall continued below the cervical line, hidden inside the gum.
constexpr double rootExtensionMm = 1.0;
// Rounded incisal ridge of incisors.
constexpr double incisalRidgeMm = 0.6;
// Height of the cusped occlusal table of premolars and molars above their wall.
constexpr double occlusalReliefMm = 1.8;
// Half-thickness of an incisor at the incisal ridge.
constexpr double incisalHalfThicknessMm = 0.6;
// Cervical section relative to the widest one.
constexpr double cervicalWidthRatio = 0.75;
constexpr double cervicalDepthRatio = 0.8;
// Heights of the widest sections as fractions of the crown height.
constexpr double contactHeightRatio = 0.7;
constexpr double depthPeakRatio = 0.35;
// Canine walls end here; the cusp cone makes up the rest.
constexpr double canineWallRatio = 0.62;
// Samples per axis when the occlusal relief is normalised to its nominal height.
constexpr int capNormalisationSamples = 81;

double smoothStep(double t)
{
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

double superellipseNorm(double x, double z, double a, double b, double m)
{
  return std::pow(std::pow(std::abs(x / a), m) + std::pow(std::abs(z / b), m), 1.0 / m);
}

} // namespace

CrownShape::CrownShape(const CrownDimensions& dimensions, bool upperJaw)
  : m_dimensions(dimensions)
{
  const double h = dimensions.height;
  const double halfDepthMax = dimensions.buccolingual / 2.0;
  switch (dimensions.type) {
    case CrownType::Incisor:
      m_exponent = 2.5;
      m_wallTop = h - incisalRidgeMm;
      m_topHalfDepth = incisalHalfThicknessMm;
      m_widthTaper = 0.06;
      break;
    case CrownType::Canine:
      m_exponent = 2.5;
      m_wallTop = canineWallRatio * h;
      m_topHalfDepth = 0.55 * halfDepthMax;
      break;
    case CrownType::Premolar:
      m_exponent = 2.8;
      m_wallTop = h - occlusalReliefMm;
      m_topHalfDepth = 0.85 * halfDepthMax;
      m_widthTaper = 0.06;
      m_cuspSpread = 0.32;
      m_cusps = { { 0.0, 0.5, upperJaw ? 0.9 : 1.0 }, { 0.0, -0.5, upperJaw ? 1.0 : 0.75 } };
      break;
    case CrownType::Molar: {
      m_exponent = 3.0;
      m_wallTop = h - occlusalReliefMm;
      m_topHalfDepth = 0.88 * halfDepthMax;
      m_widthTaper = 0.06;
      m_cuspSpread = 0.3;
      const double facial = upperJaw ? 0.85 : 1.0;
      const double lingual = upperJaw ? 1.0 : 0.9;
      m_cusps = {
        { 0.5, 0.5, facial }, { -0.5, 0.5, facial }, { 0.5, -0.5, lingual }, { -0.5, -0.5, lingual }
      };
      break;
    }
  }
  m_contactHeight = std::min(contactHeightRatio * h, m_wallTop);
  m_depthPeakHeight = depthPeakRatio * h;

  if (!m_cusps.empty()) {
    // Scale the relief so the highest cusp tip sits exactly at the crown height.
    const double a = halfWidth(m_wallTop);
    const double b = halfDepth(m_wallTop);
    double highest = 0.0;
    for (int i = 0; i < capNormalisationSamples; ++i)
      for (int j = 0; j < capNormalisationSamples; ++j) {
        const double x = a * (2.0 * i / (capNormalisationSamples - 1) - 1.0);
        const double z = b * (2.0 * j / (capNormalisationSamples - 1) - 1.0);
        highest = std::max(highest, rawCapHeight(x, z));
      }
    if (highest > 0.0)
      m_capScale = (h - m_wallTop) / highest;
  }
}

double CrownShape::bottom() const
{
  return -rootExtensionMm;
}

double CrownShape::halfWidth(double y) const
{
  y = std::clamp(y, bottom(), m_wallTop);
  const double widest = m_dimensions.mesiodistal / 2.0;
  const double cervical = cervicalWidthRatio * widest;
  if (y <= m_contactHeight)
    return cervical + (widest - cervical) * smoothStep(y / m_contactHeight);
  const double above = m_wallTop - m_contactHeight;
  return widest * (1.0 - m_widthTaper * (y - m_contactHeight) / above);
}

double CrownShape::halfDepth(double y) const
{
  y = std::clamp(y, bottom(), m_wallTop);
  const double deepest = m_dimensions.buccolingual / 2.0;
  const double cervical = cervicalDepthRatio * deepest;
  if (y <= m_depthPeakHeight)
    return cervical + (deepest - cervical) * smoothStep(y / m_depthPeakHeight);
  const double t = (y - m_depthPeakHeight) / (m_wallTop - m_depthPeakHeight);
  return deepest + (m_topHalfDepth - deepest) * smoothStep(t);
}

osg::Vec3d CrownShape::wallPoint(double y, double dx, double dz) const
{
  const double a = halfWidth(y);
  const double b = halfDepth(y);
  const double t = 1.0 / superellipseNorm(dx, dz, a, b, m_exponent);
  return { t * dx, y, t * dz };
}

double CrownShape::rawCapHeight(double x, double z) const
{
  const double a = halfWidth(m_wallTop);
  const double b = halfDepth(m_wallTop);
  const double rho = superellipseNorm(x, z, a, b, m_exponent);
  if (rho >= 1.0)
    return 0.0;
  const double relief = m_dimensions.height - m_wallTop;
  switch (m_dimensions.type) {
    case CrownType::Incisor:
      return relief * (1.0 - std::pow(rho, 4.0));
    case CrownType::Canine:
      return relief * (1.0 - rho) * (1.0 + 0.5 * rho);
    case CrownType::Premolar:
    case CrownType::Molar:
      break;
  }
  // Marginal ridges a little above the central fossa, Gaussian cusps on top, and a rim factor
  // that brings the table down to the wall.
  const double sigma = m_cuspSpread * std::min(a, b);
  double height = 0.25 + 0.25 * rho * rho;
  for (const Cusp& cusp : m_cusps) {
    const double dx = x - cusp.x * a;
    const double dz = z - cusp.z * b;
    height += cusp.weight * std::exp(-(dx * dx + dz * dz) / (2.0 * sigma * sigma));
  }
  return height * (1.0 - std::pow(rho, 8.0));
}

double CrownShape::capHeight(double x, double z) const
{
  return m_capScale * rawCapHeight(x, z);
}

double CrownShape::penetrationDepth(const osg::Vec3d& p) const
{
  if (p.y() <= bottom())
    return 0.0;
  if (p.y() <= m_wallTop) {
    const double a = halfWidth(p.y());
    const double b = halfDepth(p.y());
    const double rho = superellipseNorm(p.x(), p.z(), a, b, m_exponent);
    if (rho >= 1.0)
      return 0.0;
    const double sideways = (1.0 - rho) * std::min(a, b);
    const double fromTop = m_wallTop + capHeight(p.x(), p.z()) - p.y();
    return std::min({ sideways, p.y() - bottom(), fromTop });
  }
  const double a = halfWidth(m_wallTop);
  const double b = halfDepth(m_wallTop);
  const double rho = superellipseNorm(p.x(), p.z(), a, b, m_exponent);
  const double fromTop = m_wallTop + capHeight(p.x(), p.z()) - p.y();
  if (rho >= 1.0 || fromTop <= 0.0)
    return 0.0;
  return std::min(fromTop, (1.0 - rho) * std::min(a, b));
}

} // namespace dentition
