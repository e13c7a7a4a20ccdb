#include "design/OSGDesignModelPort.h"

#include "design/OSGDesignModel.h"

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

namespace {

// A tooth node name: the jaw letter at index 6, the tooth code (jaw, side, number) from it.
constexpr int jawLetterIndex = 6;
constexpr int toothCodeLength = 3;

} // namespace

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
  if (!m_model.lock(model) || !model->realTimeGum() ||
      name.size() < jawLetterIndex + toothCodeLength)
    return;
  const QChar jawLetter = name.at(jawLetterIndex);
  JawDesign* jaw = nullptr;
  if (jawLetter == QLatin1Char('U'))
    jaw = &model->upperJaw();
  else if (jawLetter == QLatin1Char('L'))
    jaw = &model->lowerJaw();
  if (!jaw || !jaw->gumUpdater)
    return;

  const QString code = name.mid(jawLetterIndex, toothCodeLength);
  bool found = false;
  for (const auto& set : jaw->borderSets) {
    if (set && set->code == code) {
      set->transform(matrix);
      found = true;
      break;
    }
  }
  if (!found)
    return;
  jaw->gumUpdater->setUpdateMode(SurfaceArrayUpdate::ToothMoved);
  jaw->gumUpdater->update();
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
