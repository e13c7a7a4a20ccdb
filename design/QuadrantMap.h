#pragma once

#include <osg/MatrixTransform>

#include <map>

// The teeth of one quadrant keyed by tooth number (the digit at index 8 of the node name). The
// nodes belong to the scene graph; the map only borrows them.
using QuadrantMap = std::map<int, osg::MatrixTransform*>;
