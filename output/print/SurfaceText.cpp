/*
 * Places a raised number on a tooth and rebuilds it for other texts. buildLabel has to come first:
 * it stores the slab's top face and the slab solid, which labelGeode then reads for every text.
 * labelGeode tries drapedText, which lifts a flat triangulated outline onto the stored face, and
 * falls back to cutText, a solid boolean with the slab, when that returns null. buildLabelMesh
 * puts the result in as the node's child, while labelGeode leaves the node alone.
 */
#include "output/print/SurfaceText.h"

#include "output/print/weldedGeode.h"

#include "geometry/materials.h"
#include "geometry/occt/makeFaceFromBoundaries.h"
#include "geometry/occt/runGuarded.h"
#include "geometry/occt/shapeToGeode.h"
#include "platform/fontFilePath.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LightModel>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <Font_BRepFont.hxx>
#include <Font_BRepTextBuilder.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <NCollection_String.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Vec.hxx>

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace {

// Without a bold face the Latin one is used; if that path is empty too, textOutline gives a null
// shape and no label can be built.
QString defaultFontPath()
{
  const QString bold = platform::fontFilePath(platform::FontFace::ChineseBold);
  return bold.isEmpty() ? platform::fontFilePath(platform::FontFace::Latin) : bold;
}

// The flat digits are meshed finer than kernel solids are, as their outline is all there is.
constexpr double outlineDeflectionMm = 0.02;
constexpr double outlineAngleRad = 0.2;
// Keeps the digits' corners off the slab's rim, where a vertical line may miss the face.
constexpr double rimInsetMm = 0.01;
constexpr double heightSearchMm = 1000.0;

bool hasFaces(const TopoDS_Shape& shape)
{
  return !shape.IsNull() && TopExp_Explorer(shape, TopAbs_FACE).More();
}

using Corner = std::pair<double, double>;
using Triangle = std::array<int, 3>;

// The triangles of the meshed flat faces over shared corners, each turned anticlockwise in x-y.
bool flatTriangles(const TopoDS_Shape& flat, std::vector<Corner>& corners,
                   std::vector<Triangle>& triangles)
{
  // Corners are one only when x and y are exactly equal, which joins triangles across neighbouring
  // faces; z is dropped because the text is flat.
  std::map<Corner, int> indexOf;
  for (TopExp_Explorer faces(flat, TopAbs_FACE); faces.More(); faces.Next()) {
    TopLoc_Location location;
    const opencascade::handle<Poly_Triangulation> mesh =
      BRep_Tool::Triangulation(TopoDS::Face(faces.Current()), location);
    // An unmeshed face fails the whole text, so that labelGeode goes on to the boolean instead of
    // showing digits with a gap.
    if (mesh.IsNull())
      return false;
    for (int t = 1; t <= mesh->NbTriangles(); ++t) {
      int nodes[3];
      mesh->Triangle(t).Get(nodes[0], nodes[1], nodes[2]);
      Triangle triangle{};
      for (int k = 0; k < 3; ++k) {
        const gp_Pnt p = mesh->Node(nodes[k]).Transformed(location.Transformation());
        // The index offered is the one a new corner gets when it is pushed; a known corner keeps
        // its first index.
        const auto found = indexOf.emplace(Corner(p.X(), p.Y()), int(corners.size()));
        if (found.second)
          corners.push_back(found.first->first);
        triangle[k] = found.first->second;
      }
      const Corner& a = corners[triangle[0]];
      const Corner& b = corners[triangle[1]];
      const Corner& c = corners[triangle[2]];
      // Twice the signed area, positive for anticlockwise corners: (0,0), (1,0), (0,1) gives 1,
      // and swapping the last two gives -1. The caps and walls in drapedText rely on this
      // direction.
      const double area =
        (b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first);
      if (area == 0.0)
        continue;
      if (area < 0.0)
        std::swap(triangle[1], triangle[2]);
      triangles.push_back(triangle);
    }
  }
  return !triangles.empty();
}

// The edges used by one triangle only, in that triangle's direction: the outline of the digits.
std::vector<std::pair<int, int>> outlineEdges(const std::vector<Triangle>& triangles)
{
  // Counted without direction: 3 to 5 in one triangle and 5 to 3 in its neighbour both fall under
  // (3, 5), giving 2, an inner edge.
  std::map<std::pair<int, int>, int> uses;
  for (const Triangle& t : triangles)
    for (int e = 0; e < 3; ++e)
      ++uses[std::minmax(t[e], t[(e + 1) % 3])];
  std::vector<std::pair<int, int>> outline;
  for (const Triangle& t : triangles)
    for (int e = 0; e < 3; ++e)
      if (uses[std::minmax(t[e], t[(e + 1) % 3])] == 1)
        outline.emplace_back(t[e], t[(e + 1) % 3]);
  return outline;
}

} // namespace

