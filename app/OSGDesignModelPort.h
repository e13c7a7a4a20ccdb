#pragma once

#include "scene/DesignModelPort.h"

#include <osg/Matrixd>
#include <osg/Vec3d>
#include <osg/observer_ptr>

#include <QObject>
#include <QString>

class OSGDesignModel;

namespace osg {
class MatrixTransform;
}

// The door through which the 3D view reaches the loaded case's design model: the view's modes,
// trims and resets, and the draggers' reports while a case is shown. What the model provides
// is forwarded to it; what it does not provide keeps the port's inert behaviour. The model is
// watched, not owned: once it is gone every call does nothing.
class OSGDesignModelPort
  : public QObject
  , public DesignModelPort
{
  Q_OBJECT

public:
  explicit OSGDesignModelPort(OSGDesignModel* model, QObject* parent = nullptr);

  // The model itself, the group the view shows; null when the model is gone.
  osg::Group* modelNode() override;
  // The model's case load and its emptying (`OSGDesignModel::loadDesign`, `clearDesign`).
  bool loadDesign(osg::Group* caseRoot, bool realTime, QProgressDialog* progress) override;
  void clearDesign() override;

  // Every tooth of the loaded case; empty when the model is gone.
  MatrixTransformList teeth() const override;

  // Arch-curve design, jaw display, comparison copies, overlays and occlusal contacts: the
  // model's own operations.
  bool createStandardCurves() override;
  bool removeStandardCurves() override;
  DisPlayMode displayMode() const override;
  void showBothJaws() override;
  void showLowerJawOnly() override;
  void showUpperJawOnly() override;
  osg::ref_ptr<osg::Node> createComparisonModel(bool upper) override;
  osg::ref_ptr<osg::Node> createOriginalCurve(bool upper) override;
  // The specular effect that holds the teeth.
  osg::Group* firstChildGroup() override;
  void showArchCurve() override;
  void hideArchCurve() override;
  void showToothNumbers() override;
  void hideToothNumbers() override;
  void showStripping() override;
  void hideStripping() override;
  bool detectOcclusalContacts(bool on) override;
  // Arrangement and attachments: forwarded to the model (see `DesignModelPort`).
  bool isAttachmentModel(const osg::MatrixTransform* node) const override;
  void resetAttachment(osg::MatrixTransform* attachment) override;
  bool incompleteDentition() const override;
  void autoArrangeTeeth() override;
  int countVisibleAttachments() const override;
  void autoAddAttachments(bool crossOnly) override;
  void addAttachment(int shapeCode, osg::MatrixTransform* tooth,
                     const osg::Matrixd& placement) override;
  bool optimizeAttachments() override;
  void deleteAttachment(osg::MatrixTransform* attachment) override;
  void deleteAllAttachments() override;

public slots:
  // A tooth (node name, new whole matrix) was released or stepped: the model's gum refresh
  // (`OSGDesignModel::updateNurbsSurface`).
  void updateNurbsSurface(const QString& name, const osg::Matrixd& matrix) override;
  // A drag step moved a tooth: the arch curves of its jaw follow it.
  void updateGeneralCurve(osg::MatrixTransform* tooth) override;
  // A control box of the standard curve moved (its centre, world mm): the curve follows it.
  void updateProjectCurve(const QString& name, const osg::Vec3d& point) override;
  // A control box was released: its tooth follows, or the box snaps back.
  void updateDesign(osg::MatrixTransform* box, osg::Matrixd& movedFromMatrix) override;
  // An attachment was released away from `movedFromMatrix`: the model checks its new place.
  void updateAttachment(osg::MatrixTransform* attachment, osg::Matrixd& movedFromMatrix) override;

private:
  // Runs `call` on the model while it exists; otherwise does nothing, or gives `otherwise`.
  template<typename Call>
  void onModel(Call call) const;
  template<typename Call, typename Result>
  Result withModel(Call call, Result otherwise) const;

  osg::observer_ptr<OSGDesignModel> m_model;
};
