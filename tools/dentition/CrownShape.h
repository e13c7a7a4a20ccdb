#pragma once

#include "crownDimensions.h"

#include <osg/Vec3d>

#include <vector>

namespace dentition {

// The analytic form of one synthetic crown in its own frame (mm): x' mesiodistal, y' from the
// cervical line (y' = 0) towards the incisal edge or cusps, z' labiolingual with +z' facial.
// Horizontal sections are superellipses |x'/a|^m + |z'/b|^m = 1 whose half-width a(y') grows
// from the cervical line to the contact area and whose half-depth b(y') peaks in the cervical
// third; above `wallTop` an occlusal cap (incisal ridge, canine cusp, or a table with cusps)
// closes the crown. Below the cervical line the wall goes on for 1 mm, where the gum hides it.
class CrownShape
{
public:
  // `upperJaw` picks the cusp heights: the palatal cusps of upper posterior teeth and the buccal
  // cusps of lower ones are the highest, as they bite into the opposing fossae.
  CrownShape(const CrownDimensions& dimensions, bool upperJaw);

  const CrownDimensions& dimensions() const { return m_dimensions; }
  // Superellipse exponent of the horizontal sections.
  double exponent() const { return m_exponent; }
  // Lowest y' of the crown (its flat closing cap).
  double bottom() const;
  // y' where the side wall ends and the occlusal cap begins.
  double wallTop() const { return m_wallTop; }
  // y' of the contact areas, where the crown is widest mesiodistally.
  double contactHeight() const { return m_contactHeight; }

  // Half-width a (along x') and half-depth b (along z') of the wall section at height y; heights
  // outside the wall are clamped to it.
  double halfWidth(double y) const;
  double halfDepth(double y) const;

  // The wall point at height y in the horizontal direction (dx, dz) from the crown axis; the
  // direction must not be zero.
  osg::Vec3d wallPoint(double y, double dx, double dz) const;

  // Height of the occlusal surface above wallTop at (x', z'); 0 outside the top section.
  double capHeight(double x, double z) const;

  // How deep (mm, approximate) the local point lies inside the crown; 0 when it is outside.
  double penetrationDepth(const osg::Vec3d& point) const;

private:
  struct Cusp
  {
    double x = 0.0; // fraction of the top half-width
    double z = 0.0; // fraction of the top half-depth
    double weight = 1.0;
  };

  double rawCapHeight(double x, double z) const;

  CrownDimensions m_dimensions;
  double m_exponent = 2.5;
  double m_wallTop = 0.0;
  double m_contactHeight = 0.0;
  double m_depthPeakHeight = 0.0;
  double m_topHalfDepth = 0.0;
  double m_widthTaper = 0.0;
  double m_cuspSpread = 0.0;
  double m_capScale = 1.0;
  std::vector<Cusp> m_cusps;
};

} // namespace dentition
