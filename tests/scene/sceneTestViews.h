#pragma once

#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osg/Vec3d>
#include <osg/ref_ptr>
#include <osgGA/GUIEventAdapter>
#include <osgViewer/Viewer>

#include <string>

namespace scenetest {

constexpr int viewWidth = 400;
constexpr int viewHeight = 300;

// An unrealized viewer whose camera looks down -Z from `eye` at the origin with +Y up, over a
// 400 x 300 viewport; no OpenGL needed, intersections only use the camera matrices.
osg::ref_ptr<osgViewer::Viewer> makeTopView(osg::Group* scene, double eyeHeight = 100.0);

// A mouse event of `type` with `button` at the window position where `world` appears in the
// view's camera, y counted downwards as Qt and the window system send it.
osg::ref_ptr<osgGA::GUIEventAdapter> eventAt(
  osgViewer::View& view, const osg::Vec3d& world, osgGA::GUIEventAdapter::EventType type,
  int button = osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON);

// A matrix transform named `name` over a box geode of the given size centred at the local
// origin, placed at `centre`; with `reference` it carries 19 descriptions, 0-3 an axis-aligned
// frame and 8 the reference point `centre`.
osg::ref_ptr<osg::MatrixTransform> boxNode(const std::string& name, const osg::Vec3d& centre,
                                           double size = 4.0, bool reference = true);

// The RGBA material colour (diffuse, front) of the node's first child; (-1, ...) without one.
osg::Vec4 materialColour(const osg::MatrixTransform& node);

} // namespace scenetest
