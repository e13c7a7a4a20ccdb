#include "design/OSGAttachmentModel.h"

#include "design/AttachmentShape.h"
#include "design/attachmentParameterName.h"
#include "design/descriptionNumber.h"
#include "geometry/occt/SolidHelperPool.h"
#include "geometry/occt/filletInHelper.h"
#include "geometry/occt/makeEllipseWire.h"
#include "geometry/occt/makeFaceFromBoundaries.h"
#include "geometry/occt/makePolygonWire.h"
#include "geometry/occt/makeWirePrism.h"
#include "geometry/occt/runGuarded.h"
#include "geometry/occt/shapeToGeode.h"
#include "geometry/toothNameLayout.h"

#include <osg/ComputeBoundsVisitor>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LightModel>
#include <osg/NodeVisitor>
#include <osg/StateSet>
#include <osg/TriangleFunctor>
#include <osgUtil/SmoothingVisitor>

#include <TopoDS_Shape.hxx>

#include <QVariant>

#include <optional>
#include <utility>

namespace {

// Defaults shared by every shape (mm, or a fraction of the other bar for the splits).
constexpr double defaultDepthMm = 1.5;
constexpr double centredSplit = 0.5;
constexpr double ellipseHalfLengthMm = 1.5;
constexpr double ellipseHalfWidthMm = 1.0;
constexpr double rectangleDepthMm = 1.0;
constexpr double rectangleLengthPerToothSize = 0.4;
constexpr double rectangleLengthToWidth = 1.8;
constexpr double trapeziumHeightPerToothHeight = 0.35;
constexpr double trapeziumBottomPerHalfHeight = 5.0 * 0.125;
constexpr double trapeziumTopPerHalfHeight = 0.5;
constexpr double crossLengthPerToothSize = 0.5;
constexpr double crossHeightPerToothHeight = 0.5;
constexpr double crossBarHalfThicknessMm = 0.75;
// Upper incisors carry the horizontal bar at the incisal end of the vertical bar.
constexpr double crossSplitAtEnd = 1.0;
constexpr double crossSplitOffCentre = 0.6;
constexpr int firstCrossEndDigit = 3;

constexpr unsigned int toothSizeDescription = 10;
constexpr auto jawLetterIndex = static_cast<std::size_t>(geometry::toothJawIndex);
constexpr auto toothDigitIndex = static_cast<std::size_t>(geometry::toothDigitIndex);

// The outline floats this fraction of the tooth's bounding radius above the surface, clear of
// the patch it is projected onto.
constexpr double outlineHeightPerRadius = 0.5;

// Fitting: the patch reaches a little beyond the outline so the projection always lands on it;
// each retry shrinks the outline more and widens the patch margin.
constexpr int buildAttempts = 3;
constexpr double firstPatchScale = 1.1;
constexpr double patchScaleStep = 0.05;
constexpr double firstShrinkFraction = 0.2;
constexpr double shrinkFractionStep = 0.1;
constexpr double patchSampleStepMm = 0.1;
// A body that follows the surface over more than this many depths is too curved to bond.
constexpr double maxExtentPerDepth = 2.0;

const osg::Vec4 bodyAmbient(0.1f, 0.1f, 0.1f, 1.0f);
// A stored mesh that comes without normals gets smooth ones over gentle bends (a fillet, a
// curved base) and sharp ones along the edges of the outline and the top.
constexpr double storedCreaseAngle = M_PI / 4.0;
constexpr unsigned int visibleMask = 1;

// Two decimals, as the stored name writes them, so a default reads back exactly.
double roundToStoredText(double value)
{
  return QString::number(value, 'f', 2).toDouble();
}

void setBodyLighting(osg::Node& body)
{
  osg::ref_ptr<osg::LightModel> lightModel = new osg::LightModel;
  lightModel->setTwoSided(true);
  lightModel->setColorControl(osg::LightModel::SINGLE_COLOR);
  lightModel->setAmbientIntensity(bodyAmbient);
  body.getOrCreateStateSet()->setAttributeAndModes(lightModel.get(), osg::StateAttribute::ON);
}

osg::ref_ptr<osg::Group> createBodyNode()
{
  osg::ref_ptr<osg::Group> body = new osg::Group;
  setBodyLighting(*body);
  return body;
}

bool hasVertexNormals(const osg::Geometry& mesh)
{
  const osg::Array* normals = mesh.getNormalArray();
  const osg::Array* vertices = mesh.getVertexArray();
  return normals && vertices && normals->getBinding() == osg::Array::BIND_PER_VERTEX &&
         normals->getNumElements() == vertices->getNumElements();
}

// Gives every mesh below a node that has no normal per vertex smoothed ones, kept sharp across
// edges where the faces meet at more than `storedCreaseAngle`.
class StoredNormalsFiller : public osg::NodeVisitor
{
public:
  StoredNormalsFiller()
    : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN)
  {}
  void apply(osg::Geometry& mesh) override
  {
    if (!hasVertexNormals(mesh))
      osgUtil::SmoothingVisitor::smooth(mesh, storedCreaseAngle);
  }
};

