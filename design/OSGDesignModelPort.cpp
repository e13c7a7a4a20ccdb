/*
 * Passes requests from its callers on to the design model without keeping that model alive. Each
 * forwarding method locks the weak reference into a local ref_ptr, so the model cannot be
 * destroyed in the middle of the call. Once the model is gone, commands do nothing and queries
 * return a neutral value. Attachments arrive as plain transforms and are cast to their real type
 * here where the model needs it.
 */
#include "design/OSGDesignModelPort.h"

#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

OSGDesignModelPort::OSGDesignModelPort(OSGDesignModel* model, QObject* parent)
  : QObject(parent)
  , m_model(model)
{}

// An empty list can mean either that the model is gone or that it has no teeth.
MatrixTransformList OSGDesignModelPort::teeth() const
{
  osg::ref_ptr<OSGDesignModel> model;
  if (!m_model.lock(model))
    return {};
  return model->teeth();
}

void OSGDesignModelPort::updateNurbsSurface(const QString& name, const osg::Matrixd& matrix)
{
  osg::ref_ptr<OSGDesignModel> model;
  if (m_model.lock(model))
    model->updateNurbsSurface(name, matrix);
}

void OSGDesignModelPort::updateGeneralCurve(osg::MatrixTransform* tooth)
{
  osg::ref_ptr<OSGDesignModel> model;
  if (m_model.lock(model))
    model->updateGeneralCurve(tooth);
}

void OSGDesignModelPort::updateProjectCurve(const QString& name, const osg::Vec3d& point)
{
  osg::ref_ptr<OSGDesignModel> model;
  if (m_model.lock(model))
    model->updateProjectCurve(name, point);
}

void OSGDesignModelPort::updateDesign(osg::MatrixTransform* /*box*/,
                                      osg::Matrixd& /*movedFromMatrix*/)
{}

// The matrix is handed on by non-const reference, so the model may write to the caller's object;
// without a model it stays as it was.
void OSGDesignModelPort::updateAttachment(osg::MatrixTransform* attachment,
                                          osg::Matrixd& movedFromMatrix)
{
  osg::ref_ptr<OSGDesignModel> model;
  if (m_model.lock(model))
    model->updateAttachment(attachment, movedFromMatrix);
}

// Answers from the node's type alone, so it works even after the model is gone. A null node gives
// false.
bool OSGDesignModelPort::isAttachmentModel(const osg::MatrixTransform* node) const
{
  return dynamic_cast<const OSGAttachmentModel*>(node) != nullptr;
}

// A node of another type becomes null in the cast, and the model is still called with that null.
void OSGDesignModelPort::resetAttachment(osg::MatrixTransform* attachment)
{
  osg::ref_ptr<OSGDesignModel> model;
  if (m_model.lock(model))
    model->resetAttachment(dynamic_cast<OSGAttachmentModel*>(attachment));
}

// The lock is tested first, so the model is dereferenced only while it exists; otherwise the
// answer is false.
bool OSGDesignModelPort::incompleteDentition() const
{
  osg::ref_ptr<OSGDesignModel> model;
  return m_model.lock(model) && model->incompleteDentition();
}

void OSGDesignModelPort::autoArrangeTeeth()
{
  osg::ref_ptr<OSGDesignModel> model;
  if (m_model.lock(model))
    model->autoArrangeTeeth();
}

int OSGDesignModelPort::countVisibleAttachments() const
{
  osg::ref_ptr<OSGDesignModel> model;
  return m_model.lock(model) ? model->countVisibleAttachments() : 0;
}

void OSGDesignModelPort::autoAddAttachments(bool crossOnly)
{
  osg::ref_ptr<OSGDesignModel> model;
  if (m_model.lock(model))
    model->autoAddAttachments(crossOnly);
}

void OSGDesignModelPort::addAttachment(int shapeCode, osg::MatrixTransform* tooth,
                                       const osg::Matrixd& placement)
{
  osg::ref_ptr<OSGDesignModel> model;
  if (m_model.lock(model))
    model->addAttachment(shapeCode, tooth, placement);
}

// Without a model there is nothing to optimise, which counts as success, just as the model itself
// returns true when it has no attachments.
bool OSGDesignModelPort::optimizeAttachments()
{
  osg::ref_ptr<OSGDesignModel> model;
  return !m_model.lock(model) || model->optimizeAttachments();
}

// As in resetAttachment, a node that is not an attachment reaches the model as null.
void OSGDesignModelPort::deleteAttachment(osg::MatrixTransform* attachment)
{
  osg::ref_ptr<OSGDesignModel> model;
  if (m_model.lock(model))
    model->deleteAttachment(dynamic_cast<OSGAttachmentModel*>(attachment));
}

void OSGDesignModelPort::deleteAllAttachments()
{
  osg::ref_ptr<OSGDesignModel> model;
  if (m_model.lock(model))
    model->deleteAllAttachments();
}
