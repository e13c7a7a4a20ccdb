#pragma once

#include "design/AttachmentModelPar.h"

#include <osg/Vec3d>

#include <optional>

namespace design {

// The attachment automatic placement gives a tooth: its shape code and the kind of movement it
// is sized for (0-2 the shift along X, Y, Z; 3-5 the turn about the three Euler axes).
struct AutomaticAttachment
{
  int shapeCode = 0;
  int movementKind = 0;
};

// The choice for a tooth numbered `toothNumber` that is planned to shift by `shift` (absolute mm
// per axis) and turn by `turn` (absolute degrees of the three Euler angles). A tooth that hardly
// moves (every shift ≤ 0.3 mm, every angle ≤ 3°) gets an ellipse from tooth 4 on and nothing
// before; otherwise the largest of the shifts and a tenth of the angles decides (lowest index on
// a tie): a trapezium for kinds 0, 4 and 5, a rectangle for 1, 2 and 3.
std::optional<AutomaticAttachment> automaticAttachmentFor(const osg::Vec3d& shift,
                                                          const osg::Vec3d& turn, int toothNumber);

// The default sizes of a rectangle or trapezium adjusted for the movement kind; other shapes and
// kinds 2 and 3 are left as they are.
void adjustForMovement(AttachmentModelPar& par, int shapeCode, int movementKind);

} // namespace design
