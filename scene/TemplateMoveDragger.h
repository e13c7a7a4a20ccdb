#pragma once

#include "geometry/handleGeometry.h"
#include "scene/BaseDragger.h"
#include "scene/draggerColours.h"
#include "scene/draggerFrame.h"

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <array>

// The move dragger of teeth and attachments: three arrows that move along X, Y and Z and three
// squares that move in the XY, XZ and YZ planes. Line and plane are the sub-dragger types (the
// library's one- and two-axis translation draggers).
template<class Line, class Plane>
class TemplateMoveDragger : public BaseDragger
{
public:
  TemplateMoveDragger()
  {
    m_scale = scene::createDraggerFrame(this);
    for (auto& line : m_lines) {
      line = new Line(osg::Vec3d(0.0, 0.0, 0.0), osg::Vec3d(0.0, 0.0, 1.0));
      m_scale->addChild(line.get());
      addDragger(line.get());
    }
    for (auto& plane : m_planes) {
      plane = new Plane;
      m_scale->addChild(plane.get());
      addDragger(plane.get());
    }
    setParentDragger(getParentDragger());
  }

  // Arrows along X, Y, Z and the XY, XZ and YZ squares, coloured by axis.
  void setupDefaultGeometry() override
  {
    const osg::Vec4 lineColours[] = { scene::xHandleColour, scene::yHandleColour,
                                      scene::zHandleColour };
    for (std::size_t i = 0; i < m_lines.size(); ++i)
      m_lines[i]->addChild(geometry::createAxisHandleGeode(lineColours[i], "cone").get());
    m_lines[0]->setMatrix(osg::Matrix::rotate(osg::Vec3d(0, 0, 1), osg::Vec3d(1, 0, 0)));
    m_lines[1]->setMatrix(osg::Matrix::rotate(osg::Vec3d(0, 0, 1), osg::Vec3d(0, 1, 0)));
    for (std::size_t i = 0; i < m_lines.size(); ++i)
      m_lines[i]->setColor(lineColours[i]);

    const auto square = geometry::createPlaneHandleGeode();
    for (const auto& plane : m_planes)
      plane->addChild(square.get());
    m_planes[0]->setMatrix(osg::Matrix::rotate(osg::Vec3d(0, 0, 1), osg::Vec3d(0, 1, 0)));
    m_planes[2]->setMatrix(osg::Matrix::rotate(osg::Vec3d(1, 0, 0), osg::Vec3d(0, 1, 0)));
    m_planes[0]->setColor(scene::zHandleColour);
    m_planes[1]->setColor(scene::yHandleColour);
    m_planes[2]->setColor(scene::xHandleColour);
  }

protected:
  ~TemplateMoveDragger() override
  {
    for (auto& plane : m_planes)
      plane = nullptr;
    for (auto& line : m_lines)
      line = nullptr;
    m_scale = nullptr;
  }

private:
  osg::ref_ptr<osg::MatrixTransform> m_scale;
  std::array<osg::ref_ptr<Line>, 3> m_lines;
  std::array<osg::ref_ptr<Plane>, 3> m_planes;
};
