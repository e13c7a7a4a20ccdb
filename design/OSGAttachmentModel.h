#pragma once

#include "design/AttachmentModelPar.h"

#include <osg/MatrixTransform>

#include <QString>
#include <QStringList>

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
  // Rebuilds an attachment of `owner` (not owned, the tooth it hangs under) from the fields of a
  // stored parameter name. The fields must pass `design::isAttachmentParameterName`; the loader
  // checks them before it calls this. No child is created: the loader places the stored body
  // node below.
  OSGAttachmentModel(osg::MatrixTransform* owner, const QStringList& fields);

  int shapeCode() const { return m_shapeCode; }
  const AttachmentModelPar& parameters() const { return m_parameters; }
  const QString& typeName() const { return m_typeName; }
  osg::MatrixTransform* ownerTooth() const { return m_ownerTooth; }
  bool isOptimized() const { return m_optimized; }

protected:
  ~OSGAttachmentModel() override;

private:
  int m_shapeCode = 0;
  AttachmentModelPar m_parameters;
  QString m_typeName;
  osg::MatrixTransform* m_ownerTooth = nullptr;
  bool m_optimized = false;
};
