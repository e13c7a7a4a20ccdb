#pragma once

#include <QByteArray>

namespace osg {
class Node;
}

namespace samplecase {

// The node and everything below it in the scene-graph library's "ive" format, as a case file
// stores its scene. Empty when the "ive" plugin is missing or the writer fails.
QByteArray writeIveBytes(const osg::Node& node);

} // namespace samplecase
