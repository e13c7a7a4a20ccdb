#include "output/print/SurfaceText.h"

#include "output/print/weldedGeode.h"

#include "geometry/materials.h"
#include "geometry/occt/makeFaceFromBoundaries.h"
#include "geometry/occt/shapeToGeode.h"
#include "platform/fontFilePath.h"

#include <osg/Geode>
#include <osg/LightModel>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Font_BRepFont.hxx>
#include <Font_BRepTextBuilder.hxx>
#include <NCollection_String.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Ax3.hxx>
#include <gp_Vec.hxx>

#include <QDebug>

namespace {

QString defaultFontPath()
{
  const QString bold = platform::fontFilePath(platform::FontFace::ChineseBold);
  return bold.isEmpty() ? platform::fontFilePath(platform::FontFace::Latin) : bold;
}

bool hasFaces(const TopoDS_Shape& shape)
{
  return !shape.IsNull() && TopExp_Explorer(shape, TopAbs_FACE).More();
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
  removeGeometry();
  try {
    const TopoDS_Shape face =
      geometry::makeFaceFromBoundaries(placement, tooth, 0.6 * size1, 0.6 * size2, height, 0.1);
    if (face.IsNull())
      return false;
    m_labelBase = BRepPrimAPI_MakePrism(face, gp_Vec(0.0, 0.0, -2.0 * height), true, true).Shape();
    const TopoDS_Shape text = textSolid("01");
    if (text.IsNull())
      return false;
    BRepAlgoAPI_Common common(text, m_labelBase);
    if (!common.IsDone() || !hasFaces(common.Shape()))
      return false;
    setGeometry(geometry::shapeToGeode(common.Shape(), osg::Matrixd::identity()).get());
  } catch (const Standard_Failure& failure) {
    qWarning() << "label could not be built:" << failure.GetMessageString();
    return false;
  }
  setMatrix(placement);
  return true;
}

bool SurfaceText::buildLabelMesh(const std::string& text)
{
  removeGeometry();
  if (text == "00" || m_labelBase.IsNull())
    return false;
  try {
    const TopoDS_Shape solid = textSolid(text);
    if (solid.IsNull())
      return false;
    BRepAlgoAPI_Common common(solid, m_labelBase);
    if (!common.IsDone())
      return false;
    osg::ref_ptr<osg::Geode> raw = geometry::shapeToGeode(common.Shape(), osg::Matrixd::identity());
    setGeometry(output::weldedGeode(raw.get()).get());
  } catch (const Standard_Failure& failure) {
    qWarning() << "label text could not be built:" << failure.GetMessageString();
    return false;
  }
  return true;
}

TopoDS_Shape SurfaceText::textSolid(const std::string& text) const
{
  if (m_fontPath.isEmpty())
    return {};
  Font_BRepFont font;
  if (!font.Init(NCollection_String(m_fontPath.toUtf8().constData()), m_labelSize, 0))
    return {};
  Font_BRepTextBuilder builder;
  const gp_Ax3 pen(gp_Pnt(0.0, 0.0, 3.0 * m_labelHeight), gp_Dir(0.0, 0.0, 1.0),
                   gp_Dir(1.0, 0.0, 0.0));
  const TopoDS_Shape outline = builder.Perform(font, NCollection_String(text.c_str()), pen,
                                               Graphic3d_HTA_CENTER, Graphic3d_VTA_CENTER);
  if (!hasFaces(outline))
    return {};
  return BRepPrimAPI_MakePrism(outline, gp_Vec(0.0, 0.0, -6.0 * m_labelHeight), true, true).Shape();
}

void SurfaceText::setGeometry(osg::Node* geometry)
{
  addChild(geometry);
}

void SurfaceText::removeGeometry()
{
  removeChildren(0, getNumChildren());
}