// Whether the meshed body stays within `maxExtentPerDepth` depths along the attachment's Z.
bool fitsDepth(osg::Geode& mesh, double depth)
{
  if (mesh.getNumDrawables() == 0)
    return false;
  const osg::BoundingBox& box = mesh.getBoundingBox();
  return box.valid() && maxExtentPerDepth * depth >= box.zMax() - box.zMin();
}

// The colour of an attachment (plain, picked, kept or failed) lives in its body node's material;
// a new body node takes it over from a copy, so the old node can go without touching it.
void carryMaterial(const osg::Node& from, osg::Group& to)
{
  osg::StateSet* stateSet = to.getOrCreateStateSet();
  if (const osg::StateSet* old = from.getStateSet()) {
    const osg::ref_ptr<osg::StateSet> copy = osg::clone(old, osg::CopyOp::DEEP_COPY_ALL);
    if (const osg::StateSet::RefAttributePair* material =
          copy->getAttributePair(osg::StateAttribute::MATERIAL))
      stateSet->setAttributeAndModes(material->first.get(), material->second);
  }
  stateSet->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
}

struct SignedVolume
{
  double sixTimes = 0.0;
  void operator()(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c)
  {
    sixTimes += osg::Vec3d(a) * (osg::Vec3d(b) ^ osg::Vec3d(c));
  }
};

// The body's mesh as it is to face: out of the volume it bounds. The kernel may hand back a solid
// whose faces point inward (a fillet can), and its own volume sign does not always tell.
osg::ref_ptr<osg::Geode> facingOut(osg::ref_ptr<osg::Geode> mesh)
{
  osg::TriangleFunctor<SignedVolume> volume;
  for (unsigned int i = 0; i < mesh->getNumDrawables(); ++i)
    mesh->getDrawable(i)->accept(volume);
  if (volume.sixTimes >= 0.0)
    return mesh;
  // The mesh holds plain triangle lists: swapping two corners of each turns it round.
  for (unsigned int i = 0; i < mesh->getNumDrawables(); ++i) {
    osg::Geometry* geometry = mesh->getDrawable(i)->asGeometry();
    auto* vertices = geometry ? dynamic_cast<osg::Vec3Array*>(geometry->getVertexArray()) : nullptr;
    if (!vertices)
      continue;
    for (std::size_t t = 0; t + 2 < vertices->size(); t += 3)
      std::swap((*vertices)[t + 1], (*vertices)[t + 2]);
    vertices->dirty();
    osgUtil::SmoothingVisitor::smooth(*geometry);
    geometry->dirtyBound();
  }
  return mesh;
}

osg::ref_ptr<osg::Vec3dArray> polygon(std::initializer_list<osg::Vec2d> corners, double height)
{
  osg::ref_ptr<osg::Vec3dArray> points = new osg::Vec3dArray;
  for (const osg::Vec2d& c : corners)
    points->push_back(osg::Vec3d(c.x(), c.y(), height));
  return points;
}

