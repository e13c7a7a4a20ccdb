/*
 * Turns stored bytes into a scene graph in memory: the registry supplies the reader, a string
 * stream feeds it, and a failure past the empty check is logged before null is returned.
 */
#include "design/readCaseScene.h"

#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <QtGlobal>

#include <exception>
#include <sstream>
#include <string>

namespace design {

osg::ref_ptr<osg::Node> readCaseScene(const QByteArray& iveBytes)
{
  if (iveBytes.isEmpty())
    return nullptr;
  osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension("ive");
  if (!reader) {
    qWarning("The scene-graph library's \"ive\" plugin is missing");
    return nullptr;
  }
  try {
    // The size is passed explicitly because binary data may hold zero bytes, at which a plain C
    // string would end.
    std::istringstream stream(
      std::string(iveBytes.constData(), static_cast<std::size_t>(iveBytes.size())),
      std::ios::in | std::ios::binary);
    osgDB::ReaderWriter::ReadResult result = reader->readNode(stream);
    // A truncated scene can read as success without a node: the node decides, not the flag.
    osg::ref_ptr<osg::Node> node = result.getNode();
    if (!node)
      qWarning("Case scene not read: %s", result.message().c_str());
    return node;
  } catch (const std::exception& error) {
    qWarning("Case scene not read: %s", error.what());
  } catch (...) {
    // Reached by exceptions that do not derive from std::exception, which the handler above lets
    // pass.
    qWarning("Case scene not read: unknown failure in the \"ive\" reader");
  }
  return nullptr;
}

} // namespace design
