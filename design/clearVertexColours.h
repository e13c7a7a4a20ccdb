#pragma once

namespace osg {
class Node;
}

namespace design {

// Empties the four-component per-vertex colour arrays of every geometry below the node that a
// traversal reaches (hidden subtrees are not) and switches their binding off, so a stored copy
// carries no display colours. Meant for deep copies: shared arrays would change in the original.
void clearVertexColours(osg::Node* node);

} // namespace design
