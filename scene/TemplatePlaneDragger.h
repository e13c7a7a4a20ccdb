/*
 * Builds a handle in two steps: the constructor creates and registers the sub-draggers, and
 * setupDefaultGeometry gives them shape, direction and colour. The second step adds children on
 * each call, so it should run once per dragger.
 */
#pragma once

#include "geometry/handleGeometry.h"
#include "scene/BaseDragger.h"
#include "scene/draggerColours.h"
#include "scene/draggerFrame.h"

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <array>

// The dragger of the arch-curve control points: four arrows towards -X, -Z, +X and +Z and one
// square that moves in the XZ plane.
template<class Line, class Plane>
class TemplatePlaneDragger : public BaseDragger
{
public:
  TemplatePlaneDragger()
  {
    m_scale = scene::createDraggerFrame(this);
    for (auto& line : m_lines) {
      line = new Line(osg::Vec3d(0.0, 0.0, 0.0), osg::Vec3d(0.0, 0.0, 1.0));
      m_scale->addChild(line.get());
      addDragger(line.get());
    }
    m_plane = new Plane;
    m_scale->addChild(m_plane.get());
    addDragger(m_plane.get());
    // Must follow the last addDragger, because the parent is handed on to the sub-draggers
    // registered so far.
    setParentDragger(getParentDragger());
  }

  void setupDefaultGeometry() override
  {
    const osg::Vec3d directions[] = { osg::Vec3d(-1, 0, 0), osg::Vec3d(0, 0, -1),
                                      osg::Vec3d(1, 0, 0), osg::Vec3d(0, 0, 1) };
    const osg::Vec4 colours[] = { scene::sideHandleColour, scene::zHandleColour,
                                  scene::sideHandleColour, scene::zHandleColour };
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
      m_lines[i]->addChild(geometry::createAxisHandleGeode(colours[i], "cone").get());
      // The matrix turns the line's direction of movement together with its arrow, as both are
      // defined along +Z. At index 1 the two vectors are opposite, which gives a half turn.
      m_lines[i]->setMatrix(osg::Matrix::rotate(osg::Vec3d(0, 0, 1), directions[i]));
      m_lines[i]->setColor(colours[i]);
    }
    m_plane->addChild(geometry::createPlaneHandleGeode().get());
    // The square lies in XZ without a matrix, so it takes the colour of Y, its normal.
    m_plane->setColor(scene::yHandleColour);
  }

protected:
  ~TemplatePlaneDragger() override
  {
    m_plane = nullptr;
    for (auto& line : m_lines)
      line = nullptr;
    m_scale = nullptr;
  }

private:
  osg::ref_ptr<osg::MatrixTransform> m_scale;
  std::array<osg::ref_ptr<Line>, 4> m_lines;
  osg::ref_ptr<Plane> m_plane;
};
