#include "design/OSGDesignModelPort.h"

#include "design/OSGDesignModel.h"

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

OSGDesignModelPort::OSGDesignModelPort(OSGDesignModel* model, QObject* parent)
  : QObject(parent)
  , m_model(model)
{}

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

void OSGDesignModelPort::updateAttachment(osg::MatrixTransform* /*attachment*/,
                                          osg::Matrixd& /*movedFromMatrix*/)
{}
