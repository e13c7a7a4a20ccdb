#pragma once

#include <osg/Geode>
#include <osg/Group>
#include <osg/Vec3d>
#include <osg/observer_ptr>
#include <osg/ref_ptr>
#include <osgGA/GUIEventHandler>

#include <QObject>

namespace osg {
class MatrixTransform;
}

// The attachment-mode click on a tooth's surface: it chooses the tooth a new attachment goes on
// and, unless the setting "userPickPoint" says "0", the surface point it goes to, shown as a
// small light-blue sphere. Clicks through a dragger handle, on the gum, on an attachment or on
// a comparison copy change nothing. Never reports a click as handled. Installed by the view as
// the handler "PICKTRI" in attachment mode only.
class PickTriangle
  : public QObject
  , public osgGA::GUIEventHandler
{
  Q_OBJECT

public:
  PickTriangle();

  bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
  using osgGA::GUIEventHandler::handle;

  // Chooses `tooth` without a point (a tooth chosen in the scene tree); no signal.
  void selectTooth(osg::MatrixTransform* tooth);
  // Forgets the chosen tooth (restoring its colour) and removes the point sphere. The point
  // keeps its value until the next choice.
  void clearPick();

  // The chosen tooth; null when none (or when it has left the scene graph).
  osg::MatrixTransform* pickedTooth() const { return m_pickedTooth.get(); }
  // The chosen surface point in world coordinates (mm); (0, 0, 0) when there is none.
  osg::Vec3d pickedPoint() const;
  // Whether a surface point was chosen; tells a point at the origin from no point.
  bool hasPickedPoint() const { return m_hasPickedPoint; }

signals:
  // A click chose a tooth: attachments can now be added. Never emitted with false.
  void setAttachEditable(bool e);

protected:
  ~PickTriangle() override;

private:
  osg::Vec3d m_pickedPoint;
  bool m_hasPickedPoint = false;
  osg::observer_ptr<osg::Group> m_rootGroup;
  osg::observer_ptr<osg::MatrixTransform> m_pickedTooth;
  osg::ref_ptr<osg::Geode> m_pointSphere;
};
