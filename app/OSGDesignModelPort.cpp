/*
 * Forwards the 3D view's calls to a design model that may be deleted at any time. Nearly every
 * call first turns the observer pointer into a counted reference, runs the model's operation while
 * holding it, and lets go on return. When the model is gone, a command does nothing and a query
 * gives a fixed neutral value. The port keeps no other state, so its calls need no order among
 * themselves.
 */
#include "app/OSGDesignModelPort.h"

#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

// The local reference keeps the model alive until `call` returns, even if the operation makes its
// last other owner let go.
template<typename Call>
void OSGDesignModelPort::onModel(Call call) const
{
  osg::ref_ptr<OSGDesignModel> model;
  if (m_model.lock(model))
    call(*model);
}

// `Result` is deduced from `otherwise` alone, and what `call` returns is converted to it. The
// fallback must therefore have the exact type the caller wants.
template<typename Call, typename Result>
Result OSGDesignModelPort::withModel(Call call, Result otherwise) const
{
  osg::ref_ptr<OSGDesignModel> model;
  if (!m_model.lock(model))
    return otherwise;
  return call(*model);
}

// Observing adds no reference, so the port never prolongs the model's life. A null `model` is
// accepted: locking then fails and each call acts as if the model were gone.
OSGDesignModelPort::OSGDesignModelPort(OSGDesignModel* model, QObject* parent)
  : QObject(parent)
  , m_model(model)
{}

// The counted reference ends with this call, so the returned pointer does not keep the model
// alive.
osg::Group* OSGDesignModelPort::modelNode()
{
  osg::ref_ptr<OSGDesignModel> model;
  return m_model.lock(model) ? model.get() : nullptr;
}

// The lambda may capture by reference because it runs before this method returns. Without a model
// the result is false.
bool OSGDesignModelPort::loadDesign(osg::Group* caseRoot, bool realTime, QProgressDialog* progress)
{
  return withModel([&](OSGDesignModel& m) { return m.loadDesign(caseRoot, realTime, progress); },
                   false);
}

void OSGDesignModelPort::clearDesign()
{
  onModel([](OSGDesignModel& m) { m.clearDesign(); });
}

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

// `movedFromMatrix` is handed on as a changeable reference, so the model can write to the caller's
// matrix; without a model it stays untouched.
void OSGDesignModelPort::updateDesign(osg::MatrixTransform* box, osg::Matrixd& movedFromMatrix)
{
  osg::ref_ptr<OSGDesignModel> model;
  if (m_model.lock(model))
    model->updateDesign(box, movedFromMatrix);
}

void OSGDesignModelPort::updateAttachment(osg::MatrixTransform* attachment,
                                          osg::Matrixd& movedFromMatrix)
{
  osg::ref_ptr<OSGDesignModel> model;
  if (m_model.lock(model))
    model->updateAttachment(attachment, movedFromMatrix);
}

bool OSGDesignModelPort::createStandardCurves()
{
  return withModel([](OSGDesignModel& m) { return m.createStandardCurves(); }, false);
}

bool OSGDesignModelPort::removeStandardCurves()
{
  return withModel([](OSGDesignModel& m) { return m.removeStandardCurves(); }, false);
}

// Without a model the view is told that both jaws are shown.
DisPlayMode OSGDesignModelPort::displayMode() const
{
  return withModel([](OSGDesignModel& m) { return m.displayMode(); }, BothJaws);
}

void OSGDesignModelPort::showBothJaws()
{
  onModel([](OSGDesignModel& m) { m.showBothJaws(); });
}

void OSGDesignModelPort::showLowerJawOnly()
{
  onModel([](OSGDesignModel& m) { m.showLowerJawOnly(); });
}

void OSGDesignModelPort::showUpperJawOnly()
{
  onModel([](OSGDesignModel& m) { m.showUpperJawOnly(); });
}

// The node is wrapped in a counted pointer inside the lambda, so it is already held when the
// model's reference is released, and both outcomes have the same type.
osg::ref_ptr<osg::Node> OSGDesignModelPort::createComparisonModel(bool upper)
{
  return withModel(
    [upper](OSGDesignModel& m) { return osg::ref_ptr<osg::Node>(m.createComparisonModel(upper)); },
    osg::ref_ptr<osg::Node>());
}