// The plus sign: a horizontal bar of half length b and a vertical bar of half length c, both of
// half thickness d, crossing where the splits say (0.5 each: centred).
osg::ref_ptr<osg::Vec3dArray> crossPolygon(const AttachmentModelPar& par, double height)
{
  const double b = par.halfLength;
  const double c = par.halfWidth;
  const double d = par.halfLength2;
  osg::ref_ptr<osg::Vec3dArray> points = polygon({ { d, c },
                                                   { -d, c },
                                                   { -d, d },
                                                   { -b, d },
                                                   { -b, -d },
                                                   { -d, -d },
                                                   { -d, -c },
                                                   { d, -c },
                                                   { d, -d },
                                                   { b, -d },
                                                   { b, d },
                                                   { d, d } },
                                                 height);
  const osg::Vec3d alongX((b - d) * 2.0 * (par.horSplit - centredSplit), 0.0, 0.0);
  const osg::Vec3d alongY(0.0, (c - d) * 2.0 * (par.verSplit - centredSplit), 0.0);
  for (std::size_t i : { 3, 4, 9, 10 })
    (*points)[i] += alongY;
  for (std::size_t i : { 0, 1, 6, 7 })
    (*points)[i] += alongX;
  for (std::size_t i : { 2, 5, 8, 11 })
    (*points)[i] += alongX + alongY;
  return points;
}

} // namespace

struct OSGAttachmentModel::KernelBody
{
  TopoDS_Shape shape;
};

OSGAttachmentModel::OSGAttachmentModel(osg::MatrixTransform* owner, int shapeCode)
  : m_shapeCode(shapeCode)
  , m_ownerTooth(owner)
  , m_body(std::make_unique<KernelBody>())
{
  if (shapeCode >= 0 && shapeCode < static_cast<int>(attachmentShapeNames.size()))
    m_typeName = QString::fromLatin1(attachmentShapeNames[static_cast<std::size_t>(shapeCode)]);
}

OSGAttachmentModel::OSGAttachmentModel(osg::MatrixTransform* owner, const QStringList& fields)
  : m_typeName(fields.value(0))
  , m_ownerTooth(owner)
  , m_body(std::make_unique<KernelBody>())
{
  for (std::size_t code = 0; code < attachmentShapeNames.size(); ++code) {
    if (m_typeName == QLatin1String(attachmentShapeNames[code]))
      m_shapeCode = static_cast<int>(code);
  }
  m_parameters.halfLength = fields.value(1).toDouble();
  m_parameters.halfLength2 = fields.value(2).toDouble();
  m_parameters.halfWidth = fields.value(3).toDouble();
  m_parameters.depth = fields.value(4).toDouble();
  m_parameters.horSplit = fields.value(5).toDouble();
  m_parameters.verSplit = fields.value(6).toDouble();
  // A text flag as settings read it: empty, "0" and "false" (any case) are false.
  m_optimized = QVariant(fields.value(7)).toBool();
}

OSGAttachmentModel::OSGAttachmentModel(const OSGAttachmentModel& other)
  : osg::MatrixTransform()
  , m_shapeCode(other.m_shapeCode)
  , m_parameters(other.m_parameters)
  , m_typeName(other.m_typeName)
  , m_ownerTooth(other.m_ownerTooth)
  , m_body(std::make_unique<KernelBody>())
  , m_optimized(other.m_optimized)
{
  setMatrix(other.getMatrix());
  setNodeMask(visibleMask);
  if (other.getNumChildren() > 0) {
    const osg::ref_ptr<osg::Node> body = osg::clone(other.getChild(0), osg::CopyOp::DEEP_COPY_ALL);
    addChild(body.get());
  }
}

OSGAttachmentModel::~OSGAttachmentModel() = default;

bool OSGAttachmentModel::State::operator==(const State& other) const
{
  return matrix == other.matrix && body == other.body && parameters == other.parameters &&
         optimized == other.optimized;
}

