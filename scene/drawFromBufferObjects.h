#pragma once

namespace osg {
class Node;
}

// Has every geometry below the node drawn from vertex buffer objects instead of display lists.
// A display list holds its own copy of every vertex (unindexed on some drivers) and is compiled
// by walking the arrays once more; buffer objects upload the arrays as they are, and arrays
// marked dirty are uploaded again, so edits that dirty their arrays keep showing.
void drawFromBufferObjects(osg::Node& node);
