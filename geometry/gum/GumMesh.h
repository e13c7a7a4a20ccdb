#pragma once

#include "geometry/PolyMesh.h"

#include <osg/Array>
#include <osg/Vec3f>

#include <array>
#include <memory>
#include <vector>

class BorderPointSet;

// The control strip of one side of a jaw's gum wall: four vertices per tooth in four rings
// (0 on the gum margin, 1 and 2 the free wall rows, 3 the fixed base), two triangles per quad
// between neighbouring teeth and rings, deformed as rigidly as possible when the margin ring
// moves. Positions are in the jaw's coordinates (mm).
//
// The rest shape comes from the border sets' gum control points (front side: descriptions 7,
// 17, 12, 14; back side: 6, 16, 11, 13) and never changes. Each `deform` starts from the result
// of the one before. The deformation keeps a reference to the mesh, so a GumMesh is neither
// copied nor moved.
class GumMesh
{
public:
  enum Ring
  {
    MarginRing = 0, // control ring, moved to the caller's targets
    FirstFreeRing = 1,
    SecondFreeRing = 2,
    BaseRing = 3, // fixed
  };

  // Builds the strip from one set per tooth in arch order; `front` picks the front side.
  // Throws std::out_of_range for an empty list and std::invalid_argument for a null set.
  GumMesh(const std::vector<BorderPointSet*>& borderSets, bool front);
  ~GumMesh();
  GumMesh(const GumMesh&) = delete;
  GumMesh& operator=(const GumMesh&) = delete;

  // Puts margin vertex i exactly on targets[i] and places rings 1 and 2 by the deformation
  // (at most 5 iterations, relative energy tolerance 1e-4); ring 3 stays. Extra targets are
  // ignored; fewer targets than teeth throw std::out_of_range. When the system cannot be
  // factorised (one tooth: no triangles) or the solution is not finite, no point moves.
  void deform(const std::vector<osg::Vec3f>& targets);

  // Puts rings 0 to 2 back in the rest shape and forgets the previous solution: the next
  // `deform` starts as the first one did, so its result depends on its targets alone.
  void returnToRest();

  // Appends the ring-1 positions, in tooth order, to `ring1Out` and the ring-2 positions to
  // `ring2Out`, in double precision; earlier contents stay in front. Null arrays are skipped.
  void appendRingPositions(osg::Vec3dArray* ring1Out, osg::Vec3dArray* ring2Out) const;

  // Current position of the vertex of `ring` at tooth `tooth` (std::out_of_range outside).
  osg::Vec3f ringPosition(Ring ring, std::size_t tooth) const;

  // Teeth (vertices per ring) of the strip.
  std::size_t toothCount() const { return m_rings[MarginRing].size(); }
  // The strip itself, 4 vertices per tooth and 6 triangles per pair of neighbouring teeth.
  const PolyMesh& mesh() const { return m_mesh; }

private:
  struct Deformation;

  PolyMesh m_mesh;
  std::array<std::vector<PolyMesh::VertexHandle>, 4> m_rings;
  std::unique_ptr<Deformation> m_deformation;
};
