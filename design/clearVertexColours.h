#pragma once

namespace osg {
class Node;
}

namespace design {

// Empties the four-component colour arrays of every geometry below the node (hidden subtrees
// too) and switches their binding off, so a copy carries no display colours. On a copy it must
// be a deep one: shared arrays would change in the original.
void clearVertexColours(osg::Node* node);

} // namespace design
