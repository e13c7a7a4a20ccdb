#pragma once

#include "scene/QtOSGScene.h"

#include <gtest/gtest.h>

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <QPointF>

// A shown view holding three teeth of the synthetic dentition ("teeth_UR1" in the middle), put
// into the viewer directly as the case-loading path is not part of this view, and seen from the
// labial side with the incisor 40 mm in front of the eye. Clicks go through the widget's own
// mouse handlers; every helper draws a frame after sending, so the events are handled.
class InteractionGlFixture : public ::testing::Test
{
protected:
  static constexpr int viewWidth = 480;
  static constexpr int viewHeight = 360;

  void SetUp() override;

  // Widget position (logical pixels, y down) where the world point appears.
  QPointF toWidget(const osg::Vec3d& world) const;
  // Draws one frame, handling the queued events.
  void frame();
  void press(const QPointF& at);
  void moveTo(const QPointF& at, bool leftHeld);
  void release(const QPointF& at);
  void click(const QPointF& at);

  QtOSGScene m_scene;
  osg::ref_ptr<osg::Group> m_root;
  osg::ref_ptr<osg::MatrixTransform> m_tooth;
};