OSGAttachmentModel::State OSGAttachmentModel::state() const
{
  return { getMatrix(), getNumChildren() > 0 ? const_cast<osg::Node*>(getChild(0)) : nullptr,
           m_parameters, m_optimized };
}

void OSGAttachmentModel::restoreState(const State& state)
{
  setMatrix(state.matrix);
  m_parameters = state.parameters;
  m_optimized = state.optimized;
  if (!state.body || (getNumChildren() > 0 && getChild(0) == state.body))
    return;
  m_body->shape = TopoDS_Shape();
  if (getNumChildren() > 0)
    setChild(0, state.body.get());
  else
    addChild(state.body.get());
}

void OSGAttachmentModel::defaultParameters(AttachmentModelPar& par, int shapeCode) const
{
  par.depth = defaultDepthMm;
  par.horSplit = centredSplit;
  par.verSplit = centredSplit;
  switch (shapeCode) {
    case EllipseShape:
      par.halfLength = ellipseHalfLengthMm;
      par.halfLength2 = ellipseHalfLengthMm;
      par.halfWidth = ellipseHalfWidthMm;
      break;
    case RectangleShape:
      par.halfLength = roundToStoredText(toothSize() * rectangleLengthPerToothSize * 0.5);
      par.halfLength2 = par.halfLength;
      par.halfWidth = roundToStoredText(par.halfLength / rectangleLengthToWidth);
      par.depth = rectangleDepthMm;
      break;
    case TrapeziumShape:
      par.halfWidth = roundToStoredText(toothHeight() * trapeziumHeightPerToothHeight * 0.5);
      par.halfLength = roundToStoredText(par.halfWidth * trapeziumBottomPerHalfHeight);
      par.halfLength2 = roundToStoredText(par.halfWidth * trapeziumTopPerHalfHeight);
      break;
    case CrossShape: {
      par.halfLength = roundToStoredText(toothSize() * crossLengthPerToothSize * 0.5);
      par.halfLength2 = crossBarHalfThicknessMm;
      par.halfWidth = roundToStoredText(toothHeight() * crossHeightPerToothHeight * 0.5);
      const std::string name = m_ownerTooth ? m_ownerTooth->getName() : std::string();
      const bool upperIncisor = name.size() > toothDigitIndex && name[jawLetterIndex] != 'L' &&
                                name[toothDigitIndex] >= '0' &&
                                name[toothDigitIndex] - '0' < firstCrossEndDigit;
      par.verSplit = upperIncisor ? crossSplitAtEnd : crossSplitOffCentre;
      break;
    }
    default:
      break;
  }
}

void OSGAttachmentModel::lightStoredBody(osg::Node& body)
{
  setBodyLighting(body);
  StoredNormalsFiller filler;
  body.accept(filler);
}

bool OSGAttachmentModel::rebuild(const AttachmentModelPar& par, const osg::Matrixd& matrix,
                                 bool allowShrink, bool optimise)
{
  const osg::ref_ptr<osg::Group> body = buildGeometry(par, matrix, allowShrink, optimise);
  if (!body)
    return false;
  placeBody(body.get());
  return true;
}

void OSGAttachmentModel::placeBody(osg::Group* body)
{
  if (getNumChildren() == 0) {
    addChild(body);
    return;
  }
  carryMaterial(*getChild(0), *body);
  setChild(0, body);
}

osg::ref_ptr<osg::Group> OSGAttachmentModel::buildGeometry(const AttachmentModelPar& par,
                                                           const osg::Matrixd& matrix,
                                                           bool allowShrink, bool optimise,
                                                           geometry::SolidHelperPool* helpers)
{
  const osg::ref_ptr<osg::Group> body = createBodyNode();
  const bool built = optimise ? addFilletedMesh(*body, par, matrix, helpers)
                              : addPlainMesh(*body, par, matrix, allowShrink, helpers);
  if (!built)
    return nullptr;
  m_optimized = optimise;
  body->setName(
    design::attachmentParameterName(m_shapeCode, m_parameters, m_optimized).toStdString());
  return body;
}

