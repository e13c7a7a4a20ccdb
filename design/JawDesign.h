#pragma once

#include "design/OcclusionContactDetector.h"

#include "geometry/gum/BorderPointSet.h"
#include "geometry/gum/SurfaceArrayUpdate.h"

#include <osg/Array>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/ref_ptr>
#include <osgText/Text>

#include <memory>
#include <vector>

// What the design model keeps per jaw. Per-tooth points run in arch order (upper UR n … UR 1,
// UL 1 … UL n; lower LR n … LR 1, LL 1 … LL n), per-pair values in the same order with pair k
// between arch teeth k and k + 1; border sets run UL n … UL 1, UR 1 … UR n (lower LR n … LR 1,
// LL 1 … LL n). Positions in world coordinates, mm.
struct JawDesign
{
  JawDesign();
  ~JawDesign();
  JawDesign(const JawDesign&) = delete;
  JawDesign& operator=(const JawDesign&) = delete;

  // Empties everything but the surface group itself (its pieces go) and resets frame and height.
  void clear();
  // The border sets as the gum updater takes them (not owned by the list).
  std::vector<BorderPointSet*> borderSetList() const;

  // The gum-surface pieces ("upperSurface" or "lowerSurface").
  osg::ref_ptr<osg::Group> surface;
  // One point per tooth: the world centre of its geometry.
  osg::ref_ptr<osg::Vec3dArray> archPoints;
  // The arch points with Y replaced by the reference height.
  osg::ref_ptr<osg::Vec3dArray> projectedPoints;
  // Samples of the B-splines through the projected and the arch points.
  osg::ref_ptr<osg::Vec3Array> projectedCurve;
  osg::ref_ptr<osg::Vec3Array> archCurve;
  // Per pair: the penetration beyond the reference overlap, floored at 0 (mm).
  std::vector<double> strippingValues;
  // Per pair: the overlap stored with the case, subtracted from every measurement (mm).
  std::vector<double> referenceOverlaps;
  // Per pair: the collision detector of the two teeth, built once per loaded case.
  std::vector<std::unique_ptr<OcclusionContactDetector>> pairDetectors;
  // Text nodes of the shown stripping labels.
  std::vector<osg::ref_ptr<osgText::Text>> strippingLabels;
  // Control boxes of the standard curve while arch-curve design is on (owned by its group).
  std::vector<osg::MatrixTransform*> controlBoxes;
  // One gum border set per tooth.
  std::vector<std::unique_ptr<BorderPointSet>> borderSets;
  // Builds and deforms the jaw's gum; null until a case is loaded.
  std::unique_ptr<SurfaceArrayUpdate> gumUpdater;
  // Molars-to-incisors frame of the jaw (identity until a case is loaded).
  osg::Matrixd jawFrame;
  // Mean world Y of the two central teeth of the jaw.
  double referenceHeight = 0.0;
};
