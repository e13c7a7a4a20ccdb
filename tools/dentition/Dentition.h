#pragma once

#include "ToothPerturbation.h"

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <map>
#include <string>
#include <vector>

namespace dentition {

// The scene pieces of a synthetic case, ready to hang under a case root.
struct Dentition
{
  // Tooth nodes ("teeth_" + code, identity matrix, node mask 1, a geode with the crown mesh as
  // child 0, descriptions 0-18), in the order UL n..1, UR 1..n, LL n..1, LR 1..n.
  std::vector<osg::ref_ptr<osg::MatrixTransform>> teeth;
  // Border-point groups ("borderpoints_" + code: a geode with the geometries "first", "second",
  // "third", "fouth" holding double-precision points), in the order UL n..1, UR 1..n,
  // LR n..1, LL 1..n.
  std::vector<osg::ref_ptr<osg::Group>> borderGroups;
  // The malocclusion applied to each tooth, by code; the identity for teeth left in place.
  std::map<std::string, ToothPerturbation> perturbations;
};

} // namespace dentition
