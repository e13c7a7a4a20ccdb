/*
 * Serialises a scene node into memory through the osgDB plugin for "ive".
 */
#include "writeIveBytes.h"

#include <osg/Node>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <sstream>

namespace samplecase {

QByteArray writeIveBytes(const osg::Node& node)
{
  osgDB::ReaderWriter* writer = osgDB::Registry::instance()->getReaderWriterForExtension("ive");
  if (!writer)
    return {};
  std::ostringstream stream(std::ios::out | std::ios::binary);
  if (!writer->writeNode(node, stream).success())
    return {};
  const std::string bytes = stream.str();
  // The explicit size keeps zero bytes in the binary data, where a plain C string would stop.
  return QByteArray(bytes.data(), int(bytes.size()));
}

} // namespace samplecase
