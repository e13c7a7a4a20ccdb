#pragma once

#include "geometry/MatrixTransformList.h"

#include <osgGA/GUIEventHandler>
#include <osgUtil/LineSegmentIntersector>

#include <QObject>

namespace osg {
class MatrixTransform;
}

// Turns a left click in the 3D view into a selection: a tooth in general design mode (0), an
// arch-curve control point in arch-curve mode (1), an attachment in attachment mode (2). The
// selected tooth or attachment is coloured; every change is announced with pickObject. A click
// that finds nothing keeps the selection, and no click is ever reported as handled, so the other
// handlers see it too. Installed by the view as the handler "PICKNODE".
class PickNode
  : public QObject
  , public osgGA::GUIEventHandler
{
  Q_OBJECT

public:
  PickNode();

  // Left pushes only; a push a dragger took (handled flag set) is left alone.
  bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
  using osgGA::GUIEventHandler::handle;

  // The selected colour of a tooth (1.0, 0.7, 0.4) or attachment (0.4, 0.8, 1.0), on the state
  // set of the node's first child; a node without children is left as it is.
  static void highlightNode(osg::MatrixTransform* node);
  // The normal colour: tooth 0.94/0.91/0.82, attachment white, an attachment carried over from
  // an earlier stage ("unedit") 0.5/0.5/1.
  static void resetNodeColor(osg::MatrixTransform* node);

  // Makes `node` the only selected node and announces it (a tooth chosen in the scene tree).
  void selectSingle(osg::MatrixTransform* node);
  // Forgets both selections and returns to mode 0, without a signal.
  void clearPicked();
  // Drops `node` from the selection, restoring nothing (it is going away); true when it was
  // selected. Announces the shortened list.
  bool forgetNode(const osg::MatrixTransform* node);
  // Switches the design mode it picks for: 0 and 2 empty the selection, 1 only un-colours it
  // and empties the curve-point selection.
  void setPickMode(int mode);
  int pickMode() const { return m_pickMode; }

  const MatrixTransformList& pickedNodes() const { return m_pickedNodes; }
  const MatrixTransformList& pickedCurvePoints() const { return m_pickedCurvePoints; }

  // The first matrix transform on the nearest hit's path (from the root) that is an attachment
  // (attachmentsOnly) or a tooth; null when there is none.
  static osg::MatrixTransform* findPickedNode(
    const osgUtil::LineSegmentIntersector::Intersections& hits, bool attachmentsOnly);
  // The first matrix transform named "curve" and not "shadow" on any hit's path, nearest hit
  // first, so a control point behind a tooth is still found; null when there is none.
  static osg::MatrixTransform* findCurvePoint(
    const osgUtil::LineSegmentIntersector::Intersections& hits);

signals:
  // The selection changed; `list` is the member list that changed (the curve points in mode 1).
  // Receivers read it during the call only.
  void pickObject(MatrixTransformList* list);

protected:
  ~PickNode() override;

private:
  void selectNode(osg::MatrixTransform* node);

  MatrixTransformList m_pickedNodes;
  MatrixTransformList m_pickedCurvePoints;
  int m_pickMode = 0;
};
