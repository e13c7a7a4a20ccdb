#pragma once

#include "geometry/BoundaryList.h"

#include <osg/Geode>
#include <osg/Vec4f>
#include <osg/ref_ptr>

#include <optional>
#include <string>
#include <vector>

namespace geometry {

// The bytes that carry a printable gum piece (`createPrintGumSurface`) to a helper process and
// its mesh back. Numbers travel in their exact binary form, so a piece built from what arrives
// is the very piece the sender would have built itself. Both ends run on the same machine.

// The boundary rows and cut planes of a piece.
std::string gumPieceRequest(const BoundaryList& boundaries, const std::vector<osg::Vec4f>& cuts);
// What `gumPieceRequest` wrote; false when `bytes` hold anything else.
bool readGumPieceRequest(const std::string& bytes, BoundaryList& boundaries,
                         std::vector<osg::Vec4f>& cuts);

// The meshes of a piece as `createPrintGumSurface` gives them (per face triangles with
// per-vertex normals); none when the geode holds any other kind of drawing.
std::optional<std::string> gumPieceMesh(const osg::Geode& piece);
// The piece `gumPieceMesh` wrote, drawable for drawable as it was; null when `bytes` hold
// anything else.
osg::ref_ptr<osg::Geode> readGumPieceMesh(const std::string& bytes);

} // namespace geometry
