#pragma once

#include "design/AttachmentModelPar.h"

#include <osg/Array>
#include <osg/Geode>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Matrixd>

#include <QString>
#include <QStringList>

#include <memory>

class TopoDS_Shape;

namespace geometry {
class SolidHelperPool;
}

// An attachment bonded onto a tooth: a matrix transform under its tooth's transform that places
// the attachment's own coordinates (mm; origin on the tooth surface, Z out of the tooth) in the
// tooth's local coordinates, with one child, the body node named after the parameters
// (`design::attachmentParameterName`).
//
// As a scene node it keeps the identity of a plain matrix transform: class name, cloning and
// the "ive" writer see an `osg::MatrixTransform`, so a saved case stores only name, matrix,
// node mask and body node, and a clone of a subtree holds plain transforms. Code that needs the
// members tests the type at run time; the name alone proves nothing.
class OSGAttachmentModel : public osg::MatrixTransform
{
public:
  // A new attachment of shape `shapeCode` (`AttachmentShape`) on `owner` (not owned, the tooth
  // it hangs under): no child and no parameters until the first `rebuild`, which every creator
  // calls at once.
  OSGAttachmentModel(osg::MatrixTransform* owner, int shapeCode);

  // Rebuilds an attachment of `owner` from the fields of a stored parameter name. The fields
  // must pass `design::isAttachmentParameterName`; the loader checks them before it calls this.
  // No child is created: the loader places the stored body node below.
  OSGAttachmentModel(osg::MatrixTransform* owner, const QStringList& fields);

  // A copy kept for a stage: matrix, shape, parameters, type name, owner and optimised flag, a
  // deep clone of the other's body node as the only child, node mask 1. The name is left empty
  // for the caller; the kernel body is not copied (a later filleted build makes one).
  explicit OSGAttachmentModel(const OSGAttachmentModel& other);

  // What an edit changes on an attachment: place, body node, sizes and optimised flag. An undo
  // step keeps it so that the attachment can be put back exactly as it stood.
  struct State
  {
    osg::Matrixd matrix;
    osg::ref_ptr<osg::Node> body;
    AttachmentModelPar parameters;
    bool optimized = false;

    bool operator==(const State& other) const;
    bool operator!=(const State& other) const { return !(*this == other); }
  };
  State state() const;
  // Puts `state` back. The kept solid goes with the body it was kept for; a later fillet makes
  // one from the sizes.
  void restoreState(const State& state);

  int shapeCode() const { return m_shapeCode; }
  const AttachmentModelPar& parameters() const { return m_parameters; }
  const QString& typeName() const { return m_typeName; }
  osg::MatrixTransform* ownerTooth() const { return m_ownerTooth; }
  bool isOptimized() const { return m_optimized; }

  // The default sizes of this attachment's shape on its owner tooth (`shapeCode` decides the
  // shape; an unknown code sets only depth and splits).
  void defaultParameters(AttachmentModelPar& par, int shapeCode) const;

  // Builds a body for `par` placed by `matrix` (the placement in the owner's coordinates that
  // the transform has or is about to get) and puts it in place of the current child, keeping
  // that child's material. The transform's own matrix is not touched. With `allowShrink` a
  // body that does not fit is tried twice more at smaller sizes; with `optimise` the filleted
  // body is built. False when no body could be built: then nothing has changed.
  bool rebuild(const AttachmentModelPar& par, const osg::Matrixd& matrix, bool allowShrink,
               bool optimise);

  // Lights a body node read from a case file as a built one is lit: the two-sided light model of
  // `buildGeometry`, and a normal per vertex on every mesh that lacks them. A case file need not
  // carry either, and a mesh without normals draws flat, black from most directions.
  static void lightStoredBody(osg::Node& body);

  // Puts a body node made by `buildGeometry` in place of the current child, keeping that
  // child's material. The building may run on a worker thread; this belongs on the thread that
  // owns the scene.
  void placeBody(osg::Group* body);

  // The body node for `par` (see `rebuild`): a group named by the parameter name, lit two-sided,
  // holding the meshed solid in the attachment's coordinates. A plain build makes up to three
  // attempts and fails one whose mesh is thicker than twice the depth along Z; with
  // `allowShrink` the second and third use 0.8 and 0.56 times the lengths and width. Kernel
  // errors count as failed attempts. A filleted build rounds the solid of the last plain build,
  // or first makes one from `par` at the first attempt's size; a solid it cannot round is made
  // again on the wider patches of the second and third attempts. Null when nothing was built:
  // then parameters, optimised flag and child are as before (only a solid made for the fillet
  // is kept). On success the stored parameters, kernel body and optimised flag describe the new
  // node, which is not yet attached. With `helpers` the solids are made in helpers (see
  // `buildBody`).
  osg::ref_ptr<osg::Group> buildGeometry(const AttachmentModelPar& par, const osg::Matrixd& matrix,
                                         bool allowShrink, bool optimise,
                                         geometry::SolidHelperPool* helpers = nullptr);