osg::ref_ptr<osg::Node> OSGDesignModelPort::createOriginalCurve(bool upper)
{
  return withModel(
    [upper](OSGDesignModel& m) { return osg::ref_ptr<osg::Node>(m.createOriginalCurve(upper)); },
    osg::ref_ptr<osg::Node>());
}

osg::Group* OSGDesignModelPort::firstChildGroup()
{
  // The null is cast because a bare `nullptr` would make the deduced result type `std::nullptr_t`,
  // to which a group pointer cannot convert.
  return withModel([](OSGDesignModel& m) -> osg::Group* { return m.specularEffect(); },
                   static_cast<osg::Group*>(nullptr));
}

void OSGDesignModelPort::showArchCurve()
{
  onModel([](OSGDesignModel& m) { m.showArchCurve(); });
}

void OSGDesignModelPort::hideArchCurve()
{
  onModel([](OSGDesignModel& m) { m.hideArchCurve(); });
}

void OSGDesignModelPort::showToothNumbers()
{
  onModel([](OSGDesignModel& m) { m.showToothNumbers(); });
}

void OSGDesignModelPort::hideToothNumbers()
{
  onModel([](OSGDesignModel& m) { m.hideToothNumbers(); });
}

void OSGDesignModelPort::showStripping()
{
  onModel([](OSGDesignModel& m) { m.showStripping(); });
}

void OSGDesignModelPort::hideStripping()
{
  onModel([](OSGDesignModel& m) { m.hideStripping(); });
}

bool OSGDesignModelPort::detectOcclusalContacts(bool on)
{
  return withModel([on](OSGDesignModel& m) { return m.detectOcclusalContacts(on); }, false);
}

// Asks the node's own type and not the model, so it answers even after the model is gone. A null
// node gives false.
bool OSGDesignModelPort::isAttachmentModel(const osg::MatrixTransform* node) const
{
  return dynamic_cast<const OSGAttachmentModel*>(node) != nullptr;
}

// A node of another type is not dropped here: the cast turns it into null, and the model receives
// that. `deleteAttachment` does the same.
void OSGDesignModelPort::resetAttachment(osg::MatrixTransform* attachment)
{
  onModel([attachment](OSGDesignModel& m) {
    m.resetAttachment(dynamic_cast<OSGAttachmentModel*>(attachment));
  });
}

// False means either a complete dentition or no model.
bool OSGDesignModelPort::incompleteDentition() const
{
  return withModel([](OSGDesignModel& m) { return m.incompleteDentition(); }, false);
}

void OSGDesignModelPort::autoArrangeTeeth()
{
  onModel([](OSGDesignModel& m) { m.autoArrangeTeeth(); });
}

int OSGDesignModelPort::countVisibleAttachments() const
{
  return withModel([](OSGDesignModel& m) { return m.countVisibleAttachments(); }, 0);
}

void OSGDesignModelPort::autoAddAttachments(bool crossOnly)
{
  onModel([crossOnly](OSGDesignModel& m) { m.autoAddAttachments(crossOnly); });
}

// `placement` is captured by reference, not copied, which holds because the model is called before
// this method returns.
void OSGDesignModelPort::addAttachment(int shapeCode, osg::MatrixTransform* tooth,
                                       const osg::Matrixd& placement)
{
  onModel([&](OSGDesignModel& m) { m.addAttachment(shapeCode, tooth, placement); });
}

// The one forwarded yes-or-no call that falls back to true; the others give false without a model.
bool OSGDesignModelPort::optimizeAttachments()
{
  // Without a model there is nothing left unoptimised.
  return withModel([](OSGDesignModel& m) { return m.optimizeAttachments(); }, true);
}

void OSGDesignModelPort::deleteAttachment(osg::MatrixTransform* attachment)
{
  onModel([attachment](OSGDesignModel& m) {
    m.deleteAttachment(dynamic_cast<OSGAttachmentModel*>(attachment));
  });
}

void OSGDesignModelPort::deleteAllAttachments()
{
  onModel([](OSGDesignModel& m) { m.deleteAllAttachments(); });
}
