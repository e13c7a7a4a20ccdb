#pragma once

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <vector>

// Teeth or attachments handed between the view, the design model and the undo commands. The
// list keeps its nodes alive, so a command can hold on to nodes the scene has since dropped.
using MatrixTransformList = std::vector<osg::ref_ptr<osg::MatrixTransform>>;
