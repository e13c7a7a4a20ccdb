#pragma once

#include <osgGA/TrackballManipulator>

// Camera control of the 3D view: the right button orbits, the middle button pans, the wheel
// zooms between 0.5 and 20 times a reference distance tied to the model's size, and the camera
// jumps to six preset views. The left button is left to picking and dragging.
class SceneManipulator : public osgGA::TrackballManipulator
{
public:
  explicit SceneManipulator(int flags = UPDATE_MODEL_SIZE | PROCESS_MOUSE_WHEEL);

  // Turns the camera to a preset, keeping centre and distance: 0 left, 1 right, 2 top (looking
  // down -Z), 3 bottom, 4 front, 5 back. Other values change nothing.
  void setView(int view);

  // The model-size reference of the zoom limits (mm); 0 allows no zoom at all.
  void setReferenceDistance(float distance) { m_referenceDistance = distance; }
  float referenceDistance() const { return m_referenceDistance; }

  // The library's zoom step, except that a step leaving [0.5, 20] x the reference distance
  // (bounds included) is ignored.
  void zoomModel(const float dy, bool pushForwardIfNeeded = true) override;

protected:
  bool performMovementLeftMouseButton(const double eventTimeDelta, const double dx,
                                      const double dy) override;
  bool performMovementMiddleMouseButton(const double eventTimeDelta, const double dx,
                                        const double dy) override;
  bool performMovementRightMouseButton(const double eventTimeDelta, const double dx,
                                       const double dy) override;

  // The library's left-button rotation (trackball, or fixed vertical axis when that is set).
  virtual bool orbitCamera(const double eventTimeDelta, const double dx, const double dy);
  // The library's middle-button pan.
  virtual bool panCamera(const double eventTimeDelta, const double dx, const double dy);

private:
  float m_referenceDistance = 0.0f;
};
