#include "geometry/occt/createOrReplaceGumPiece.h"

#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"

#include <Geom_Surface.hxx>
#include <osg/Geode>
#include <osg/Group>

namespace geometry {

void createOrReplaceGumPiece(const QString& name, const BoundaryList& boundaries, osg::Group* group)
{
  if (!group)
    return;
  const osg::ref_ptr<osg::Geode> piece =
    createGumFillSurface(makeSurfaceFromBoundaries(boundaries), name, stageGumGrid);
  createOrReplaceGumPiece(name, piece.get(), group);
}

void createOrReplaceGumPiece(const QString& name, osg::Geode* piece, osg::Group* group)
{
  if (!group || !piece)
    return;
  const std::string utf8Name = name.toStdString();
  bool placed = false;
  for (unsigned int i = 0; i < group->getNumChildren(); ++i) {
    if (group->getChild(i)->getName() != utf8Name)
      continue;
    // Every child gets a piece of its own, as if each had been built anew.
    osg::ref_ptr<osg::Node> replacement =
      placed ? static_cast<osg::Node*>(piece->clone(osg::CopyOp::DEEP_COPY_ALL)) : piece;
    group->setChild(i, replacement.get());
    placed = true;
  }
  if (!placed)
    group->addChild(piece);
}

} // namespace geometry
