/*
 * Turns mouse and key events into distance measurements drawn in the view's scene. handle() feeds
 * clicks to pick(), which stores the first point and hands the second to finish(); in between,
 * pointer moves replace the preview line. m_pickedCount is the whole state of the tool: 0 means
 * idle, 1 means a first point is set and a preview may be shown. Finished geodes are held both by
 * the scene and by m_measurements, so that they can be found again for removal.
 */
#include "scene/LinearMeasure.h"

#include "geometry/createTextLabel.h"
#include "geometry/materials.h"
#include "geometry/pointDistance.h"
#include "scene/intersectAtEvent.h"

#include <osg/Geometry>
#include <osg/LineWidth>
#include <osg/Shape>
#include <osg/ShapeDrawable>
#include <osgText/Text>
#include <osgViewer/View>

#include <QString>

namespace {

const osg::Vec4 lineColour(1.0f, 1.0f, 0.0f, 1.0f);
const osg::Vec4 firstBallColour(1.0f, 0.0f, 0.0f, 1.0f);
const osg::Vec4 secondBallColour(0.0f, 1.0f, 0.0f, 1.0f);
constexpr float ballRadiusMm = 0.15f;
constexpr float lineWidthPx = 4.0f;
constexpr double previewReachMm = 200.0;

osg::ref_ptr<osg::ShapeDrawable> createBall(const osg::Vec3& centre, const osg::Vec4& colour)
{
  auto ball =
    osg::ref_ptr<osg::ShapeDrawable>(new osg::ShapeDrawable(new osg::Sphere(centre, ballRadiusMm)));
  ball->setColor(colour);
  osg::StateSet* state = ball->getOrCreateStateSet();
  geometry::setColorMaterial(state);
  // Over the models, like the line; only its front half, or its back shows through.
  state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
  state->setMode(GL_CULL_FACE, osg::StateAttribute::ON);
  return ball;
}

void removeFrom(const osg::observer_ptr<osg::Group>& root, osg::Node* node)
{
  // The root is observed, not owned, so it has to be locked while it is used. If it is gone, or
  // does not hold the node, nothing is left to do.
  osg::ref_ptr<osg::Group> group;
  if (node && root.lock(group) && group->containsNode(node))
    group->removeChild(node);
}

} // namespace

LinearMeasure::LinearMeasure()
{
  setName("MEASURE");
}

LinearMeasure::~LinearMeasure() = default;

osg::ref_ptr<osg::Geode> LinearMeasure::createMeasureLineGeode(const osg::Vec3& p1,
                                                               const osg::Vec3& p2)
{
  // Single precision like the models: picks through the line meet it, and the library's
  // intersectors take no double-precision vertices.
  auto vertices = osg::ref_ptr<osg::Vec3Array>(new osg::Vec3Array);
  vertices->push_back(p1);
  vertices->push_back(p2);
  auto colours = osg::ref_ptr<osg::Vec4Array>(new osg::Vec4Array);
  // One entry serves both ends, as the array is bound overall and not per vertex.
  colours->push_back(lineColour);

  auto line = osg::ref_ptr<osg::Geometry>(new osg::Geometry);
  line->setVertexArray(vertices.get());
  line->setColorArray(colours.get(), osg::Array::BIND_OVERALL);
  line->addPrimitiveSet(new osg::DrawArrays(osg::PrimitiveSet::LINES, 0, 2));
  osg::StateSet* lineState = line->getOrCreateStateSet();
  lineState->setAttributeAndModes(new osg::LineWidth(lineWidthPx));
  geometry::setColorMaterial(lineState);
  // A measurement between two teeth runs through them: its line is drawn over the models.
  lineState->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);

  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  geode->addDrawable(line.get());
  // The ball at p2 is left to finish(), so a preview shows a ball at its fixed end alone.
  geode->addDrawable(createBall(p1, firstBallColour).get());
  // After the teeth; the label's own bin of the same number nests inside this one, so it is
  // drawn after the line and the balls.
  geode->getOrCreateStateSet()->setRenderBinDetails(geometry::labelRenderBin, "RenderBin");
  return geode;
}