SurfaceText::SurfaceText()
  : m_fontPath(defaultFontPath())
{
  osg::StateSet* state = getOrCreateStateSet();
  osg::ref_ptr<osg::LightModel> lightModel = new osg::LightModel;
  lightModel->setTwoSided(true);
  lightModel->setColorControl(osg::LightModel::SINGLE_COLOR);
  lightModel->setAmbientIntensity(osg::Vec4(0.1f, 0.1f, 0.1f, 1.0f));
  state->setAttributeAndModes(lightModel.get(), osg::StateAttribute::ON);
  geometry::setMaterialColor(state, 0.0, 0.8, 0.0, 1.0);
}

SurfaceText::~SurfaceText() = default;

bool SurfaceText::buildLabel(osg::MatrixTransform* tooth, const osg::Matrixd& placement,
                             double size1, double size2, double height)
{
  m_labelSize = size1;
  m_labelHeight = height;
  m_halfWidth = 0.6 * size1;
  m_halfHeight = 0.6 * size2;
  // Cleared before anything can fail, so a label that cannot be placed keeps neither the old slab
  // nor the old digits.
  m_labelBase.Nullify();
  m_labelFace.Nullify();
  removeGeometry();
  const bool based = geometry::runGuarded(QStringLiteral("Label"), false, [&] {
    const TopoDS_Shape face =
      geometry::makeFaceFromBoundaries(placement, tooth, m_halfWidth, m_halfHeight, height, 0.1);
    if (face.IsNull() || face.ShapeType() != TopAbs_FACE)
      return false;
    m_labelFace = TopoDS::Face(face);
    // The face is the slab's top, so the sweep goes down by twice the height: 0.3 gives a slab 0.6
    // thick. The base is set last, so a non-null base means the face is there too, which
    // labelGeode counts on.
    m_labelBase = BRepPrimAPI_MakePrism(face, gp_Vec(0.0, 0.0, -2.0 * height), true, true).Shape();
    return true;
  });
  if (!based)
    return false;
  if (!buildLabelMesh("01"))
    return false;
  // The matrix changes only on success; after a failure the node stays where it was.
  setMatrix(placement);
  return true;
}

bool SurfaceText::buildLabelMesh(const std::string& text)
{
  removeGeometry();
  osg::ref_ptr<osg::Geode> geode = labelGeode(text);
  if (!geode || geode->getNumDrawables() == 0)
    return false;
  setGeometry(geode.get());
  return true;
}

osg::ref_ptr<osg::Geode> SurfaceText::labelGeode(const std::string& text) const
{
  if (text == "00" || m_labelBase.IsNull())
    return nullptr;
  return geometry::runGuarded(QStringLiteral("Label text"), osg::ref_ptr<osg::Geode>(), [&] {
    // Only null leads to the boolean; an empty geode is an answer in itself, which buildLabelMesh
    // reports as no geometry.
    osg::ref_ptr<osg::Geode> draped = drapedText(text);
    return draped ? draped : cutText(text);
  });
}

