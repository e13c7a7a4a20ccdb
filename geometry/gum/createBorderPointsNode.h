#pragma once

#include <osg/Group>
#include <osg/ref_ptr>

class BorderPointSet;

namespace geometry {

// The stored form of a tooth's gum border, saved with the case: a group "borderpoints_" + the
// set's code holding one geode with four undrawn geometries "first", "second", "third",
// "fouth" whose vertex arrays are copies of the set's stored rows (tooth's scanned position).
osg::ref_ptr<osg::Group> createBorderPointsNode(const BorderPointSet& set);

} // namespace geometry
