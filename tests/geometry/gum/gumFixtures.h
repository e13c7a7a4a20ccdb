#pragma once

#include "geometry/gum/BorderPointSet.h"
#include "tools/dentition/buildDentition.h"

#include <memory>
#include <vector>

// One jaw of the synthetic dentition with a border set per tooth, in arch order.
struct GumJaw
{
  dentition::Dentition dentition;
  std::vector<std::unique_ptr<BorderPointSet>> owned;
  std::vector<BorderPointSet*> sets;

  osg::MatrixTransform* tooth(std::size_t index) const { return sets.at(index)->toothNode; }
};

// The border sets of the upper (or lower) jaw of a dentition made with the options.
GumJaw makeGumJaw(bool upper, const dentition::DentitionOptions& options = {});

// The border group of the dentition that belongs to the tooth with the code; null if none.
osg::Group* borderGroupOf(const dentition::Dentition& dentition, const QString& code);
