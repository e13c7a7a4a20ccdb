#pragma once

#include <osg/Vec3d>

#include <QPointF>

#include <utility>

class QtOSGScene;

// Widget position (logical pixels, y down) where the world point appears in the view.
QPointF widgetPointOf(const QtOSGScene& scene, const osg::Vec3d& world);

// A widget position on the move dragger's X arrow, searched from `nearPx` to `farPx` pixels
// out from the dragger's origin, and the arrow's on-screen direction (unit, widget pixels).
// Adds a test failure when no such point is on screen.
std::pair<QPointF, QPointF> moveDraggerXArrow(QtOSGScene& scene, int nearPx, int farPx);

// A left click at the widget position, each event followed by a drawn frame.
void clickInView(QtOSGScene& scene, const QPointF& at);

// A widget position on the plane dragger's square, searched within `radiusPx` pixels of the
// dragger's origin. Adds a test failure when no such point is on screen.
QPointF planeDraggerSquare(QtOSGScene& scene, int radiusPx);

// A left-button drag from `from` by `by` (widget pixels) in `steps` equal moves, released at the
// end, each event followed by a drawn frame.
void dragInView(QtOSGScene& scene, const QPointF& from, const QPointF& by, int steps);

// A left-button drag along the move dragger's X arrow: pressed on the arrow, moved `pixels`
// along it in `steps` equal moves and released, each event followed by a drawn frame.
void dragMoveDraggerX(QtOSGScene& scene, double pixels, int steps);