bool LinearMeasure::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
  auto* view = dynamic_cast<osgViewer::View*>(&aa);
  if (!view)
    return false;
  // Taken anew from the view on each event, so later additions and removals go to the scene shown
  // at that time.
  m_root = dynamic_cast<osg::Group*>(view->getSceneData());
  osg::Camera* camera = view->getCamera();

  switch (ea.getEventType()) {
    case osgGA::GUIEventAdapter::PUSH: {
      if (!(ea.getButtonMask() & osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON))
        break;
      // The hits are ordered along the ray, so the first is the nearest. If its path does not end
      // in a Geode the click is dropped; hits behind it are not tried.
      const auto hits = scene::intersectAtEvent(camera, ea);
      if (hits.empty())
        break;
      const auto& nearest = *hits.begin();
      if (nearest.nodePath.empty() || !dynamic_cast<osg::Geode*>(nearest.nodePath.back()))
        break;
      pick(nearest.getWorldIntersectPoint());
      break;
    }
    case osgGA::GUIEventAdapter::DOUBLECLICK:
      // If the first press of the double click picked a starting point, it is dropped again.
      // Finished measurements stay.
      if (ea.getButtonMask() & osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON)
        reset();
      break;
    case osgGA::GUIEventAdapter::DRAG:
    case osgGA::GUIEventAdapter::MOVE: {
      // With no first point there is nothing to draw from, so plain pointer moves end here.
      if (m_pickedCount != 1 || !camera)
        break;
      // The old line goes first, so that at most one preview hangs in the scene.
      clearPreview();
      // OSG multiplies row vectors from the left, so the matrices stand in the order they apply:
      // world to eye, to clip space, to window. The inverse further down leads from the window
      // back to the world.
      osg::Matrixd toWindow = camera->getViewMatrix() * camera->getProjectionMatrix();
      if (camera->getViewport())
        toWindow.postMult(camera->getViewport()->computeWindowMatrix());
      const osg::Vec2d window = scene::eventWindowPoint(ea, *camera);
      // Window depth 0 is the near plane, so the point lies on it under the pointer.
      const osg::Vec3d pointer =
        osg::Vec3d(window.x(), window.y(), 0.0) * osg::Matrixd::inverse(toWindow);
      // The distance runs to the pointer's place on the near plane, not to a model behind it, so
      // it depends on the camera as well. At 150 mm the line is redrawn; at 201 mm the first point
      // is given up and the next click starts afresh.
      if ((osg::Vec3d(m_firstPoint) - pointer).length() <= previewReachMm) {
        m_preview = createMeasureLineGeode(m_firstPoint, pointer);
        osg::ref_ptr<osg::Group> root;
        if (m_root.lock(root))
          root->addChild(m_preview.get());
      } else {
        reset();
      }
      break;
    }
    case osgGA::GUIEventAdapter::KEYDOWN:
      if (ea.getKey() == osgGA::GUIEventAdapter::KEY_Escape)
        reset();
      break;
    default:
      break;
  }
  return false;
}

void LinearMeasure::pick(const osg::Vec3& point)
{
  if (m_pickedCount == 0) {
    m_firstPoint = point;
    m_pickedCount = 1;
    return;
  }
  // Reached with a count of 1; finish() sets it back to 0, so a third click begins a new
  // measurement.
  m_secondPoint = point;
  finish();
}

void LinearMeasure::finish()
{
  auto geode = createMeasureLineGeode(m_firstPoint, m_secondPoint);
  const double distance =
    geometry::pointDistance(m_firstPoint.x(), m_firstPoint.y(), m_firstPoint.z(), m_secondPoint.x(),
                            m_secondPoint.y(), m_secondPoint.z());
  // Fixed at two decimals: 12.3456 becomes "12.35mm".
  const QString text = QString::number(distance, 'f', 2) + QStringLiteral("mm");
  // The centre is read before the label and the second ball join the geode, so it follows from the
  // line and the first ball.
  geode->addDrawable(geometry::createTextLabel(geode->getBound().center(), text, true).get());
  geode->addDrawable(createBall(m_secondPoint, secondBallColour).get());
  m_measurements.push_back(geode);
  // The preview gives way to the finished line; otherwise both would be drawn.
  clearPreview();
  osg::ref_ptr<osg::Group> root;
  if (m_root.lock(root))
    root->addChild(geode.get());
  m_pickedCount = 0;
}

void LinearMeasure::clearMeasurements()
{
  // The scene lets go of the geodes before the list does, since the list is what tells which nodes
  // to remove. A running measurement is not touched.
  for (const auto& geode : m_measurements)
    removeFrom(m_root, geode.get());
  m_measurements.clear();
}

void LinearMeasure::clearPreview()
{
  // m_preview must still be set here, as it names the node to take out.
  removeFrom(m_root, m_preview.get());
  m_preview = nullptr;
}

void LinearMeasure::reset()
{
  clearPreview();
  // m_firstPoint keeps its old value, which has no meaning while the count is 0.
  m_pickedCount = 0;
}
