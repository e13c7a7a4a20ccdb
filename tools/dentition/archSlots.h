#pragma once

#include <osg/Vec3d>

#include <vector>

namespace dentition {

// Where one tooth of a quadrant sits on its arch: the crown centre in the occlusal plane
// (y = 0, mm) and the unit arch tangent there, pointing towards +x.
struct ArchSlot
{
  osg::Vec3d centre;
  osg::Vec3d tangent;
};

// The seven crown centres (digits 1..7) of the +x quadrant (UR or LR) of the synthetic arch
// z = z0 - D (|x| / W)^3, spaced along the curve by the mean width of neighbours plus a 0.05 mm
// contact gap, the central incisor half its width (and half a gap) from the midline. The
// quadrant at -x is the mirror image (negate x and the tangent's z). Lower arch: z0 = 17,
// W = 29, D = 63. Upper arch: z0 = 20 (overjet about 2.5 mm at the incisal edges), W = 24 and D
// chosen so the upper first molar stands 2.5 mm buccal of the lower one; it then lies about
// 0.3 mm distal of it (a full half-cusp Class I does not fit these widths on this curve).
std::vector<ArchSlot> archSlots(bool upper);

} // namespace dentition