  // The outline of the shape for `par` as a closed wire in the plane half the owner's bounding
  // radius above the surface; the null shape for an ellipse whose width is not in (0, length],
  // a degenerate polygon or an unknown shape.
  TopoDS_Shape buildOutline(const AttachmentModelPar& par) const;

  // The solid: the outline projected onto the owner's surface patch of half extents
  // (`patchHalfLength`, `patchHalfWidth`) sampled every `step`, extruded by `depth` into the
  // tooth. The null shape when there is no patch or the projection fails. With `helpers` the
  // projection and extrusion run in a helper of theirs, to the very same solid; in this process
  // when the helper fails.
  TopoDS_Shape buildBody(const AttachmentModelPar& par, const osg::Matrixd& matrix,
                         double patchHalfLength, double patchHalfWidth, double step,
                         geometry::SolidHelperPool* helpers = nullptr) const;

  // A closed polygon wire through the points, skipping repeated points; the null shape when the
  // kernel refuses it.
  static TopoDS_Shape makePolygonWire(const osg::Vec3dArray& points);

  // The solids a filleted build tries, one after another: the kept one, then two made again on
  // wider patches.
  static constexpr int filletAttempts = 3;

  // The solid a filleted build rounds at `attempt` (0 .. filletAttempts - 1): the kept solid, or
  // without one the solid for `par` at the first attempt's size (not kept by this call), then
  // the same outline on wider patches. Null when it cannot be built. Reads the owner only, so it
  // may run on a worker thread while nothing changes attachment and owner. `helpers` as for
  // `buildBody`.
  TopoDS_Shape filletSolid(const AttachmentModelPar& par, const osg::Matrixd& matrix, int attempt,
                           geometry::SolidHelperPool* helpers = nullptr) const;

  // The solid kept from the last build (null when there is none), and keeping `solid` for later
  // fillets when the attachment keeps none yet.
  TopoDS_Shape keptSolid() const;
  void keepSolid(const TopoDS_Shape& solid);

  // Whether a fillet rounds every edge of this shape (`geometry::filletShapeEdges`).
  bool filletsAllEdges() const;

  // The mesh of a rounded solid, faces out; null when the solid is null or cannot be meshed.
  static osg::ref_ptr<osg::Geode> roundedMesh(const TopoDS_Shape& rounded);

  // The body node of a filleted build (see `buildGeometry`) around `mesh`, the `roundedMesh` of
  // `solid` rounded: `solid` becomes the kept solid and the attachment is optimised.
  osg::ref_ptr<osg::Group> takeFilletedBody(const TopoDS_Shape& solid, osg::Geode* mesh);

protected:
  ~OSGAttachmentModel() override;

private:
  struct KernelBody;

  // The up to three fitting attempts of a plain build; on success the mesh joins `bodyNode` and
  // the solid and sizes become the attachment's. False when no attempt fitted.
  bool addPlainMesh(osg::Group& bodyNode, const AttachmentModelPar& par, const osg::Matrixd& matrix,
                    bool allowShrink, geometry::SolidHelperPool* helpers);
  // The filleted mesh of the kept solid (built first from `par` when there is none) joins
  // `bodyNode`. False when there is no solid or the fillet fails.
  bool addFilletedMesh(osg::Group& bodyNode, const AttachmentModelPar& par,
                       const osg::Matrixd& matrix, geometry::SolidHelperPool* helpers);
  // Height (mm) of the outline's plane above the surface: half the owner's bounding radius.
  double outlineHeight() const;
  // The owner's size (description 10, mm); 0 when absent.
  double toothSize() const;
  // Extent along Y (mm) of the owner's geometry in its own coordinates; 0 without geometry.
  double toothHeight() const;

  int m_shapeCode = 0;
  AttachmentModelPar m_parameters;
  QString m_typeName;
  osg::MatrixTransform* m_ownerTooth = nullptr;
  // The solid of the last plain build, kept so that filleting need not project again.
  std::unique_ptr<KernelBody> m_body;
  bool m_optimized = false;
};