TopoDS_Shape OSGAttachmentModel::buildOutline(const AttachmentModelPar& par) const
{
  const double z = outlineHeight();
  const double a = par.halfLength;
  const double b = par.halfWidth;
  switch (m_shapeCode) {
    case EllipseShape:
      return geometry::makeEllipseWire(z, a, b);
    case RectangleShape:
      return makePolygonWire(*polygon({ { a, b }, { -a, b }, { -a, -b }, { a, -b } }, z));
    case TrapeziumShape: {
      const double t = par.halfLength2;
      return makePolygonWire(*polygon({ { t, b }, { -t, b }, { -a, -b }, { a, -b } }, z));
    }
    case CrossShape:
      return makePolygonWire(*crossPolygon(par, z));
    default:
      return TopoDS_Shape();
  }
}

TopoDS_Shape OSGAttachmentModel::buildBody(const AttachmentModelPar& par,
                                           const osg::Matrixd& matrix, double patchHalfLength,
                                           double patchHalfWidth, double step,
                                           geometry::SolidHelperPool* helpers) const
{
  if (!m_ownerTooth || m_ownerTooth->getNumChildren() == 0)
    return TopoDS_Shape();
  // A failed projection or fill is an outline that does not fit here, not an error to pass on.
  return geometry::runGuarded(QStringLiteral("Attachment solid"), TopoDS_Shape(), [&] {
    const TopoDS_Shape patch = geometry::makeFaceFromBoundaries(
      m_ownerTooth->getChild(0), matrix, patchHalfLength, patchHalfWidth, par.depth / 2.0, step);
    if (patch.IsNull())
      return TopoDS_Shape();
    const TopoDS_Shape outline = buildOutline(par);
    if (outline.IsNull())
      return TopoDS_Shape();
    // Every step of the projection sets up a kernel error handler, which takes one lock of the
    // whole process: solids made side by side here mostly wait on each other, in helpers not. The
    // patch's spline surface and the outline travel exactly in the kernel's binary form, so a
    // helper makes the very solid made here.
    if (helpers) {
      if (const std::optional<TopoDS_Shape> solid =
            helpers->makeWirePrism(patch, outline, par.depth))
        return *solid;
    }
    return geometry::makeWirePrism(patch, outline, par.depth);
  });
}

TopoDS_Shape OSGAttachmentModel::makePolygonWire(const osg::Vec3dArray& points)
{
  return geometry::makePolygonWire(points);
}

bool OSGAttachmentModel::addPlainMesh(osg::Group& bodyNode, const AttachmentModelPar& par,
                                      const osg::Matrixd& matrix, bool allowShrink,
                                      geometry::SolidHelperPool* helpers)
{
  AttachmentModelPar sizes = par;
  double patchScale = firstPatchScale;
  double shrink = firstShrinkFraction;
  for (int attempt = 0; attempt < buildAttempts; ++attempt) {
    const TopoDS_Shape solid = buildBody(sizes, matrix, patchScale * sizes.halfLength,
                                         patchScale * sizes.halfWidth, patchSampleStepMm, helpers);
    // A solid the mesher cannot handle fails this attempt like a misfit.
    osg::ref_ptr<osg::Geode> mesh;
    if (!solid.IsNull()) {
      geometry::runGuarded(QStringLiteral("Attachment mesh"), [&] {
        mesh = facingOut(geometry::shapeToGeode(solid, osg::Matrixd()));
      });
    }
    if (mesh && fitsDepth(*mesh, sizes.depth)) {
      bodyNode.addChild(mesh.get());
      m_body->shape = solid;
      m_parameters = sizes;
      return true;
    }
    // Without shrinking the next attempts would repeat this one exactly: the kernel is
    // deterministic, so they cannot succeed where it failed.
    if (!allowShrink)
      return false;
    for (double* size : { &sizes.halfLength, &sizes.halfLength2, &sizes.halfWidth })
      *size *= 1.0 - shrink;
    shrink += shrinkFractionStep;
    patchScale += patchScaleStep;
  }
  return false;
}

