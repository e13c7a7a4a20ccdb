/*
 * Checks the frame schedule by which a poster is captured in tiles: when each tile's image is
 * attached to the capture camera and when the capture ends. No viewer or graphics context is
 * involved; the tests call advanceFrame by hand and watch the camera's colour attachment. The
 * printer must be configured before beginCapture, and frames are then advanced until done() is
 * true.
 */
#include "output/PosterPrinter.h"

#include <osg/Camera>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Capture
{
  osg::ref_ptr<PosterPrinter> printer = new PosterPrinter;
  osg::ref_ptr<osg::Camera> source = new osg::Camera;
  osg::ref_ptr<osg::Camera> camera = new osg::Camera;

  // Tiles and poster are square: 2 tiles of size 4 give an 8 by 8 RGBA poster.
  Capture(int tiles, int tileSize)
  {
    printer->tileWidth = printer->tileHeight = static_cast<float>(tileSize);
    printer->posterWidth = printer->posterHeight = static_cast<float>(tiles * tileSize);
    printer->captureCamera = camera;
    printer->posterImage = new osg::Image;
    printer->posterImage->allocateImage(tiles * tileSize, tiles * tileSize, 1, GL_RGBA,
                                        GL_UNSIGNED_BYTE, 1);
  }

  // The frames at which a new tile image was attached, up to the frame the capture ended.
  std::vector<unsigned int> run(unsigned int& endFrame)
  {
    std::vector<unsigned int> binds;
    const osg::Image* attached = nullptr;
    printer->beginCapture(source.get());
    // The limit of 99 frames turns a capture that never ends into a failed expectation instead of
    // a hang.
    for (unsigned int frame = 1; frame < 100 && !printer->done(); ++frame) {
      printer->advanceFrame(frame);
      const auto& buffers = camera->getBufferAttachmentMap();
      const auto colour = buffers.find(osg::Camera::COLOR_BUFFER);
      // The camera may have no colour attachment before the first tile is bound.
      const osg::Image* image = colour != buffers.end() ? colour->second._image.get() : nullptr;
      // A tile stays attached over several frames, so only a change of image counts as a new
      // binding.
      if (image && image != attached) {
        binds.push_back(frame);
        attached = image;
      }
      endFrame = frame;
    }
    return binds;
  }
};

} // namespace

TEST(PosterPrinter, aSingleTileIsBoundAtFrameThreeAndCopiedAtFrameSix)
{
  Capture capture(1, 4);
  unsigned int end = 0;
  // With the default settings the tile is bound in frame 3 and the capture is done three frames
  // later.
  EXPECT_EQ(capture.run(end), (std::vector<unsigned int>{ 3 }));
  EXPECT_EQ(end, 6u);
  EXPECT_EQ(PosterPrinter::tileOffset(1, 1, 0, 0), osg::Matrixd::identity());
}

TEST(PosterPrinter, twoByTwoTilesAreBoundRowByRowThreeFramesApart)
{
  Capture capture(2, 4);
  unsigned int end = 0;
  // Each binding falls in the frame that finishes the tile before it, so four tiles need 15
  // frames: the last is bound at 12 and finished at 15.
  EXPECT_EQ(capture.run(end), (std::vector<unsigned int>{ 3, 6, 9, 12 }));
  EXPECT_EQ(end, 15u);
  // Scaling comes first, then the shift: x = -1 becomes -2 + 1 = -1 and x = 0 becomes 1. The lower
  // left quarter of the view thus fills the whole tile.
  EXPECT_EQ(PosterPrinter::tileOffset(2, 2, 0, 0),
            osg::Matrixd::scale(2, 2, 1) * osg::Matrixd::translate(1, 1, 0));
}

// A single-threaded viewer reads a tile back in the frame that binds it: nothing to wait for.
TEST(PosterPrinter, withoutSettleFramesTilesAreBoundFrameAfterFrame)
{
  Capture single(1, 4);
  // Set before run(), which begins the capture. The last tile still needs one more frame after its
  // binding, hence the ends at 2 and 5.
  single.printer->settleFrames = 0;
  unsigned int end = 0;
  EXPECT_EQ(single.run(end), (std::vector<unsigned int>{ 1 }));
  EXPECT_EQ(end, 2u);
  Capture tiles(2, 4);
  tiles.printer->settleFrames = 0;
  EXPECT_EQ(tiles.run(end), (std::vector<unsigned int>{ 1, 2, 3, 4 }));
  EXPECT_EQ(end, 5u);
}

TEST(PosterPrinter, aSecondBeginAndAMissingCameraChangeNothing)
{
  Capture capture(2, 4);
  capture.printer->beginCapture(capture.source.get());
  for (unsigned int frame = 1; frame <= 3; ++frame)
    capture.printer->advanceFrame(frame);
  // The first tile is bound by now. A restart would bring the capture back to image_0_0, whereas
  // carrying on binds the second tile, image_0_1, in frame 6.
  capture.printer->beginCapture(capture.source.get());
  for (unsigned int frame = 4; frame <= 6; ++frame)
    capture.printer->advanceFrame(frame);
  const auto& buffers = capture.camera->getBufferAttachmentMap();
  ASSERT_TRUE(buffers.count(osg::Camera::COLOR_BUFFER));
  EXPECT_EQ(buffers.at(osg::Camera::COLOR_BUFFER)._image->getName(), "image_0_1");

  // This printer has no capture camera, so beginning leaves it done and a loop waiting on done()
  // ends at once.
  osg::ref_ptr<PosterPrinter> idle = new PosterPrinter;
  idle->beginCapture(capture.source.get());
  EXPECT_TRUE(idle->done());
}