osg::ref_ptr<osg::Geode> SurfaceText::drapedText(const std::string& text) const
{
  const TopoDS_Shape outline = textOutline(text);
  if (!hasFaces(outline))
    return nullptr;
  // For size1 = 2 the half width is 1.2, and the rim stops at 1.19 in x.
  const TopoDS_Face rim =
    BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), -m_halfWidth + rimInsetMm, m_halfWidth - rimInsetMm,
                            -m_halfHeight + rimInsetMm, m_halfHeight - rimInsetMm)
      .Face();
  BRepAlgoAPI_Common clip(outline, rim);
  if (!clip.IsDone())
    return nullptr;
  if (!hasFaces(clip.Shape()))
    return new osg::Geode; // the digits lie off the slab: nothing in common
  // The mesh is stored in the shape itself, where flatTriangles reads it back.
  BRepMesh_IncrementalMesh(clip.Shape(), outlineDeflectionMm, false, outlineAngleRad, false);
  std::vector<Corner> corners;
  std::vector<Triangle> triangles;
  if (!flatTriangles(clip.Shape(), corners, triangles))
    return nullptr;

  // A copy of its own, so that labels of several steps can be draped at once.
  const TopoDS_Face slab = TopoDS::Face(BRepBuilderAPI_Copy(m_labelFace, true).Shape());
  IntCurvesFace_Intersector heightOf(slab, Precision::Confusion());
  osg::ref_ptr<osg::Vec3Array> tops = new osg::Vec3Array;
  for (const Corner& c : corners) {
    // The line starts at z = 0 and is searched both ways, since the surface may lie on either side
    // of the frame's plane.
    heightOf.Perform(gp_Lin(gp_Pnt(c.first, c.second, 0.0), gp::DZ()), -heightSearchMm,
                     heightSearchMm);
    if (!heightOf.IsDone() || heightOf.NbPnt() == 0)
      return nullptr;
    // A folded surface can meet the line more than once; the highest hit is the outermost, as +z
    // points out of the tooth. Hits are numbered from 1.
    double top = heightOf.Pnt(1).Z();
    for (int i = 2; i <= heightOf.NbPnt(); ++i)
      top = std::max(top, heightOf.Pnt(i).Z());
    tops->push_back(osg::Vec3(c.first, c.second, top));
  }
  // The same thickness as the slab swept in buildLabel, so draped and cut digits are equally deep.
  const osg::Vec3 depth(0.0f, 0.0f, float(2.0 * m_labelHeight));
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  for (const Triangle& t : triangles) {
    for (int k : { 0, 1, 2 })
      vertices->push_back((*tops)[t[k]]);
    // The bottom runs backwards so that it faces -z.
    for (int k : { 0, 2, 1 })
      vertices->push_back((*tops)[t[k]] - depth);
  }
  for (const auto& [from, to] : outlineEdges(triangles)) {
    const osg::Vec3& a = (*tops)[from];
    const osg::Vec3& b = (*tops)[to];
    // Two triangles per wall. The digit lies to the left of an outline edge, so an edge along +x
    // gets a wall facing -y, outwards.
    for (const osg::Vec3& v : { a - depth, b - depth, b, a - depth, b, a })
      vertices->push_back(v);
  }
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(vertices.get());
  geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices->size())));
  osg::ref_ptr<osg::Geode> raw = new osg::Geode;
  raw->addDrawable(geometry.get());
  // Each triangle brought its own three vertices; welding joins them into connected shells.
  return output::weldedGeode(raw.get());
}

osg::ref_ptr<osg::Geode> SurfaceText::cutText(const std::string& text) const
{
  const TopoDS_Shape text3d = textSolid(text);
  if (text3d.IsNull())
    return nullptr;
  // The kernel may adjust its arguments' tolerances; the stored slab stays untouched.
  BRepAlgoAPI_Common common(text3d, BRepBuilderAPI_Copy(m_labelBase, true).Shape());
  if (!common.IsDone())
    return nullptr;
  osg::ref_ptr<osg::Geode> raw = geometry::shapeToGeode(common.Shape(), osg::Matrixd::identity());
  return output::weldedGeode(raw.get());
}

TopoDS_Shape SurfaceText::textOutline(const std::string& text) const
{
  if (m_fontPath.isEmpty())
    return {};
  Font_BRepFont font;
  if (!font.Init(NCollection_String(m_fontPath.toUtf8().constData()), m_labelSize, 0))
    return {};
  Font_BRepTextBuilder builder;
  const gp_Ax3 pen(gp_Pnt(0.0, 0.0, 0.0), gp_Dir(0.0, 0.0, 1.0), gp_Dir(1.0, 0.0, 0.0));
  return builder.Perform(font, NCollection_String(text.c_str()), pen, Graphic3d_HTA_CENTER,
                         Graphic3d_VTA_CENTER);
}

TopoDS_Shape SurfaceText::textSolid(const std::string& text) const
{
  const TopoDS_Shape outline = textOutline(text);
  if (!hasFaces(outline))
    return {};
  gp_Trsf lift;
  // Lifted to 3h and swept down by 6h: with a height of 0.5 the solid spans z from 1.5 to -1.5,
  // and only the part of the slab within that band can end up in the cut.
  lift.SetTranslation(gp_Vec(0.0, 0.0, 3.0 * m_labelHeight));
  return BRepPrimAPI_MakePrism(outline.Moved(TopLoc_Location(lift)),
                               gp_Vec(0.0, 0.0, -6.0 * m_labelHeight), true, true)
    .Shape();
}

void SurfaceText::setGeometry(osg::Node* geometry)
{
  addChild(geometry);
}

void SurfaceText::removeGeometry()
{
  removeChildren(0, getNumChildren());
}
