#pragma once

#include <osg/Array>
#include <osg/Matrixd>
#include <osg/Vec3d>
#include <osg/ref_ptr>

#include <QString>

#include <array>

namespace osg {
class Group;
class MatrixTransform;
} // namespace osg

// The gum border record of one tooth: its cervical margin as four point rows, the gum control
// points of its reference data and its gum wall scale. The rows are kept as stored in the case
// (the tooth's scanned position, mm) and as working copies placed by a matrix; the control
// points stay in the scanned position. The gum updater of the jaw reads the members directly.
//
// The border group comes from a case file and is checked before use: it needs a first child
// holding four geometries with double-precision rows of at least `minBorderPoints` finite
// points, no two consecutive points closer than `minPointSpacingMm`, and finite, distinct gum
// control points on each side. A group that fails is refused: `isValid()` is false and all rows
// stay empty, so the set can be held and transformed but builds no gum.
class BorderPointSet
{
public:
  // Positions of the four rows in `storedArrays` and `workingArrays`, in the stored order
  // ("fouth" is the spelling kept in stored cases).
  enum BorderArray
  {
    First = 0,  // front, towards the next tooth of the arch
    Second = 1, // front, towards the previous tooth
    Third = 2,  // back, towards the previous tooth
    Fouth = 3,  // back, towards the next tooth
  };

  // Fewest points of a usable border row (an interpolating curve needs three).
  static constexpr std::size_t minBorderPoints = 3;
  // Two consecutive points closer than this (mm) cannot be interpolated.
  static constexpr double minPointSpacingMm = 1e-6;

  // Reads the set of `tooth` from its "borderpoints_" group (see the class comment). When the
  // tooth's matrix is not the identity, the working rows are placed by it at once. Never throws;
  // a refused group is logged.
  BorderPointSet(osg::Group* borderNode, osg::MatrixTransform* tooth);

  // Refills every working row from its stored row, each point p moved to p·matrix (row vectors,
  // divided by its own w). A second call replaces the first; it never composes with it.
  void transform(const osg::Matrixd& matrix);

  // False when the border group or the tooth's gum control points were refused.
  bool isValid() const { return m_valid; }

  // The tooth code (name characters 6-8, e.g. "UR1").
  QString code;
  // The rows as read from the case, never changed afterwards.
  std::array<osg::ref_ptr<osg::Vec3dArray>, 4> storedArrays;
  // Margin points: front (description 7) and back (description 6).
  osg::Vec3d marginFront;
  osg::Vec3d marginBack;
  // Gum wall scale about the tooth centre (description 18; 0 when it does not read as a number).
  double borderScale = 0.0;
  // Fixed base points: front (description 14) and back (description 13).
  osg::Vec3d baseFront;
  osg::Vec3d baseBack;
  // Second gum wall row: front (description 12) and back (description 11).
  osg::Vec3d controlFront2;
  osg::Vec3d controlBack2;
  // First gum wall row: front (description 17) and back (description 16).
  osg::Vec3d controlFront1;
  osg::Vec3d controlBack1;
  // The tooth the set belongs to (not owned).
  osg::MatrixTransform* toothNode = nullptr;
  // The rows placed by the last transform, point for point as the stored rows.
  std::array<osg::ref_ptr<osg::Vec3dArray>, 4> workingArrays;

private:
  bool readBorderRows(osg::Group* borderNode);
  bool controlPointsUsable() const;

  bool m_valid = false;
};
