/*
 * Captures a poster tile by tile with one camera and joins the tiles in a single image.
 * beginCapture fixes the grid and the source's matrices; advanceFrame, called with rising frame
 * numbers, then binds one tile at a time, waits for it to be rendered and copies it before binding
 * the next.
 */
#include "output/PosterPrinter.h"

#include <cstring>
#include <string>

PosterPrinter::~PosterPrinter() = default;

void PosterPrinter::beginCapture(const osg::Camera* source)
{
  if (!captureCamera || m_running)
    return;
  m_tileImages.clear();
  // Only whole tiles count: a height of 2500 with tiles of 1000 gives 2 rows.
  m_tileRows = tileHeight > 0.0f ? static_cast<int>(posterHeight / tileHeight) : 0;
  m_tileColumns = tileWidth > 0.0f ? static_cast<int>(posterWidth / tileWidth) : 0;
  if (m_tileRows <= 0 || m_tileColumns <= 0)
    return;
  m_currentRow = 0;
  m_currentColumn = 0;
  m_viewMatrix = source->getViewMatrix();
  m_projectionMatrix = source->getProjectionMatrix();
  m_lastBindFrame = 0;
  m_running = true;
  m_finishing = false;
}

void PosterPrinter::advanceFrame(unsigned int frameNumber)
{
  const bool waited = frameNumber - m_lastBindFrame > settleFrames;
  // The last tile has no successor whose binding would copy it, so it is collected here after its
  // own wait.
  if (m_finishing && waited) {
    copyTilesToPoster();
    m_finishing = false;
  }
  if (!m_running || !waited)
    return;
  copyTilesToPoster();
  attachTileImage(m_currentRow, m_currentColumn);
  if (m_currentColumn < m_tileColumns - 1) {
    ++m_currentColumn;
  } else if (m_currentRow < m_tileRows - 1) {
    ++m_currentRow;
    m_currentColumn = 0;
  } else {
    m_running = false;
    m_finishing = true;
  }
  m_lastBindFrame = frameNumber;
}

osg::Matrixd PosterPrinter::tileOffset(int rows, int columns, int row, int column)
{
  // Enlarges the clip space and shifts the wanted tile into -1 to 1. With 4 columns, column 0
  // covers -4 to -2 after scaling and is moved by +3.
  return osg::Matrixd::scale(columns, rows, 1.0) *
         osg::Matrixd::translate(columns - 1 - 2 * column, rows - 1 - 2 * row, 0.0);
}

void PosterPrinter::attachTileImage(int row, int column)
{
  osg::ref_ptr<osg::Image> tile = new osg::Image;
  tile->setName("image_" + std::to_string(row) + "_" + std::to_string(column));
  tile->allocateImage(static_cast<int>(tileWidth), static_cast<int>(tileHeight), 1, GL_RGBA,
                      GL_UNSIGNED_BYTE, 1);
  m_tileImages[{ row, column }] = tile;

  captureCamera->setViewMatrix(m_viewMatrix);
  captureCamera->setProjectionMatrix(m_projectionMatrix *
                                     tileOffset(m_tileRows, m_tileColumns, row, column));
  // Dropping the cache makes OSG set up its render target again with the new image.
  captureCamera->setRenderingCache(nullptr);
  captureCamera->detach(osg::Camera::COLOR_BUFFER);
  captureCamera->attach(osg::Camera::COLOR_BUFFER, tile.get(), 0, 0);
}

void PosterPrinter::copyTilesToPoster()
{
  if (posterImage) {
    for (const auto& [position, tile] : m_tileImages) {
      const int column0 = position.second * static_cast<int>(tileWidth);
      const int row0 = position.first * static_cast<int>(tileHeight);
      // Four bytes per RGBA pixel; posterImage must have the same pixel layout.
      const int rowBytes = tile->s() * 4;
      for (int t = 0; t < tile->t(); ++t) {
        // Rows that would run past the poster's edge are not copied.
        if (row0 + t >= posterImage->t() || column0 + tile->s() > posterImage->s())
          break;
        std::memcpy(posterImage->data(column0, row0 + t), tile->data(0, t),
                    static_cast<std::size_t>(rowBytes));
      }
    }
  }
  m_tileImages.clear();
}
