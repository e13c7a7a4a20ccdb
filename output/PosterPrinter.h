#pragma once

#include <osg/Camera>
#include <osg/Image>
#include <osg/Matrixd>
#include <osg/Referenced>
#include <osg/ref_ptr>

#include <map>
#include <utility>

namespace osg {
class FrameStamp;
}

// Captures what a render-to-texture camera sees into one picture (the poster), tile by tile:
// each tile gets its share of the projection and an image of its own, is rendered in the frames
// that follow, and is copied into the poster. Driven one frame at a time by its owner; a tile
// is bound only when more than two frames have passed since the last binding, so the camera
// has rendered into it before it is copied.
class PosterPrinter : public osg::Referenced
{
public:
  // Tile and poster sizes in pixels, the camera and the poster: set by the owner before a
  // capture. The poster must be allocated at the poster size, RGBA, one byte per channel.
  float tileWidth = 0.0f;
  float tileHeight = 0.0f;
  float posterWidth = 0.0f;
  float posterHeight = 0.0f;
  osg::ref_ptr<osg::Camera> captureCamera;
  osg::ref_ptr<osg::Image> posterImage;
  // Frames a bound tile is left to render before it is copied: two for a viewer whose drawing
  // may run behind its frames; none for a single-threaded viewer, which reads the tile back in
  // the frame that binds it.
  unsigned int settleFrames = 2;

  // Starts a capture with the view and projection of `source`; ignored while one runs or
  // without a capture camera.
  void beginCapture(const osg::Camera* source);
  // One step per frame: after advancing the frame stamp, before the rendering traversal.
  void advanceFrame(unsigned int frameNumber);
  // Neither binding tiles nor waiting for the last copy.
  bool done() const { return !m_running && !m_finishing; }

  int tileRows() const { return m_tileRows; }
  int tileColumns() const { return m_tileColumns; }
  // The projection offset that gives tile (row, column) its share of the view.
  static osg::Matrixd tileOffset(int rows, int columns, int row, int column);

protected:
  ~PosterPrinter() override;

private:
  void attachTileImage(int row, int column);
  void copyTilesToPoster();

  bool m_running = false;
  bool m_finishing = false;
  unsigned int m_lastBindFrame = 0;
  int m_tileRows = 0;
  int m_tileColumns = 0;
  int m_currentRow = 0;
  int m_currentColumn = 0;
  osg::Matrixd m_viewMatrix;
  osg::Matrixd m_projectionMatrix;
  std::map<std::pair<int, int>, osg::ref_ptr<osg::Image>> m_tileImages;
};
