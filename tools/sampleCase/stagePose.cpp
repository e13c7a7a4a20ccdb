/*
 * Builds the matrix that moves a scanned tooth part of the way to its ideal place.
 */
#include "stagePose.h"

#include "tools/dentition/ToothPerturbation.h"

#include <algorithm>

namespace samplecase {

osg::Matrixd stagePose(const dentition::ToothPerturbation& perturbation, double fraction)
{
  const double f = std::clamp(fraction, 0.0, 1.0);
  const osg::Vec3d scannedCentre = perturbation.centre + perturbation.translation;
  osg::Quat turn;
  turn.slerp(f, osg::Quat(), perturbation.rotation.inverse());
  // With row vectors the leftmost factor acts first: centre to origin, turn, back, then shift.
  return osg::Matrixd::translate(-scannedCentre) * osg::Matrixd::rotate(turn) *
         osg::Matrixd::translate(scannedCentre) *
         osg::Matrixd::translate(-perturbation.translation * f);
}

} // namespace samplecase