bool OSGAttachmentModel::addFilletedMesh(osg::Group& bodyNode, const AttachmentModelPar& par,
                                         const osg::Matrixd& matrix,
                                         geometry::SolidHelperPool* helpers)
{
  // A loaded or copied attachment has no solid yet; it gets one from the given sizes once.
  keepSolid(filletSolid(par, matrix, 0, helpers));
  if (m_body->shape.IsNull())
    return false;
  for (int attempt = 0; attempt < filletAttempts; ++attempt) {
    const TopoDS_Shape solid = filletSolid(par, matrix, attempt, helpers);
    if (solid.IsNull())
      continue;
    // A kernel error in this process fails the attempt as a solid no radius fits.
    osg::ref_ptr<osg::Geode> mesh;
    geometry::runGuarded(QStringLiteral("Attachment fillet"), [&] {
      mesh = roundedMesh(geometry::filletShapeEdgesApart(solid, filletsAllEdges()));
    });
    if (!mesh)
      continue;
    bodyNode.addChild(mesh.get());
    m_body->shape = solid;
    return true;
  }
  return false;
}

TopoDS_Shape OSGAttachmentModel::filletSolid(const AttachmentModelPar& par,
                                             const osg::Matrixd& matrix, int attempt,
                                             geometry::SolidHelperPool* helpers) const
{
  if (attempt == 0 && !m_body->shape.IsNull())
    return m_body->shape;
  // Where the kernel cannot roll the fillet over the faces of the kept solid, the same outline
  // projected onto a wider patch gives faces split elsewhere, which it usually can.
  const double patchScale = firstPatchScale + patchScaleStep * attempt;
  return buildBody(par, matrix, patchScale * par.halfLength, patchScale * par.halfWidth,
                   patchSampleStepMm, helpers);
}

TopoDS_Shape OSGAttachmentModel::keptSolid() const
{
  return m_body->shape;
}

void OSGAttachmentModel::keepSolid(const TopoDS_Shape& solid)
{
  if (m_body->shape.IsNull())
    m_body->shape = solid;
}

bool OSGAttachmentModel::filletsAllEdges() const
{
  // The ellipse's one straight seam stays sharp: a fillet along it has no edge to roll on.
  return m_shapeCode != EllipseShape;
}

osg::ref_ptr<osg::Geode> OSGAttachmentModel::roundedMesh(const TopoDS_Shape& rounded)
{
  if (rounded.IsNull())
    return nullptr;
  return geometry::runGuarded(QStringLiteral("Attachment mesh"), osg::ref_ptr<osg::Geode>(), [&] {
    osg::ref_ptr<osg::Geode> mesh = facingOut(geometry::shapeToGeode(rounded, osg::Matrixd()));
    return mesh->getNumDrawables() > 0 ? mesh : nullptr;
  });
}

osg::ref_ptr<osg::Group> OSGAttachmentModel::takeFilletedBody(const TopoDS_Shape& solid,
                                                              osg::Geode* mesh)
{
  const osg::ref_ptr<osg::Group> body = createBodyNode();
  body->addChild(mesh);
  m_body->shape = solid;
  m_optimized = true;
  body->setName(
    design::attachmentParameterName(m_shapeCode, m_parameters, m_optimized).toStdString());
  return body;
}

double OSGAttachmentModel::outlineHeight() const
{
  return m_ownerTooth ? outlineHeightPerRadius * m_ownerTooth->getBound().radius() : 0.0;
}

double OSGAttachmentModel::toothSize() const
{
  return design::descriptionNumber(m_ownerTooth, toothSizeDescription);
}

double OSGAttachmentModel::toothHeight() const
{
  if (!m_ownerTooth || m_ownerTooth->getNumChildren() == 0)
    return 0.0;
  osg::ComputeBoundsVisitor bounds;
  m_ownerTooth->getChild(0)->accept(bounds);
  const osg::BoundingBox& box = bounds.getBoundingBox();
  return box.valid() ? box.yMax() - box.yMin() : 0.0;
}
