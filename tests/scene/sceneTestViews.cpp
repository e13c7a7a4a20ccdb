/*
 * Builds the small scenes, views and events that scene tests need without opening a window. A test
 * makes box nodes, puts them under a viewer with a fixed perspective camera, and turns world
 * points into mouse events through that same camera. The event and the camera share one viewport
 * size, so a pick at the event's position meets the world point it was made from. Material colours
 * can be read back from a node afterwards.
 */
#include "sceneTestViews.h"

#include <osg/Material>
#include <osg/Shape>
#include <osg/ShapeDrawable>

#include <QString>

namespace scenetest {

osg::ref_ptr<osgViewer::Viewer> makeTopView(osg::Group* scene, double eyeHeight)
{
  auto viewer = osg::ref_ptr<osgViewer::Viewer>(new osgViewer::Viewer);
  osg::Camera* camera = viewer->getCamera();
  camera->setViewport(0, 0, viewWidth, viewHeight);
  // The cast keeps the aspect ratio at 1.333; dividing the two ints would give 1.
  camera->setProjectionMatrixAsPerspective(30.0, double(viewWidth) / viewHeight, 1.0, 1000.0);
  camera->setViewMatrixAsLookAt(osg::Vec3d(0, 0, eyeHeight), osg::Vec3d(), osg::Y_AXIS);
  viewer->setSceneData(scene);
  return viewer;
}

osg::ref_ptr<osgGA::GUIEventAdapter> eventAt(osgViewer::View& view, const osg::Vec3d& world,
                                             osgGA::GUIEventAdapter::EventType type, int button)
{
  const osg::Camera* camera = view.getCamera();
  // OSG multiplies row vectors from the left, so the matrices stand in the order they apply: view,
  // projection, window.
  const osg::Matrixd toWindow = camera->getViewMatrix() * camera->getProjectionMatrix() *
                                camera->getViewport()->computeWindowMatrix();
  const osg::Vec3d window = world * toWindow;
  auto event = osg::ref_ptr<osgGA::GUIEventAdapter>(new osgGA::GUIEventAdapter);
  event->setEventType(type);
  event->setInputRange(0, 0, viewWidth, viewHeight);
  event->setMouseYOrientation(osgGA::GUIEventAdapter::Y_INCREASING_DOWNWARDS);
  event->setX(static_cast<float>(window.x()));
  // Window y grows upwards from the matrices, so it is flipped to match the orientation set above:
  // 100 becomes 300 - 100 = 200.
  event->setY(static_cast<float>(viewHeight - window.y()));
  event->setButton(button);
  // Only events during which the button is down carry it in the mask; a release names the button
  // but leaves the mask empty.
  if (type == osgGA::GUIEventAdapter::PUSH || type == osgGA::GUIEventAdapter::DRAG ||
      type == osgGA::GUIEventAdapter::DOUBLECLICK)
    event->setButtonMask(static_cast<unsigned int>(button));
  return event;
}

osg::ref_ptr<osg::MatrixTransform> boxNode(const std::string& name, const osg::Vec3d& centre,
                                           double size, bool reference)
{
  // With reference data the mesh stands at `centre` under an identity matrix (the scanned pose
  // its descriptions describe); without, the matrix carries a mesh at the origin.
  const osg::Vec3 meshCentre = reference ? osg::Vec3(centre) : osg::Vec3();
  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  geode->addDrawable(new osg::ShapeDrawable(new osg::Box(meshCentre, static_cast<float>(size))));
  auto node = osg::ref_ptr<osg::MatrixTransform>(new osg::MatrixTransform);
  node->setName(name);
  node->addChild(geode.get());
  // Without reference data the node gets no descriptions at all.
  if (!reference) {
    node->setMatrix(osg::Matrixd::translate(centre));
    return node;
  }
  auto text = [](const osg::Vec3d& p) {
    return QString::asprintf("%.6f/%.6f/%.6f", p.x(), p.y(), p.z()).toStdString();
  };
  // p1 - p0 along +X and p3 - p2 along -Y give the world axes as the tooth frame.
  const osg::Vec3d frame[] = { centre - osg::X_AXIS, centre + osg::X_AXIS, centre + osg::Y_AXIS,
                               centre - osg::Y_AXIS };
  for (const auto& p : frame)
    node->addDescription(text(p));
  // Fills indices 4 to 18 with the centre, which makes 19 descriptions and puts the reference
  // point at index 8.
  for (int i = 4; i < 19; ++i)
    node->addDescription(text(centre));
  return node;
}

osg::Vec4 materialColour(const osg::MatrixTransform& node)
{
  if (node.getNumChildren() == 0 || !node.getChild(0)->getStateSet())
    return osg::Vec4(-1, -1, -1, -1);
  // A state set without a material gives null here, and the cast passes it on to the same -1
  // result, which no real colour can equal.
  const auto* material = dynamic_cast<const osg::Material*>(
    node.getChild(0)->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL));
  return material ? material->getDiffuse(osg::Material::FRONT) : osg::Vec4(-1, -1, -1, -1);
}

} // namespace scenetest
