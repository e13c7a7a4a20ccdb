#pragma once

#include <osg/Geode>
#include <osg/Group>
#include <osg/Vec3>
#include <osg/observer_ptr>
#include <osg/ref_ptr>
#include <osgGA/GUIEventHandler>

#include <vector>

// The distance tool: two left clicks on the models measure the straight distance between the
// clicked points and leave a yellow line, a red ball at the first point, a green one at the
// second and a boxed label "d.ddmm" in the scene. Between the clicks a preview line follows the
// pointer; moving more than 200 mm away, a double click or Escape abandons the measurement. It
// never consumes an event. Installed by the view as the handler "MEASURE" while measuring.
class LinearMeasure : public osgGA::GUIEventHandler
{
public:
  LinearMeasure();

  bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
  using osgGA::GUIEventHandler::handle;

  // Removes every finished measurement from the scene root it was added to.
  void clearMeasurements();
  // Removes the preview line.
  void clearPreview();
  // Drops the preview and any half-done measurement.
  void reset();

  // Points picked so far in the running measurement (0 or 1 between events).
  int pickedCount() const { return m_pickedCount; }
  const osg::Vec3& firstPoint() const { return m_firstPoint; }
  const std::vector<osg::ref_ptr<osg::Geode>>& measurements() const { return m_measurements; }
  osg::Geode* preview() const { return m_preview.get(); }

  // The yellow line from p1 to p2 with the red ball at p1 (world coordinates, mm), drawn over
  // the models.
  static osg::ref_ptr<osg::Geode> createMeasureLineGeode(const osg::Vec3& p1, const osg::Vec3& p2);

protected:
  ~LinearMeasure() override;

private:
  void pick(const osg::Vec3& point);
  void finish();

  int m_pickedCount = 0;
  osg::Vec3 m_firstPoint;
  osg::Vec3 m_secondPoint;
  osg::ref_ptr<osg::Geode> m_preview;
  std::vector<osg::ref_ptr<osg::Geode>> m_measurements;
  osg::observer_ptr<osg::Group> m_root;
};
