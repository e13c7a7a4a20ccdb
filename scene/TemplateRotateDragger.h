#pragma once

#include "geometry/handleGeometry.h"
#include "scene/BaseDragger.h"
#include "scene/draggerColours.h"
#include "scene/draggerFrame.h"

#include <osg/AutoTransform>
#include <osg/ClipNode>
#include <osg/ClipPlane>
#include <osg/Geode>
#include <osg/LineWidth>
#include <osg/MatrixTransform>
#include <osg/Shape>
#include <osg/ShapeDrawable>
#include <osg/ref_ptr>

#include <array>

// The rotate dragger of teeth and attachments: three rings turning about X, Y and Z and an
// invisible sphere inside them for free rotation. The rings are clipped by a plane through the
// centre that always faces the viewer, so only their near halves are drawn. Ring and Sphere are
// the sub-dragger types (the library's cylinder and sphere rotation draggers).
template<class Ring, class Sphere>
class TemplateRotateDragger : public BaseDragger
{
public:
  TemplateRotateDragger()
  {
    m_scale = scene::createDraggerFrame(this);

    auto facing = osg::ref_ptr<osg::AutoTransform>(new osg::AutoTransform);
    facing->setAutoRotateMode(osg::AutoTransform::ROTATE_TO_SCREEN);
    auto clip = osg::ref_ptr<osg::ClipNode>(new osg::ClipNode);
    clip->addClipPlane(new osg::ClipPlane(0, 0.0, 0.0, 1.0, clipOffset));
    facing->addChild(clip.get());
    m_scale->addChild(facing.get());
    m_scale->setStateSet(clip->getOrCreateStateSet());

    for (auto& ring : m_rings) {
      ring = new Ring;
      m_scale->addChild(ring.get());
      addDragger(ring.get());
    }
    m_sphere = new Sphere;
    m_scale->addChild(m_sphere.get());
    addDragger(m_sphere.get());
    setParentDragger(getParentDragger());
  }

  void setupDefaultGeometry() override
  {
    auto ringGeode = osg::ref_ptr<osg::Geode>(new osg::Geode);
    ringGeode->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    auto hints = osg::ref_ptr<osg::TessellationHints>(new osg::TessellationHints);
    hints->setCreateTop(false);
    hints->setCreateBottom(false);
    hints->setCreateBackFace(false);
    auto pickCylinder = osg::ref_ptr<osg::ShapeDrawable>(new osg::ShapeDrawable(
      new osg::Cylinder(osg::Vec3(), 1.0f, pickCylinderHeight), hints.get()));
    osgManipulator::setDrawableToAlwaysCull(*pickCylinder);
    ringGeode->addDrawable(pickCylinder.get());
    ringGeode->addDrawable(geometry::createRingGeometry(1.0f, ringPointCount).get());
    ringGeode->getOrCreateStateSet()->setAttributeAndModes(new osg::LineWidth(ringLineWidthPx));

    const osg::Vec4 colours[] = { scene::xHandleColour, scene::yHandleColour,
                                  scene::zHandleColour };
    for (std::size_t i = 0; i < m_rings.size(); ++i) {
      m_rings[i]->addChild(ringGeode.get());
      m_rings[i]->setColor(colours[i]);
    }
    m_rings[0]->setMatrix(osg::Matrix::rotate(osg::Vec3d(0, 0, 1), osg::Vec3d(1, 0, 0)));
    m_rings[1]->setMatrix(osg::Matrix::rotate(osg::Vec3d(0, 0, 1), osg::Vec3d(0, 1, 0)));

    auto sphereGeode = osg::ref_ptr<osg::Geode>(new osg::Geode);
    auto sphere = osg::ref_ptr<osg::ShapeDrawable>(
      new osg::ShapeDrawable(new osg::Sphere(osg::Vec3(), freeSphereRadius)));
    osgManipulator::setDrawableToAlwaysCull(*sphere);
    sphereGeode->addDrawable(sphere.get());
    m_sphere->addChild(sphereGeode.get());
  }

protected:
  // Only the rings' near halves are drawn: the clip plane faces the screen through the centre.
  bool drawnAt(const osg::Vec3d& world, const osg::Matrixd& view) const override
  {
    const osg::NodePathList paths = getParentalNodePaths();
    const osg::Vec3d centre =
      paths.empty() ? getMatrix().getTrans() : osg::computeLocalToWorld(paths.front()).getTrans();
    const double ringRadius = (world - centre).length();
    return (world * view).z() >= (centre * view).z() - clipOffset * ringRadius;
  }

  ~TemplateRotateDragger() override
  {
    m_sphere = nullptr;
    for (auto& ring : m_rings)
      ring = nullptr;
    m_scale = nullptr;
  }

private:
  static constexpr double clipOffset = 0.01;
  static constexpr float pickCylinderHeight = 0.15f;
  static constexpr int ringPointCount = 150;
  static constexpr float ringLineWidthPx = 8.0f;
  static constexpr float freeSphereRadius = 0.95f;

  osg::ref_ptr<osg::MatrixTransform> m_scale;
  std::array<osg::ref_ptr<Ring>, 3> m_rings;
  osg::ref_ptr<Sphere> m_sphere;
};
