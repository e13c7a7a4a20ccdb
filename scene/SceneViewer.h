#pragma once

#include <osgViewer/Viewer>

// The 3D view's viewer. The Qt widget draws every frame itself, so the viewer never starts
// threads of its own and never pins the GUI thread to a processor.
class SceneViewer : public osgViewer::Viewer
{
public:
  SceneViewer() = default;

  // Single-threaded: stops threads that run, otherwise takes the (thread-free) start step.
  // Any other threading model: nothing.
  void setUpThreading() override;
};
