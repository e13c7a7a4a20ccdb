#pragma once

#include <osg/Geode>
#include <osg/ref_ptr>

// Kept apart from the mesh headers: kernel sources include it, and OpenCASCADE's `handle`
// clashes with OpenMesh's.
namespace output {

// One geometry of all triangles below the node with equal positions merged and the orientation
// made consistent (outward when closed).
osg::ref_ptr<osg::Geode> weldedGeode(osg::Node* node);

} // namespace output
