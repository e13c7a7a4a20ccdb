/*
 * Chooses an attachment from a tooth's planned movement and resizes its default parameters to
 * suit. The choice returns a shape code and a movement kind, and these two values are what the
 * adjustment switches on. A tooth that hardly moves is settled first, before any movement is
 * weighed against another.
 */
#include "design/automaticAttachment.h"

#include "design/AttachmentShape.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace design {

namespace {

constexpr double stillShiftMm = 0.3;
constexpr double stillTurnDegrees = 3.0;
// Ten degrees of turn weigh as much as one millimetre of shift.
constexpr double mmPerDegree = 0.1;
constexpr int firstEllipseTooth = 4;
constexpr double addedDepthMm = 0.2;

} // namespace

std::optional<AutomaticAttachment> automaticAttachmentFor(const osg::Vec3d& shift,
                                                          const osg::Vec3d& turn, int toothNumber)
{
  // The limits are inclusive and compare signed values, so the inputs must already be absolute: a
  // shift of -2 would count as still.
  const bool still = shift.x() <= stillShiftMm && shift.y() <= stillShiftMm &&
                     shift.z() <= stillShiftMm && turn.x() <= stillTurnDegrees &&
                     turn.y() <= stillTurnDegrees && turn.z() <= stillTurnDegrees;
  if (still) {
    if (toothNumber < firstEllipseTooth)
      return std::nullopt;
    return AutomaticAttachment{ EllipseShape, 0 };
  }
  // The index in this array is the movement kind. With shifts 0.1, 0.5, 0.2 and turns 8, 0, 0 the
  // weights are 0.1, 0.5, 0.2, 0.8, 0, 0, so kind 3 wins and gives a rectangle.
  const std::array<double, 6> weights = { shift.x(),
                                          shift.y(),
                                          shift.z(),
                                          mmPerDegree * turn.x(),
                                          mmPerDegree * turn.y(),
                                          mmPerDegree * turn.z() };
  // max_element keeps the first of equal largest values.
  const int kind =
    static_cast<int>(std::distance(weights.begin(), std::max_element(weights.begin(), weights.end())));
  const bool shiftAcross = kind >= 1 && kind <= 3;
  return AutomaticAttachment{ shiftAcross ? RectangleShape : TrapeziumShape, kind };
}

void adjustForMovement(AttachmentModelPar& par, int shapeCode, int movementKind)
{
  if (shapeCode != RectangleShape && shapeCode != TrapeziumShape)
    return;
  switch (movementKind) {
    case 0:
      par.depth += addedDepthMm;
      par.halfLength2 *= 1.125;
      break;
    case 1:
      par.depth += addedDepthMm;
      // The two factors multiply to 0.7, so a half length of 2.00 becomes 1.40. The sizes are
      // scaled in place, so a second call would shrink them again.
      par.halfLength *= 0.875 * 0.8;
      par.halfLength2 *= 0.875 * 0.8;
      par.halfWidth *= 0.8;
      break;
    case 4:
      par.halfLength *= 1.1;
      par.depth += addedDepthMm;
      break;
    case 5:
      par.halfLength *= 1.1;
      par.halfLength2 *= 1.1;
      par.halfWidth *= 1.125 * 1.1;
      break;
    default:
      break;
  }
}

} // namespace design
