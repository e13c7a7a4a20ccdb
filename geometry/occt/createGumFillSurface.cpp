#include "geometry/occt/createGumFillSurface.h"

#include "geometry/occt/curveParameterRange.h"
#include "geometry/smoothNormals.h"

#include <Geom_Surface.hxx>
#include <gp_Pnt.hxx>
#include <osg/Geometry>
#include <osg/Material>
#include <osgUtil/DelaunayTriangulator>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

namespace geometry {
namespace {

const osg::Vec4 gumColour(0.74f, 0.55f, 0.53f, 1.0f);
const char* const reversedPieceMarks[] = { "gumsurfaceB_", "gumsurfaceC_T_", "gumsurfaceFill_End" };

// Every gum piece of an update samples one of a few parameter rectangles (the filled surfaces
// span [0, 1] x [0, 1]), so a handful of remembered grids covers them all.
constexpr std::size_t maxRememberedGrids = 16;

double finiteLow(double bound)
{
  return bound <= -infiniteParameterBound ? -1.0 : bound;
}

double finiteHigh(double bound)
{
  return bound >= infiniteParameterBound ? 1.0 : bound;
}

// The parameter grid in the order the Delaunay triangulator leaves it, and its triangles.
struct GridTriangulation
{
  osg::ref_ptr<const osg::Vec3Array> parameters;
  osg::ref_ptr<const osg::DrawElementsUInt> triangles;
};

// Grid intervals and the four parameter bounds: together they fix the parameter points.
using GridKey = std::tuple<int, double, double, double, double>;

// The triangulation of a parameter grid depends on the grid alone, and triangulating it was the
// larger part of building a piece: each grid is triangulated once and its very result reused.
GridTriangulation triangulatedGrid(int intervals, double uMin, double uMax, double vMin,
                                   double vMax)
{
  static std::mutex gridsMutex;
  static std::map<GridKey, GridTriangulation> grids;

  const GridKey key(intervals, uMin, uMax, vMin, vMax);
  {
    const std::lock_guard<std::mutex> lock(gridsMutex);
    const auto found = grids.find(key);
    if (found != grids.end())
      return found->second;
  }

  const double du = (uMax - uMin) / intervals;
  const double dv = (vMax - vMin) / intervals;
  auto parameters = osg::ref_ptr<osg::Vec3Array>(new osg::Vec3Array);
  parameters->reserve(static_cast<std::size_t>((intervals + 1) * (intervals + 1)));
  for (int i = 0; i <= intervals; ++i) {
    for (int j = 0; j <= intervals; ++j)
      parameters->push_back(osg::Vec3f(uMin + i * du, vMin + j * dv, 0.0f));
  }
  auto triangulator = osg::ref_ptr<osgUtil::DelaunayTriangulator>(
    new osgUtil::DelaunayTriangulator(parameters.get()));
  triangulator->triangulate();

  // The triangulator sorts the parameter points; its triangles index the order it leaves.
  GridTriangulation result;
  result.parameters = triangulator->getInputPointArray();
  result.triangles = triangulator->getTriangles();
  const std::lock_guard<std::mutex> lock(gridsMutex);
  if (grids.size() >= maxRememberedGrids)
    grids.clear();
  grids.emplace(key, result);
  return result;
}

} // namespace

osg::ref_ptr<osg::Geode> createGumFillSurface(const opencascade::handle<Geom_Surface>& surface,
                                              const QString& name, int n)
{
  if (surface.IsNull())
    return nullptr;
  const int intervals = std::max(n, 1);

  double uMin = 0.0;
  double uMax = 0.0;
  double vMin = 0.0;
  double vMax = 0.0;
  surface->Bounds(uMin, uMax, vMin, vMax);
  const GridTriangulation grid = triangulatedGrid(intervals, finiteLow(uMin), finiteHigh(uMax),
                                                  finiteLow(vMin), finiteHigh(vMax));

  auto vertices = osg::ref_ptr<osg::Vec3Array>(new osg::Vec3Array);
  vertices->reserve(grid.parameters->size());
  for (const osg::Vec3f& uv : *grid.parameters) {
    const gp_Pnt p = surface->Value(uv.x(), uv.y());
    vertices->push_back(osg::Vec3f(p.X(), p.Y(), p.Z()));
  }

  auto geometry = osg::ref_ptr<osg::Geometry>(new osg::Geometry);
  geometry->setVertexArray(vertices.get());
  // A piece owns its index list, so that editing one piece never reaches another.
  geometry->addPrimitiveSet(new osg::DrawElementsUInt(*grid.triangles, osg::CopyOp::DEEP_COPY_ALL));
  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  geode->addDrawable(geometry.get());
  smoothNormals(*geometry);

  const bool reversed =
    std::any_of(std::begin(reversedPieceMarks), std::end(reversedPieceMarks),
                [&](const char* mark) { return name.contains(QLatin1String(mark)); });
  auto* normals = dynamic_cast<osg::Vec3Array*>(geometry->getNormalArray());
  if (reversed && normals) {
    for (osg::Vec3f& normal : *normals)
      normal = -normal;
    normals->dirty();
    geometry->dirtyGLObjects();
  }

  auto material = osg::ref_ptr<osg::Material>(new osg::Material);
  material->setAmbient(osg::Material::FRONT, gumColour);
  material->setDiffuse(osg::Material::FRONT, gumColour);
  material->setColorMode(osg::Material::AMBIENT_AND_DIFFUSE);
  osg::StateSet* state = geode->getOrCreateStateSet();
  state->setAttributeAndModes(material.get(), osg::StateAttribute::ON);
  state->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
  geode->setName(name.toStdString());
  return geode;
}

} // namespace geometry
