#pragma once

#include <osg/Geometry>
#include <osg/ref_ptr>

#include <unordered_map>
#include <utility>
#include <vector>

namespace osg {
class Drawable;
class Node;
} // namespace osg

// The teeth of the shown case whose surfaces are closed and turned outward, so that seen from
// outside their back faces always lie behind their front faces. The view draws these with back
// faces culled, which spares the renderer half of their triangles and changes no pixel; the
// geometries themselves, which a save stores and print copies, stay as they are.
class ClosedSurfaces
{
public:
  // Remembers the closed surfaces among the teeth (and what they carry) below the node.
  void collectTeeth(osg::Node& node);
  void clear();

  // Whether the drawable was found closed and neither its vertices nor its triangles have been
  // replaced or changed since.
  bool contains(const osg::Drawable& drawable) const;

private:
  using Signature = std::vector<std::pair<const void*, unsigned int>>;
  static Signature signatureOf(const osg::Geometry& geometry);

  struct Surface
  {
    osg::ref_ptr<const osg::Geometry> geometry; // keeps the key's address from being reused
    Signature signature;
  };
  std::unordered_map<const osg::Drawable*, Surface> m_surfaces;
};
