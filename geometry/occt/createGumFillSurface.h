#pragma once

#include <Standard_Handle.hxx>
#include <osg/Geode>
#include <osg/ref_ptr>

#include <QString>

class Geom_Surface;

namespace geometry {

// Grid intervals per parameter direction of the gum pieces shown while designing and of the
// temporary end-cut surfaces (961 vertices a piece).
constexpr int designGumGrid = 30;
// Grid intervals of the gum pieces of stage animation and reports (256 vertices a piece).
constexpr int stageGumGrid = 15;

// A gum piece named `name` (UTF-8): the surface sampled on an (n + 1) × (n + 1) grid of its
// parameter rectangle (infinite bounds taken as -1 and 1), Delaunay-triangulated in the
// parameter plane, with smoothed normals, in the gum colour (front face material). The same
// surface and n always give the same vertices in the same order, which the stage animation
// morphs vertex by vertex. Pieces whose names contain "gumsurfaceB_", "gumsurfaceC_T_" or
// "gumsurfaceFill_End" face the other way and get their normals reversed. A null surface gives
// null; an n below 1 counts as 1.
osg::ref_ptr<osg::Geode> createGumFillSurface(const opencascade::handle<Geom_Surface>& surface,
                                              const QString& name, int n);

} // namespace geometry
