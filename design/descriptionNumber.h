#pragma once

namespace osg {
class Node;
}

namespace design {

// Description `index` of the node read as a decimal number (a tooth's width is entry 9, its size
// entry 10, mm). An absent entry, a text that is not a number, or a number that is not finite
// reads as 0.
double descriptionNumber(const osg::Node* node, unsigned int index);

} // namespace design
