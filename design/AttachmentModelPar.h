#pragma once

// The size parameters of an attachment (mm, the attachment's own coordinates: X along its
// length, Y across it, Z out of the tooth). What each field means depends on the shape: the
// ellipse uses the semi-axes `halfLength` and `halfWidth`; the rectangle half its length and
// width; the trapezium the half lengths of its bottom (`halfLength`) and top (`halfLength2`)
// edges and its half height; the cross the half lengths of its horizontal (`halfLength`) and
// vertical (`halfWidth`) bars, their half thickness (`halfLength2`) and where the bars cross
// (`horSplit`, `verSplit`, 0 to 1 along the other bar).
struct AttachmentModelPar
{
  double halfLength = 0.0;
  double halfLength2 = 0.0;
  double halfWidth = 0.0;
  // Thickness of the body, half of it above and half below the tooth surface.
  double depth = 0.0;
  double horSplit = 0.5;
  double verSplit = 0.5;

  bool operator==(const AttachmentModelPar& other) const
  {
    return halfLength == other.halfLength && halfLength2 == other.halfLength2 &&
           halfWidth == other.halfWidth && depth == other.depth && horSplit == other.horSplit &&
           verSplit == other.verSplit;
  }
  bool operator!=(const AttachmentModelPar& other) const { return !(*this == other); }
};
