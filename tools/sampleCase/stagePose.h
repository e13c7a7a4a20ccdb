#pragma once

#include <osg/Matrixd>

namespace dentition {
struct ToothPerturbation;
}

namespace samplecase {

// The matrix (row vectors, mm, world frame) that undoes the given fraction of a tooth's
// malocclusion, taken from the scanned pose: a rotation about the scanned centre by that
// fraction of the inverse rotation (slerp), then that fraction of the inverse translation.
// Fraction 0 gives the identity, 1 the ideal place on the arch. Fractions outside 0..1 are
// clamped.
osg::Matrixd stagePose(const dentition::ToothPerturbation& perturbation, double fraction);

} // namespace samplecase
